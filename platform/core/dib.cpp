// Device-independent bitmap headers, palettes and pixels.
#include "platform/core/dib.h"

#include <algorithm>

#include "platform/core/resources.h"

namespace {

using bitmap_header::kInfoHeaderSize;
using bitmap_header::kPaletteEntrySize;

// Black, for pixels whose index has no palette entry.
constexpr COLORREF kOutsidePalette = 0x00000000;

}  // namespace

// On failure the image is left untouched. On success its palette points into info, which must
// outlive it.
bool DescribeDib(const uint8_t* info, size_t infoSize, DibImage* image) {
    if (info == nullptr || infoSize < kInfoHeaderSize) return false;
    ByteView view{info, infoSize};
    uint32_t headerSize = view.U32(bitmap_header::kSize);
    auto width = static_cast<int32_t>(view.U32(bitmap_header::kWidth));
    auto height = static_cast<int32_t>(view.U32(bitmap_header::kHeight));
    uint16_t bitCount = view.U16(bitmap_header::kBitCount);
    // A longer header is accepted, as the palette is found by headerSize. A negative height, which
    // marks rows stored top-down, is refused.
    if (headerSize < kInfoHeaderSize || width <= 0 || height <= 0 ||
        view.U16(bitmap_header::kPlanes) != 1 ||
        view.U32(bitmap_header::kCompression) != bitmap_header::kUncompressed) {
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) return false;
    uint32_t maxColours = 1u << bitCount;
    uint32_t used = view.U32(bitmap_header::kClrUsed);
    // Zero means a full palette, and a count too large is cut to one: at 4 bits, 0 and 20 both
    // give 16, while 10 stays 10.
    uint32_t colours = (used == 0 || used > maxColours) ? maxColours : used;
    size_t headerAndPalette = headerSize + static_cast<size_t>(colours) * kPaletteEntrySize;
    // Covers header and palette only; callers must compare BitsSize with the pixel data they hold.
    if (headerAndPalette > infoSize) return false;
    size_t stride = DibRowStride(static_cast<size_t>(width), bitCount);
    *image =
        DibImage{width, height, bitCount, stride, info + headerSize, colours, headerAndPalette};
    return true;
}

void DibImage::DecodeRow(const uint8_t* rows, int storedRow, COLORREF* out) const {
    // Every index a pixel can hold, with the colour Pixel gives it.
    COLORREF colours[256];
    // At most 256, the table's size, because DescribeDib admits no more than 8 bits.
    const uint32_t indices = 1u << bitCount;
    for (uint32_t index = 0; index < indices; ++index) {
        colours[index] = kOutsidePalette;
        if (index < paletteCount) {
            const uint8_t* entry = palette + index * kPaletteEntrySize;
            colours[index] = RGB(entry[2], entry[1], entry[0]);
        }
    }
    const uint8_t* row = rows + static_cast<size_t>(storedRow) * stride;
    if (bitCount == 1) {  // the program's pictures: a byte at a time
        for (int x = 0; x < width; x += 8) {
            const unsigned byte = row[x / 8];
            // The last byte may be partly used: at width 10 the second byte gives only 2 pixels.
            const int pixels = std::min(8, width - x);
            for (int bit = 0; bit < pixels; ++bit) {
                out[x + bit] = (byte & (0x80u >> bit)) != 0 ? colours[1] : colours[0];
            }
        }
        return;
    }
    const unsigned mask = indices - 1;
    for (int x = 0; x < width; ++x) {
        const size_t bit = static_cast<size_t>(x) * bitCount;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12: byte 1,
        // shift 0, the low half.
        out[x] = colours[(row[bit / 8] >> (8 - bitCount - bit % 8)) & mask];
    }
}

// Neither x nor storedRow is checked; both must lie within the image.
COLORREF DibImage::Pixel(const uint8_t* rows, int x, int storedRow) const {
    const uint8_t* row = rows + static_cast<size_t>(storedRow) * stride;
    size_t bit = static_cast<size_t>(x) * bitCount;
    unsigned byte = row[bit / 8];
    unsigned index = (byte >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
    if (index >= paletteCount) return kOutsidePalette;
    const uint8_t* entry = palette + index * kPaletteEntrySize;  // blue, green, red, reserved
    return RGB(entry[2], entry[1], entry[0]);
}
