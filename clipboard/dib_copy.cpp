// Building the packed DIB that a copy hands to the clipboard, byte for byte from the
// display bitmap's header and bits.
#include "clipboard/dib_copy.h"

#include <cstring>

#include "common/buffers.h"
#include "common/commands.h"

namespace {

constexpr uint32_t kPixelsPerByte = 8;

uint16_t HorizontalDivisor(WPARAM command, LibraryFormat format) {
    const bool halvesWidth = command == kCommandThinCopy || command == kCommandSmallCopy;
    return halvesWidth && IsSmallPictureFormat(format) ? 2 : 1;
}

uint16_t VerticalDivisor(WPARAM command) { return command == kCommandSmallCopy ? 2 : 1; }

// The two bits of one source pixel pair, OR-ed, for each of the four pairs of a byte,
// leftmost pair first.
BYTE PackPairsOfByte(BYTE pixels) {
    BYTE packed = 0;
    for (int pair = 0; pair < 4; ++pair) {
        const int shift = 6 - 2 * pair;
        const bool black = ((pixels >> shift) & 0x03) != 0;
        packed = static_cast<BYTE>((packed << 1) | (black ? 1 : 0));
    }
    return packed;
}

void WriteCopyHeader(const CopyGeometry& geometry, const BYTE* displayHeader, BYTE* block) {
    std::memcpy(block, displayHeader, kBitmapHeaderSize);
    const auto width = static_cast<int32_t>(ReadLe32(displayHeader + bitmap_header::kWidth));
    const auto height = static_cast<int32_t>(ReadLe32(displayHeader + bitmap_header::kHeight));
    const uint32_t imageSize = ReadLe32(displayHeader + bitmap_header::kSizeImage);
    SetDisplayHeaderGeometry(block, width / geometry.horizontalDivisor,
                             height / geometry.verticalDivisor,
                             imageSize / (geometry.horizontalDivisor * geometry.verticalDivisor));
}

// Row r of the copy comes from display row r × verticalDivisor, so SmallCopy keeps the
// bottom row and every second one above it: one of each pair the display doubled.
void FillCopyRows(const CopyGeometry& geometry, const BYTE* displayBits, BYTE* rows) {
    for (uint32_t row = 0; row < geometry.copyRows; ++row) {
        const BYTE* source = displayBits + row * geometry.verticalDivisor * geometry.sourceStride;
        BYTE* destination = rows + row * geometry.copyStride;
        if (geometry.horizontalDivisor == 1) {
            std::memcpy(destination, source, geometry.copyStride);
            continue;
        }
        for (uint32_t column = 0; column < geometry.copyStride; ++column) {
            destination[column] = PackPixelPair(source[2 * column], source[2 * column + 1]);
        }
    }
}

}  // namespace

CopyGeometry PlanCopy(WPARAM command, LibraryFormat format, int16_t displayWidth,
                      int16_t displayHeight) {
    CopyGeometry geometry{};
    geometry.horizontalDivisor = HorizontalDivisor(command, format);
    geometry.verticalDivisor = VerticalDivisor(command);
    const auto width = static_cast<uint32_t>(displayWidth);
    geometry.sourceStride = PaddedRowBytes(width / kPixelsPerByte);
    geometry.copyStride =
        PaddedRowBytes(width / (kPixelsPerByte * geometry.horizontalDivisor));
    geometry.copyRows = static_cast<uint32_t>(displayHeight) / geometry.verticalDivisor;
    geometry.blockSize = kBitmapHeaderSize + geometry.copyStride * geometry.copyRows;
    return geometry;
}

BYTE PackPixelPair(BYTE left, BYTE right) {
    return static_cast<BYTE>((PackPairsOfByte(left) << 4) | PackPairsOfByte(right));
}

void BuildCopyBlock(const CopyGeometry& geometry, const BYTE* displayHeader,
                    const BYTE* displayBits, BYTE* block) {
    WriteCopyHeader(geometry, displayHeader, block);
    FillCopyRows(geometry, displayBits, block + kBitmapHeaderSize);
}
