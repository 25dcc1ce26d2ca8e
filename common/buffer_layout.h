// The sizes of the picture buffers and the layout of the display bitmap header, which the
// contact sheets take their header from too: a BITMAPINFOHEADER and two palette entries,
// white then black (platform/byte_layout.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/byte_layout.h"
#include "platform/windows.h"

constexpr size_t kRawPictureBufferSize = 65344;
constexpr size_t kWorkBufferSize = 65344;
constexpr size_t kBitmapHeaderSize = bitmap_header::kOneBitHeaderSize;
constexpr size_t kDisplayBitsSize = 65152;

// A small picture doubled in both directions: rows of 24 bytes (22 of pixels, 2 of padding).
constexpr int16_t kSmallDisplayWidth = 176;
constexpr int16_t kSmallDisplayHeight = 104;
constexpr uint32_t kSmallDisplayStride = PaddedRowBytes(kSmallDisplayWidth / 8);
static_assert(kSmallDisplayStride == 24);
constexpr uint32_t kSmallDisplayImageSize = kSmallDisplayStride * kSmallDisplayHeight;

// Sets the three fields that describe the picture held in the display bitmap.
inline void SetDisplayHeaderGeometry(BYTE* header, int32_t width, int32_t height,
                                     uint32_t imageSize) {
    WriteLe32(header + bitmap_header::kWidth, static_cast<uint32_t>(width));
    WriteLe32(header + bitmap_header::kHeight, static_cast<uint32_t>(height));
    WriteLe32(header + bitmap_header::kSizeImage, imageSize);
}

namespace display_header {

constexpr uint16_t kOnePlane = 1;
constexpr uint16_t kOneBitPerPixel = 1;
constexpr uint32_t kTwoColours = 2;
// Palette entry 0 is white with its reserved byte set as well: blue, green, red, 255.
constexpr uint32_t kWhiteEntry = 0xFFFFFFFF;

}  // namespace display_header

// Writes the display bitmap header as the start-up first sets it: a 176 x 104 one-bit
// picture, white for bit 0 and black for bit 1. The start-up copies it into the export
// header template; artwheel-sheet initialises its own template with it.
inline void InitialiseDisplayHeader(BYTE* header) {
    std::memset(header, 0, kBitmapHeaderSize);
    WriteLe32(header + bitmap_header::kSize, bitmap_header::kInfoHeaderSize);
    SetDisplayHeaderGeometry(header, kSmallDisplayWidth, kSmallDisplayHeight,
                             kSmallDisplayImageSize);
    WriteLe16(header + bitmap_header::kPlanes, display_header::kOnePlane);
    WriteLe16(header + bitmap_header::kBitCount, display_header::kOneBitPerPixel);
    WriteLe32(header + bitmap_header::kClrUsed, display_header::kTwoColours);
    WriteLe32(header + bitmap_header::kPaletteWhite, display_header::kWhiteEntry);
}
