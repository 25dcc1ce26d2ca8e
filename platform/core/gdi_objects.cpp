// Stock and solid brushes, bitmaps as objects, selecting objects into device contexts and
// deleting them.
#include "platform/core/gdi_objects.h"

#include <array>
#include <utility>

namespace {
// Keeps brushes and bitmaps as records whose addresses serve as their handles. Stock records live
// in one static object, while created ones are owned by Core().gdiObjects. Selecting and deleting
// both pass the handle through LiveGdiObject before reading the record. A bitmap also remembers
// which device context holds it, and SelectObject keeps that link in step with the context's own
// bitmap field so that DeleteObject can refuse a bitmap in use.
struct StockObjects {
    std::array<GdiObjectRecord, 5> brushes;  // indexed by the *_BRUSH numbers
    GdiObjectRecord bitmap;
};

GdiObjectRecord StockBrush(COLORREF colour) {
    return GdiObjectRecord{GdiKind::Brush, true, colour, 0, 0, {}, nullptr};
}

StockObjects& Stock() {
    static StockObjects stock{
        {StockBrush(0x00FFFFFF), StockBrush(0x00C0C0C0), StockBrush(0x00808080),
         StockBrush(0x00404040), StockBrush(0x00000000)},
        GdiObjectRecord{GdiKind::Bitmap, true, 0, 1, 1, PixelBuffer(1, 0x00FFFFFF), nullptr}};
    return stock;
}
}  // namespace

HBITMAP StockBitmap() { return &Stock().bitmap; }

// Checks the stock records separately because they are never added to Core().gdiObjects. A handle
// found in neither place gives null, so callers must test the result before using it.
GdiObjectRecord* LiveGdiObject(HGDIOBJ object) {
    if (object == nullptr) return nullptr;
    if (object == &Stock().bitmap) return object;
    for (GdiObjectRecord& brush : Stock().brushes) {
        if (&brush == object) return object;
    }
    return Core().gdiObjects.Contains(object) ? object : nullptr;
}

HGDIOBJ GetStockObject(int index) {
    switch (index) {
        case WHITE_BRUSH:
        case LTGRAY_BRUSH:
        case GRAY_BRUSH:
        case BLACK_BRUSH:
            return &Stock().brushes[index];
        default:
            return nullptr;
    }
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    return Core().gdiObjects.Add(std::make_unique<GdiObjectRecord>(
        GdiObjectRecord{GdiKind::Brush, false, colour, 0, 0, {}, nullptr}));
}

HBITMAP NewBitmap(int16_t width, int16_t height) {
    return NewBitmapOf(width, height,
                       PixelBuffer(static_cast<size_t>(width) * height, 0x00FFFFFF));
}

HBITMAP NewBitmapOf(int16_t width, int16_t height, PixelBuffer pixels) {
    return Core().gdiObjects.Add(std::make_unique<GdiObjectRecord>(
        GdiObjectRecord{GdiKind::Bitmap, false, 0, width, height, std::move(pixels), nullptr}));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContextRecord* context = LiveDC(dc);
    GdiObjectRecord* record = LiveGdiObject(object);
    if (context == nullptr || record == nullptr) return nullptr;
    if (record->kind == GdiKind::Brush) {
        HBRUSH previous = context->brush;
        context->brush = record;
        return previous;
    }
    // A bitmap goes only into a memory device context, and into one at a time.
    if (!context->memory) return nullptr;
    if (!record->stock && record->selectedInto != nullptr && record->selectedInto != context) {
        return nullptr;
    }
    // Releases the outgoing bitmap before claiming the new one. When both are the same record, the
    // reverse order would leave it marked as unselected while the context still held it.
    HBITMAP previous = context->bitmap;
    if (GdiObjectRecord* old = LiveGdiObject(previous); old != nullptr && !old->stock) {
        old->selectedInto = nullptr;
    }
    context->bitmap = record;
    if (!record->stock) record->selectedInto = context;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    LogCall("DeleteObject");
    GdiObjectRecord* record = LiveGdiObject(object);
    if (record == nullptr) return FALSE;
    // Reports success but removes nothing: a stock record is static and stays usable through the
    // same handle.
    if (record->stock) return TRUE;
    // SelectObject sets this link for bitmaps alone, so a selected brush gets past here and is
    // replaced in its contexts before its record is removed.
    if (record->selectedInto != nullptr) return FALSE;
    // A device context that still has this brush selected falls back to the white one.
    Core().deviceContexts.ForEach([&](DeviceContextRecord* context) {
        if (context->brush == record) context->brush = GetStockObject(WHITE_BRUSH);
    });
    Core().gdiObjects.Remove(record);
    return TRUE;
}
