// The main window's placement from the screen metrics, worked out on signed 16-bit values
// as the window system's own coordinates are.
#include "app/window_geometry.h"

#include "common/program.h"

namespace {

// Results wrap as 16-bit signed values do; divisions truncate toward zero.
constexpr int16_t Signed16(int value) { return static_cast<int16_t>(value); }

constexpr int16_t kHalfPictureArea = kPictureAreaSize / 2;

}  // namespace

WindowGeometry MainWindowGeometry(const ScreenMetrics& screen) {
    WindowGeometry geometry = {0, 0, screen.width, screen.height, 0, 0};
    if (screen.width > kPictureAreaSize) {
        const int16_t borders = Signed16(2 * screen.borderWidth);
        geometry.x = Signed16(Signed16(screen.width - kPictureAreaSize) / 2 - borders);
        geometry.width = Signed16(2 * Signed16(borders + kHalfPictureArea));
        geometry.originX = Signed16(borders / 2);
    }
    if (screen.height > kPictureAreaSize) {
        const int16_t borders = Signed16(2 * screen.borderHeight);
        const int16_t caption = screen.captionHeight;
        // One border above the exact centre: the caption is taken off once, the borders
        // twice, while the height counts each of them twice.
        geometry.y = Signed16(Signed16(screen.height - kPictureAreaSize) / 2 - borders - caption);
        geometry.height = Signed16(2 * Signed16(caption + kHalfPictureArea) + borders);
        geometry.originY = Signed16(borders / 2);
    }
    return geometry;
}
