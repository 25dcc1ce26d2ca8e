// The geometry of the contact sheet: a one-bit BMP 1,056 pixels wide, made of bands of 72
// rows (a title band, then one band for every eight pictures), and where each thing sits.
//
// Rows of a band are counted as the file stores them: storage row 0 is the band's bottom
// row, storage row 71 its top. Columns are bytes of 8 pixels, bit 7 leftmost.
#pragma once

#include <cstdint>

#include "common/buffer_layout.h"
#include "common/picture_records.h"
#include "platform/byte_layout.h"

namespace contact_sheet {

constexpr uint32_t kWidth = 1056;
constexpr uint32_t kRowBytes = kWidth / 8;
static_assert(kRowBytes == 132 && kRowBytes == PaddedRowBytes(kRowBytes),
              "the rows need no padding");
constexpr uint32_t kBandRows = 72;
constexpr uint32_t kBandSize = kRowBytes * kBandRows;
static_assert(kBandSize == 9504);

// The BMP file header and the bitmap header with its palette, then the rows.
constexpr uint32_t kPixelOffset = bmp_file_header::kSize + kBitmapHeaderSize;
static_assert(kPixelOffset == 62);

constexpr uint8_t kWhite = 0x00;
constexpr uint8_t kBlack = 0xFF;

// Text, rules and the first cell start 32 pixels in; the rules leave 32 pixels either side.
constexpr uint32_t kLeftColumn = 4;
constexpr uint32_t kRuleBytes = 124;
static_assert(kLeftColumn + kRuleBytes + kLeftColumn == kRowBytes);

// The title band: the first line's anchor, the gap from a line to the rule below it.
constexpr uint32_t kTitleAnchorRow = 71;
constexpr uint32_t kRuleGapRows = 2;
constexpr uint32_t kUpperRuleRows = 2;
constexpr uint32_t kLowerRuleRows = 4;

// A picture band: eight cells 128 pixels apart, each a picture at its own size with its
// name below it.
constexpr uint32_t kCellsPerBand = 8;
constexpr uint32_t kCellPitchBytes = 16;
constexpr uint32_t kPictureTopRow = 69;
constexpr uint32_t kNameAnchorRow = 17;
static_assert(kLeftColumn + (kCellsPerBand - 1) * kCellPitchBytes + kNameRecordSize <= kRowBytes,
              "the last cell's name of 16 characters ends within the row");
static_assert(kPictureTopRow + 1 >= kSmallPictureHeight);

// Picture bands for count pictures: one for every eight, the last perhaps part filled.
constexpr uint32_t PictureBands(uint32_t pictureCount) {
    return (pictureCount + kCellsPerBand - 1) / kCellsPerBand;
}
// The image height of a sheet with that many picture bands and its title band.
constexpr uint32_t ImageHeight(uint32_t pictureBands) { return kBandRows * (pictureBands + 1); }
constexpr uint32_t FileSize(uint32_t pictureBands) {
    return kPixelOffset + kRowBytes * ImageHeight(pictureBands);
}
// Where band b (0 the title band at the top of the image) lies in the file: the rows are
// stored bottom first, so the title band is the last one stored.
constexpr uint32_t BandOffset(uint32_t pictureBands, uint32_t band) {
    return kPixelOffset + kBandSize * (pictureBands - band);
}
// The byte column at which cell k's picture and name start.
constexpr uint32_t CellColumn(uint32_t cell) { return kLeftColumn + kCellPitchBytes * cell; }

}  // namespace contact_sheet
