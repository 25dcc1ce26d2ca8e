// Client-area geometry, pixels and invalidation of windows.
#include "platform/core/window_area.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/backend.h"
#include "platform/core/desktop_hooks.h"

// Keeps each window's pixel surface in step with its client size and gathers the area that needs
// painting. The client size comes from the window rectangle less border, caption and menu, and a
// change of it reshapes the surface and trims the invalid area. Fills and invalidations are
// clipped to the client area first. Here a window is marked invalid only while its invalid
// rectangle is not empty.
constexpr COLORREF kWhite = 0x00FFFFFF;

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give a negative
// coordinate.
static int16_t Coordinate(int value) {
    return static_cast<int16_t>(std::clamp(value, INT16_MIN, INT16_MAX));
}

RECT MakeRect(int left, int top, int right, int bottom) {
    return RECT{Coordinate(left), Coordinate(top), Coordinate(right), Coordinate(bottom)};
}

bool IsEmptyRect(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

RECT IntersectRects(const RECT& a, const RECT& b) {
    RECT result = MakeRect(std::max(a.left, b.left), std::max(a.top, b.top),
                           std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    // Rectangles that do not meet give all zeros, never a reversed rectangle.
    return IsEmptyRect(result) ? RECT{0, 0, 0, 0} : result;
}

RECT UnionRects(const RECT& a, const RECT& b) {
    // An empty rectangle must not count: joining {0, 0, 0, 0} to {50, 50, 60, 60} by minimum and
    // maximum would stretch it to the origin.
    if (IsEmptyRect(a)) return b;
    if (IsEmptyRect(b)) return a;
    return MakeRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom));
}

RECT ClientRectOf(const WindowRecord& window) {
    return MakeRect(0, 0, window.clientWidth, window.clientHeight);
}

void ResizeSurface(WindowRecord& window, int16_t width, int16_t height) {
    // A negative size would turn into a huge pixel count when cast to size_t.
    width = std::max<int16_t>(width, 0);
    height = std::max<int16_t>(height, 0);
    if (width == window.clientWidth) {
        // Rows keep their places: the surface only gains or loses rows at the bottom.
        window.pixels.Resize(static_cast<size_t>(width) * height, kWhite);
    } else {
        PixelBuffer pixels(static_cast<size_t>(width) * height, kWhite);
        int keepWidth = std::min(width, window.clientWidth);
        int keepHeight = std::min(height, window.clientHeight);
        for (int y = 0; y < keepHeight; ++y) {
            // The two buffers differ in row length, so each row moves: from width 3 to 5, row 1
            // goes from offset 3 to offset 5. clientWidth must hold the old width until this is
            // done.
            std::copy_n(window.pixels.data() + y * window.clientWidth, keepWidth,
                        pixels.data() + y * width);
        }
        window.pixels = std::move(pixels);
    }
    window.clientWidth = width;
    window.clientHeight = height;
    // Uses the new size, so it follows the two assignments. Added pixels are white but are not
    // marked invalid here.
    window.invalidRect = IntersectRects(window.invalidRect, ClientRectOf(window));
    window.invalid = !IsEmptyRect(window.invalidRect);
}

void UpdateClientArea(WindowRecord& window) {
    int width = window.windowRect.right - window.windowRect.left;
    int height = window.windowRect.bottom - window.windowRect.top;
    if (window.style & WS_BORDER) {
        width -= 2 * BackendSystemMetric(SM_CXBORDER);
        height -= 2 * BackendSystemMetric(SM_CYBORDER);
    }
    // In Windows WS_CAPTION is several bits and includes WS_BORDER, so all must be set; a plain &
    // would give a merely bordered window a caption.
    if ((window.style & WS_CAPTION) == WS_CAPTION) height -= BackendSystemMetric(SM_CYCAPTION);
    if (window.menu != nullptr) height -= BackendSystemMetric(SM_CYMENU);
    // With border 1, caption 20 and menu 18, a 200 x 150 window gets a client area of 198 x 110.
    // ClientOrigin must count the same parts.
    ResizeSurface(window, static_cast<int16_t>(width), static_cast<int16_t>(height));
}

void AddInvalidArea(WindowRecord& window, const RECT* rect, bool erase) {
    RECT area = ClientRectOf(window);
    if (rect != nullptr) area = IntersectRects(area, *rect);
    // An area wholly outside the client area leaves the flags alone, so it brings on no paint.
    if (IsEmptyRect(area)) return;
    window.invalidRect = UnionRects(window.invalidRect, area);
    window.invalid = true;
    // A request to erase sticks: a later call without erase does not cancel it.
    window.erasePending = window.erasePending || erase;
}

void FillSurface(WindowRecord& window, const RECT& area, COLORREF colour) {
    // FillPixelRows does no bounds check of its own, so the clipping here keeps it inside the
    // buffer.
    RECT clipped = IntersectRects(area, ClientRectOf(window));
    if (IsEmptyRect(clipped)) return;
    FillPixelRows(window.pixels.data(), window.clientWidth, clipped, colour);
    BackendSurfaceChanged(&window, clipped);
}

void CoreFillClientArea(HWND window, const RECT& area, COLORREF colour) {
    if (WindowRecord* record = LiveWindow(window)) FillSurface(*record, area, colour);
}

void CoreInvalidate(HWND window, const RECT& area, BOOL erase) {
    if (WindowRecord* record = LiveWindow(window)) AddInvalidArea(*record, &area, erase != 0);
}

// The view points into the window's own pixels, so take a new one after a resize.
SurfaceView CoreWindowSurface(HWND window) {
    // Destroyed windows keep their last pixels for read-back until the desktop is reset.
    for (const auto& record : Core().windows) {
        if (record.get() == window) {
            return SurfaceView{record->clientWidth, record->clientHeight, record->pixels.data()};
        }
    }
    return SurfaceView{0, 0, nullptr};
}

// The top left client corner in the coordinates of windowRect: one border is added, where
// UpdateClientArea takes off two.
POINT ClientOrigin(const WindowRecord& window) {
    int x = window.windowRect.left;
    int y = window.windowRect.top;
    if (window.style & WS_BORDER) {
        x += BackendSystemMetric(SM_CXBORDER);
        y += BackendSystemMetric(SM_CYBORDER);
    }
    if ((window.style & WS_CAPTION) == WS_CAPTION) y += BackendSystemMetric(SM_CYCAPTION);
    if (window.menu != nullptr) y += BackendSystemMetric(SM_CYMENU);
    return POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}
