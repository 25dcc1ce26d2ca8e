// Device-independent bitmap headers, palettes and pixels.
#include "platform/core/dib.h"

#include "platform/core/resources.h"

constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kWidthOffset = 4;
constexpr size_t kHeightOffset = 8;
constexpr size_t kPlanesOffset = 12;
constexpr size_t kBitCountOffset = 14;
constexpr size_t kCompressionOffset = 16;
constexpr size_t kClrUsedOffset = 32;
constexpr size_t kPaletteEntrySize = 4;
constexpr uint32_t kBiRgb = 0;
constexpr COLORREF kOutsidePalette = 0x00000000;

bool DescribeDib(const uint8_t* info, size_t infoSize, DibImage* image) {
    if (info == nullptr || infoSize < kInfoHeaderSize) return false;
    ByteView view{info, infoSize};
    uint32_t headerSize = view.U32(0);
    auto width = static_cast<int32_t>(view.U32(kWidthOffset));
    auto height = static_cast<int32_t>(view.U32(kHeightOffset));
    uint16_t bitCount = view.U16(kBitCountOffset);
    if (headerSize < kInfoHeaderSize || width <= 0 || height <= 0 || view.U16(kPlanesOffset) != 1 ||
        view.U32(kCompressionOffset) != kBiRgb) {
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) return false;
    uint32_t maxColours = 1u << bitCount;
    uint32_t used = view.U32(kClrUsedOffset);
    uint32_t colours = (used == 0 || used > maxColours) ? maxColours : used;
    size_t headerAndPalette = headerSize + static_cast<size_t>(colours) * kPaletteEntrySize;
    if (headerAndPalette > infoSize) return false;
    size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    *image =
        DibImage{width, height, bitCount, stride, info + headerSize, colours, headerAndPalette};
    return true;
}

COLORREF DibImage::Pixel(const uint8_t* rows, int x, int storedRow) const {
    const uint8_t* row = rows + static_cast<size_t>(storedRow) * stride;
    size_t bit = static_cast<size_t>(x) * bitCount;
    unsigned byte = row[bit / 8];
    unsigned index = (byte >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
    if (index >= paletteCount) return kOutsidePalette;
    const uint8_t* entry = palette + index * kPaletteEntrySize;  // blue, green, red, reserved
    return RGB(entry[2], entry[1], entry[0]);
}
