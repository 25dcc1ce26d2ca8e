// Little-endian fields and the layout of device-independent bitmaps and BMP files, stated
// once for the program, the platform core and backends, the resource compiler and the tests.
//
// Only bytes are read and written here, never structs, so the layout holds on any host.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint16_t ReadLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(ReadLe16(p)) | (static_cast<uint32_t>(ReadLe16(p + 2)) << 16);
}
inline void WriteLe16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
inline void WriteLe32(uint8_t* p, uint32_t value) {
    WriteLe16(p, static_cast<uint16_t>(value));
    WriteLe16(p + 2, static_cast<uint16_t>(value >> 16));
}

// BITMAPINFOHEADER, field offsets from its start; the palette of RGBQUADs (blue, green,
// red, reserved) follows it, then the rows, bottom row first, each padded to 4 bytes.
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
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;  // BI_RGB
constexpr size_t kPaletteEntrySize = 4;

// A one-bit bitmap carries two palette entries, white for bit 0 then black for bit 1.
constexpr size_t kPaletteWhite = kInfoHeaderSize;
constexpr size_t kPaletteBlack = kInfoHeaderSize + kPaletteEntrySize;
constexpr size_t kOneBitHeaderSize = kInfoHeaderSize + 2 * kPaletteEntrySize;
static_assert(kOneBitHeaderSize == 48);
}  // namespace bitmap_header

// The 14-byte header of a .bmp file, in front of the bitmap header: "BM", the file's size,
// two reserved words, and the offset of the rows from the start of the file.
namespace bmp_file_header {
constexpr size_t kSignature = 0;
constexpr uint8_t kSignatureFirst = 'B';
constexpr uint8_t kSignatureSecond = 'M';
constexpr size_t kFileSize = 2;
constexpr size_t kReserved = 6;
constexpr size_t kPixelOffset = 10;
constexpr size_t kSize = 14;
}  // namespace bmp_file_header

// Bytes in one stored row of a bitmap whose row holds that many bytes of pixels.
constexpr uint32_t PaddedRowBytes(uint32_t pixelBytes) { return (pixelBytes + 3u) & ~3u; }
// Bytes in one stored row of a bitmap width pixels wide at bitCount bits a pixel.
constexpr size_t DibRowStride(size_t width, unsigned bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}
