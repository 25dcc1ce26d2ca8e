// Drawing into device contexts: filling rectangles, copying blocks of pixels, drawing
// device-independent bitmaps and reading pixels back, all clipped to the context.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/dib.h"
#include "platform/core/gdi_objects.h"
#include "platform/core/window_area.h"

constexpr COLORREF kInvalidColour = 0xFFFFFFFF;

int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    LogCall("FillRect");
    DrawTarget target{};
    GdiObjectRecord* record = LiveGdiObject(brush);
    if (rect == nullptr || record == nullptr || record->kind != GdiKind::Brush ||
        !TargetOf(dc, &target)) {
        return 0;
    }
    RECT area = IntersectRects(*rect, target.clip);
    FillPixelRows(target.pixels, target.width, area, record->colour);
    ReportDrawn(target, area);
    return 1;
}

// The whole surface of a device context, for reading: a window's client area or a bitmap.
static RECT SurfaceBounds(HDC dc, const DrawTarget& target) {
    if (target.window != nullptr) return ClientRectOf(*target.window);
    GdiObjectRecord* bitmap = LiveGdiObject(LiveDC(dc)->bitmap);
    return MakeRect(0, 0, bitmap->width, bitmap->height);
}

BOOL BitBlt(HDC destination, int16_t x, int16_t y, int16_t width, int16_t height, HDC source,
            int16_t sourceX, int16_t sourceY, DWORD rop) {
    LogCall("BitBlt");
    DrawTarget to{};
    DrawTarget from{};
    if (rop != SRCCOPY || !TargetOf(destination, &to) || !TargetOf(source, &from)) {
        return FALSE;
    }
    RECT readable = SurfaceBounds(source, from);
    // The destination pixels that are drawn: inside its clip, with a readable source pixel.
    RECT area = IntersectRects(MakeRect(x, y, x + width, y + height), to.clip);
    area = IntersectRects(area, MakeRect(x + readable.left - sourceX, y + readable.top - sourceY,
                                         x + readable.right - sourceX,
                                         y + readable.bottom - sourceY));
    if (!IsEmptyRect(area)) {
        // Source and destination may be the same pixels: rows go in the order that reads
        // each source row before it is overwritten, and memmove copies within a row.
        const int columns = area.right - area.left;
        const int rows = area.bottom - area.top;
        const bool bottomRowFirst = sourceY < y;  // the block moves down
        for (int i = 0; i < rows; ++i) {
            const int toY = bottomRowFirst ? area.bottom - 1 - i : area.top + i;
            const COLORREF* fromRow =
                &from.pixels[static_cast<ptrdiff_t>(sourceY + toY - y) * from.width +
                             (sourceX + area.left - x)];
            std::memmove(to.pixels + static_cast<ptrdiff_t>(toY) * to.width + area.left, fromRow,
                         static_cast<size_t>(columns) * sizeof(COLORREF));
        }
    }
    ReportDrawn(to, MakeRect(x, y, x + width, y + height));
    return TRUE;
}

int16_t SetDIBitsToDevice(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height,
                          int16_t sourceX, int16_t sourceY, UINT startScan, UINT scanLines,
                          const void* bits, const BITMAPINFO* info, UINT colourUse) {
    LogCall("SetDIBitsToDevice");
    DrawTarget target{};
    DibImage image{};
    if (bits == nullptr || colourUse != DIB_RGB_COLORS ||
        !DescribeDib(reinterpret_cast<const uint8_t*>(info), SIZE_MAX, &image) ||
        !TargetOf(dc, &target) || startScan >= static_cast<UINT>(image.height)) {
        return 0;
    }
    UINT linesGiven = std::min<UINT>(scanLines, static_cast<UINT>(image.height) - startScan);
    const auto* rows = static_cast<const uint8_t*>(bits);
    std::vector<COLORREF> decoded(static_cast<size_t>(image.width));
    // The columns drawn: inside the clip, with a source pixel inside the image.
    const int firstColumn = std::max({0, -static_cast<int>(sourceX), target.clip.left - x});
    const int endColumn = std::min({static_cast<int>(width), image.width - sourceX,
                                    target.clip.right - x});
    // Source rows count from the bottom of the image; sourceY is the source's lower edge.
    for (int row = 0; row < height && firstColumn < endColumn; ++row) {
        int fromBottom = sourceY + height - 1 - row;
        if (fromBottom < static_cast<int>(startScan) ||
            fromBottom >= static_cast<int>(startScan + linesGiven) ||
            y + row < target.clip.top || y + row >= target.clip.bottom) {
            continue;
        }
        image.DecodeRow(rows, fromBottom - static_cast<int>(startScan), decoded.data());
        std::copy(decoded.begin() + sourceX + firstColumn, decoded.begin() + sourceX + endColumn,
                  target.pixels + static_cast<ptrdiff_t>(y + row) * target.width + x +
                      firstColumn);
    }
    ReportDrawn(target, MakeRect(x, y, x + width, y + height));
    return static_cast<int16_t>(linesGiven);
}

COLORREF GetPixel(HDC dc, int16_t x, int16_t y) {
    DrawTarget target{};
    if (!TargetOf(dc, &target) || !target.Inside(x, y)) return kInvalidColour;
    return target.At(x, y);
}
