// Drawing objects and device contexts as the drawing calls see them: a device context's
// pixels and clip rectangle. Private to the core.
#pragma once

#include "platform/core/records.h"

// The default bitmap of a fresh memory device context: one white pixel.
HBITMAP StockBitmap();
HBITMAP NewBitmap(int16_t width, int16_t height);
// A bitmap holding a copy of these pixels, width * height of them, row by row from the top.
HBITMAP NewBitmapOf(int16_t width, int16_t height, PixelBuffer pixels);

// Where a device context draws: its pixels, their row length and the area drawing may touch.
struct DrawTarget {
    COLORREF* pixels;
    int width;
    RECT clip;
    WindowRecord* window;  // told about changes; null for a memory device context
    COLORREF At(int x, int y) const { return pixels[y * width + x]; }
    void Put(int x, int y, COLORREF colour) const { pixels[y * width + x] = colour; }
    bool Inside(int x, int y) const {
        return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
    }
};

// False when the device context is invalid or has nowhere to draw.
bool TargetOf(HDC dc, DrawTarget* target);
// Tells the backend which part of a window changed, clipped to what could be drawn.
void ReportDrawn(const DrawTarget& target, const RECT& area);
