// LoadIcon: the 32 x 32 16-colour image of an icon resource (a whole .ico file), decoded
// with its transparency mask into pixels for the backends to show.
#include "platform/core/dib.h"
#include "platform/core/resources.h"

// Turns an icon resource into a 32 x 32 array of colours in three steps. LoadIcon finds the
// resource, FindIconImage picks an entry from the file's directory, and DecodeIcon merges that
// entry's colour rows and mask into pixels. Offsets and sizes read from the file are checked
// against its length before the bytes they lead to are used. A failure at any step makes LoadIcon
// return null.
constexpr size_t kIconDirSize = 6;
constexpr size_t kIconDirCountOffset = 4;
constexpr size_t kIconEntrySize = 16;
constexpr size_t kEntryWidthOffset = 0;
constexpr size_t kEntryHeightOffset = 1;
constexpr size_t kEntryBitCountOffset = 6;
constexpr size_t kEntryBytesOffset = 8;
constexpr size_t kEntryImageOffset = 12;
constexpr int kIconSide = 32;
constexpr uint16_t kIconBitCount = 4;

// The image of the first 32 x 32 4-bit entry, as its DIB bytes.
static bool FindIconImage(ByteView file, ByteView* image) {
    if (!file.Has(0, kIconDirSize)) return false;
    uint16_t count = file.U16(kIconDirCountOffset);
    for (uint16_t i = 0; i < count; ++i) {
        // Entries follow the 6-byte header, 16 bytes apart, so entry 1 starts at 6 + 16 = 22.
        size_t entry = kIconDirSize + i * kIconEntrySize;
        if (!file.Has(entry, kIconEntrySize)) return false;
        uint32_t bytes = file.U32(entry + kEntryBytesOffset);
        uint32_t offset = file.U32(entry + kEntryImageOffset);
        if (file.data[entry + kEntryWidthOffset] != kIconSide ||
            file.data[entry + kEntryHeightOffset] != kIconSide || !file.Has(offset, bytes)) {
            continue;
        }
        uint16_t bitCount = file.U16(entry + kEntryBitCountOffset);
        // A directory entry may leave its bit count at 0; it is accepted here, and DecodeIcon
        // checks the depth given by the image itself.
        if (bitCount != 0 && bitCount != kIconBitCount) continue;
        *image = ByteView{file.data + offset, bytes};
        return true;
    }
    return false;
}

// An icon image is a DIB of twice the icon's height: the colour rows, then a 1-bit mask.
static bool DecodeIcon(ByteView imageBytes, std::vector<COLORREF>* pixels) {
    DibImage image{};
    if (!DescribeDib(imageBytes.data, imageBytes.size, &image) || image.width != kIconSide ||
        image.height != 2 * kIconSide || image.bitCount != kIconBitCount) {
        return false;
    }
    size_t colourSize = image.stride * kIconSide;
    // Mask rows are padded to whole 32-bit units: (32 + 31) / 32 is 1 unit, or 4 bytes a row and
    // 128 for the mask.
    size_t maskStride = ((kIconSide + 31) / 32) * 4;
    size_t maskSize = maskStride * kIconSide;
    if (!imageBytes.Has(image.headerAndPaletteSize, colourSize + maskSize)) return false;
    const uint8_t* colours = imageBytes.data + image.headerAndPaletteSize;
    const uint8_t* mask = colours + colourSize;
    pixels->assign(kIconSide * kIconSide, kTransparentPixel);
    for (int y = 0; y < kIconSide; ++y) {
        // Rows are stored bottom first, so output row 0 comes from stored row 31.
        int stored = kIconSide - 1 - y;
        for (int x = 0; x < kIconSide; ++x) {
            // The leftmost pixel is the high bit: x = 10 tests byte 1 with 0x80 >> 2, which is
            // 0x20. A set bit leaves the transparent fill in place.
            bool transparent = (mask[stored * maskStride + x / 8] & (0x80 >> (x % 8))) != 0;
            if (!transparent) (*pixels)[y * kIconSide + x] = image.Pixel(colours, x, stored);
        }
    }
    return true;
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
    LogCall("LoadIcon(" + ResourceNameText(name) + ")");
    const ResourceEntry* entry = FindResourceEntry(instance, name, RT_GROUP_ICON);
    ByteView image{};
    auto icon = std::make_unique<IconRecord>();
    if (entry == nullptr || !FindIconImage(ByteView{entry->data, entry->size}, &image) ||
        !DecodeIcon(image, &icon->pixels)) {
        return nullptr;
    }
    // The record is added only after decoding succeeds, so a failed load leaves no icon behind.
    return Core().icons.Add(std::move(icon));
}

const std::vector<COLORREF>& CoreIconPixels(HICON icon) {
    static const std::vector<COLORREF> none;
    return Core().icons.Contains(icon) ? icon->pixels : none;
}
