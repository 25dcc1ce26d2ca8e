// LoadBitmap: a bitmap resource (a DIB without its file header) decoded into a bitmap
// object of COLORREF pixels.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/dib.h"
#include "platform/core/gdi_objects.h"
#include "platform/core/resources.h"

namespace {

struct DecodedBitmap {
    int16_t width;
    int16_t height;
    std::vector<COLORREF> pixels;  // row by row from the top
};

// Each bitmap is decoded once, found again by its bytes: the splash picture is loaded at
// every start-up, and the tests and fuzz targets start the program many times.
const DecodedBitmap* Decoded(const ResourceEntry* entry) {
    static std::map<std::string, DecodedBitmap, std::less<>> decoded;
    const std::string_view bytes(reinterpret_cast<const char*>(entry->data), entry->size);
    if (auto found = decoded.find(bytes); found != decoded.end()) return &found->second;
    DibImage image{};
    if (!DescribeDib(entry->data, entry->size, &image) || image.width > INT16_MAX ||
        image.height > INT16_MAX || image.BitsSize() > entry->size - image.headerAndPaletteSize) {
        return nullptr;
    }
    DecodedBitmap bitmap{static_cast<int16_t>(image.width), static_cast<int16_t>(image.height),
                         std::vector<COLORREF>(static_cast<size_t>(image.width) * image.height)};
    const uint8_t* rows = entry->data + image.headerAndPaletteSize;
    for (int y = 0; y < image.height; ++y) {
        image.DecodeRow(rows, image.height - 1 - y,
                        bitmap.pixels.data() + static_cast<size_t>(y) * image.width);
    }
    return &decoded.emplace(std::string(bytes), std::move(bitmap)).first->second;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, const char* name) {
    LogCall("LoadBitmap(" + ResourceNameText(name) + ")");
    const ResourceEntry* entry = FindResourceEntry(instance, name, RT_BITMAP);
    const DecodedBitmap* bitmap = entry == nullptr ? nullptr : Decoded(entry);
    if (bitmap == nullptr) return nullptr;
    return NewBitmapOf(bitmap->width, bitmap->height,
                       PixelBuffer(bitmap->pixels.data(), bitmap->pixels.size()));
}
