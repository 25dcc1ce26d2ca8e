// Contact-sheet helpers for the export's tests and benchmarks: a patterned font, a sheet's
// rows read back top first, and the bands a correct sheet holds.
#include "tests/support/contact_sheets.h"

#include <algorithm>

#include "platform/byte_layout.h"

namespace {

// The font keeps a glyph's rows together, one byte per row, so row r of code c is byte c * 16 + r:
// row 3 of 'A' (65) is byte 1,043.
constexpr uint32_t kGlyphRows = 16;
constexpr uint32_t kLeftColumn = 4;

// A clear bit is white, so a band starts as 72 x 132 = 9,504 zero bytes and the helpers below add
// the black.
Bytes WhiteBand() { return Bytes(kSheetBandRows * kSheetRowBytes, 0x00); }

// text in the font, its glyph row 0 on band row top, its first character at byte column.
void DrawText(Bytes& band, const Bytes& font, uint32_t top, uint32_t column,
              const std::string& text) {
    // Text is cut at the end of the row: from byte column 4, 128 characters fit. column must not
    // pass kSheetRowBytes, as the unsigned difference would wrap.
    const size_t shown = std::min<size_t>(text.size(), kSheetRowBytes - column);
    for (uint32_t r = 0; r < kGlyphRows; ++r) {
        for (size_t j = 0; j < shown; ++j) {
            // Going through uint8_t keeps a character above 127 from becoming a negative index
            // where char is signed.
            const auto code = static_cast<uint8_t>(text[j]);
            band[(top + r) * kSheetRowBytes + column + j] = font[code * kGlyphRows + r];
        }
    }
}

// Black from x = 32 to 1,023 on band rows first to last.
void DrawRule(Bytes& band, uint32_t first, uint32_t last) {
    for (uint32_t y = first; y <= last; ++y) {
        // 124 bytes from byte 4 reach byte 127, which leaves the last 4 bytes of the row white.
        std::fill_n(band.begin() + y * kSheetRowBytes + kLeftColumn, 124, 0xFF);
    }
}

}  // namespace

Bytes PatternedFont() {
    Bytes font(256 * kGlyphRows);
    for (uint32_t glyph = 0; glyph < 256; ++glyph) {
        for (uint32_t row = 0; row < kGlyphRows; ++row) {
            const bool blank = glyph == 0 || glyph == ' ';
            // The remainder plus 1 stays within 1 to 254: row 0 of 'A' gives 2,015 % 254 + 1 =
            // 238. Neighbouring glyphs differ by 31 and rows by 7 before the remainder, so they
            // never come out equal.
            font[glyph * kGlyphRows + row] =
                blank ? 0 : static_cast<uint8_t>((glyph * 31 + row * 7) % 254 + 1);
        }
    }
    return font;
}

SheetRows SheetRowsOf(const Bytes& file) {
    SheetRows sheet;
    if (file.size() < bmp_file_header::kSize + bitmap_header::kInfoHeaderSize) return sheet;
    const uint32_t offset = ReadLe32(file.data() + bmp_file_header::kPixelOffset);
    const uint32_t height =
        ReadLe32(file.data() + bmp_file_header::kSize + bitmap_header::kHeight);
    // The product is taken in 64 bits, since a huge height in a damaged header would wrap in 32
    // and pass this check. A file that fails either check gives a sheet of height 0.
    if (file.size() < offset + uint64_t{height} * kSheetRowBytes) return sheet;
    sheet.height = height;
    sheet.rows.resize(size_t{height} * kSheetRowBytes);
    for (uint32_t y = 0; y < height; ++y) {
        // The file stores the bottom row first, so row 0 of the sheet comes from stored row height
        // - 1.
        const uint8_t* stored = file.data() + offset + (height - 1 - y) * kSheetRowBytes;
        std::copy_n(stored, kSheetRowBytes, sheet.rows.begin() + y * kSheetRowBytes);
    }
    return sheet;
}

Bytes BandOf(const SheetRows& sheet, uint32_t band) {
    // A band that does not fit whole gives no bytes: a sheet of 144 rows has bands 0 and 1, and
    // band 2 would need 216.
    if ((band + 1) * kSheetBandRows > sheet.height) return {};
    const auto first = sheet.rows.begin() + band * kSheetBandRows * kSheetRowBytes;
    return Bytes(first, first + kSheetBandRows * kSheetRowBytes);
}

Bytes ExpectedTitleBand(const Bytes& font, const std::string& credit,
                        const std::string& dataPath, const std::string& namesPath) {
    Bytes band = WhiteBand();
    DrawText(band, font, 2, kLeftColumn, credit);
    DrawRule(band, 20, 21);
    DrawText(band, font, 23, kLeftColumn, "Created from Files " + dataPath);
    DrawText(band, font, 41, kLeftColumn, "               and " + namesPath);
    DrawRule(band, 57, 60);
    return band;
}

Bytes ExpectedPictureBand(const Bytes& font, const std::vector<SheetCell>& cells) {
    Bytes band = WhiteBand();
    for (uint32_t k = 0; k < cells.size(); ++k) {
        // Cells start 16 bytes (128 pixels) apart. At most eight fit: the last starts at byte 116
        // and its 11 picture bytes end at 126.
        const uint32_t column = 16 * k + kLeftColumn;
        for (uint32_t row = 0; row < 52; ++row) {
            std::copy_n(cells[k].picture.begin() + row * 11, 11,
                        band.begin() + (2 + row) * kSheetRowBytes + column);
        }
        // The name takes band rows 56 to 71, the last sixteen. It is cut only at the row's end, so
        // a name longer than 16 characters runs into the next cell.
        DrawText(band, font, 56, column, cells[k].name);
    }
    return band;
}
