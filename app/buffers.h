// The picture buffers shared by reading, painting, copying and exporting, allocated once at
// start-up at their largest size, and the layout of the display bitmap header they use.
//
// The header is a BITMAPINFOHEADER and two palette entries, white then black, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windows.h"

constexpr size_t kRawPictureBufferSize = 65344;
constexpr size_t kWorkBufferSize = 65344;
constexpr size_t kBitmapHeaderSize = 48;
constexpr size_t kDisplayBitsSize = 65152;

// Field offsets of the 48-byte header.
namespace bitmap_header {
constexpr size_t kSize = 0;
constexpr size_t kWidth = 4;
constexpr size_t kHeight = 8;
constexpr size_t kPlanes = 12;
constexpr size_t kBitCount = 14;
constexpr size_t kCompression = 16;
constexpr size_t kSizeImage = 20;
constexpr size_t kXPelsPerMeter = 24;
constexpr size_t kYPelsPerMeter = 28;
constexpr size_t kClrUsed = 32;
constexpr size_t kClrImportant = 36;
constexpr size_t kPaletteWhite = 40;
constexpr size_t kPaletteBlack = 44;
constexpr uint32_t kInfoHeaderSize = 40;
}  // namespace bitmap_header

// A small picture doubled in both directions: rows of 24 bytes (22 of pixels, 2 of padding).
constexpr int16_t kSmallDisplayWidth = 176;
constexpr int16_t kSmallDisplayHeight = 104;
constexpr uint32_t kSmallDisplayStride = 24;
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

inline uint32_t ReadLe32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteLe32(BYTE* p, uint32_t value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
    p[2] = static_cast<BYTE>(value >> 16);
    p[3] = static_cast<BYTE>(value >> 24);
}
inline uint16_t ReadLe16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline void WriteLe16(BYTE* p, uint16_t value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
}

// Sets the three fields that describe the picture held in the display bitmap.
inline void SetDisplayHeaderGeometry(BYTE* header, int32_t width, int32_t height,
                                     uint32_t imageSize) {
    WriteLe32(header + bitmap_header::kWidth, static_cast<uint32_t>(width));
    WriteLe32(header + bitmap_header::kHeight, static_cast<uint32_t>(height));
    WriteLe32(header + bitmap_header::kSizeImage, imageSize);
}

// Bytes in one row of a one-bit bitmap of that many bytes of pixels, padded to 4.
constexpr uint32_t PaddedRowBytes(uint32_t pixelBytes) { return (pixelBytes + 3u) & ~3u; }
