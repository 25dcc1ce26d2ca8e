// LoadBitmap: a bitmap resource (a DIB without its file header) decoded into a bitmap
// object of COLORREF pixels.
#include "platform/core/dib.h"
#include "platform/core/gdi_objects.h"
#include "platform/core/resources.h"

HBITMAP LoadBitmap(HINSTANCE instance, const char* name) {
    LogCall("LoadBitmap(" + ResourceNameText(name) + ")");
    const ResourceEntry* entry = FindResourceEntry(instance, name, RT_BITMAP);
    DibImage image{};
    if (entry == nullptr || !DescribeDib(entry->data, entry->size, &image) ||
        image.width > INT16_MAX || image.height > INT16_MAX ||
        image.BitsSize() > entry->size - image.headerAndPaletteSize) {
        return nullptr;
    }
    HBITMAP bitmap =
        NewBitmap(static_cast<int16_t>(image.width), static_cast<int16_t>(image.height));
    const uint8_t* rows = entry->data + image.headerAndPaletteSize;
    for (int y = 0; y < image.height; ++y) {
        image.DecodeRow(rows, image.height - 1 - y,
                        bitmap->pixels.data() + static_cast<size_t>(y) * image.width);
    }
    return bitmap;
}
