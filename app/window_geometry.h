// Where the main window goes so that its 400 x 400 picture area sits in the middle of the
// screen, and where the picture area starts inside it.
#pragma once

#include <cstdint>

struct ScreenMetrics {
    int16_t width;
    int16_t height;
    int16_t borderWidth;   // SM_CXBORDER
    int16_t borderHeight;  // SM_CYBORDER
    int16_t captionHeight;
};

struct WindowGeometry {
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    int16_t originX;  // top-left corner of the picture area in client coordinates
    int16_t originY;
    bool operator==(const WindowGeometry&) const = default;
};

// A screen no larger than the picture area in a direction is covered whole in that
// direction, with the picture area at 0.
WindowGeometry MainWindowGeometry(const ScreenMetrics& screen);
