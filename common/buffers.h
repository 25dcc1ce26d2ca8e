// The picture buffers shared by reading, painting, copying and exporting, allocated once at
// start-up at their largest size, and the layout of the display bitmap header they use.
//
// The header is a BITMAPINFOHEADER and two palette entries, white then black
// (platform/byte_layout.h).
#pragma once

#include <cstddef>
#include <cstdint>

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

extern BYTE* gRawPicture;            // the current picture's bytes as read from the library
extern BYTE* gWorkBuffer;            // pictures read by the export
extern BYTE* gDisplayHeader;         // kBitmapHeaderSize bytes
extern BYTE* gExportHeaderTemplate;  // the display header as first initialised
extern BYTE* gDisplayBits;           // bottom row first, rows padded to 4 bytes

// 1 when every buffer was allocated; 0 after a failure, when FreeBuffers still releases
// those that were.
int16_t AllocateBuffers();
void FreeBuffers();

// Writes the display bitmap header as the start-up first sets it: a 176 x 104 one-bit
// picture, white for bit 0 and black for bit 1. The export starts its sheet's header from
// the same bytes.
void InitialiseDisplayHeader(BYTE* header);

// Sets the three fields that describe the picture held in the display bitmap.
inline void SetDisplayHeaderGeometry(BYTE* header, int32_t width, int32_t height,
                                     uint32_t imageSize) {
    WriteLe32(header + bitmap_header::kWidth, static_cast<uint32_t>(width));
    WriteLe32(header + bitmap_header::kHeight, static_cast<uint32_t>(height));
    WriteLe32(header + bitmap_header::kSizeImage, imageSize);
}
