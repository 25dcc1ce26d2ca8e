// Test helpers for contact sheets: a font whose glyph rows can all be told apart, a sheet
// file's rows as a viewer sees them (top row first), and the bands a correct sheet holds,
// built from the layout as it is stated in image rows and pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/library_files.h"

constexpr uint32_t kSheetRowBytes = 132;
constexpr uint32_t kSheetBandRows = 72;

// The three small-picture formats, named for parameterised tests.
struct SmallFormat {
    const char* name;
    LibraryFormat format;
};
inline constexpr SmallFormat kSmallFormats[] = {
    {"old_print_shop", OldPrintShop},
    {"new_print_shop", NewPrintShop},
    {"old_print_master", OldPrintMaster},
};

// 4,096 bytes in the font's layout. Glyphs 0 and 32 are blank; every other glyph byte is
// 1 to 254 (neither white nor black) and differs from its neighbours in glyph and row.
Bytes PatternedFont();

// The pixel rows of a sheet file, top row first, kSheetRowBytes each.
struct SheetRows {
    uint32_t height = 0;
    Bytes rows;
    const uint8_t* Row(uint32_t y) const { return rows.data() + y * kSheetRowBytes; }
    bool Black(uint32_t x, uint32_t y) const { return (Row(y)[x / 8] & (0x80 >> (x % 8))) != 0; }
};
// Read by the file's own header (offset, height); empty when the file is too short for it.
SheetRows SheetRowsOf(const Bytes& file);
// Band b (0 the title band) of the sheet, its 72 rows top first.
Bytes BandOf(const SheetRows& sheet, uint32_t band);

// The title band: the credit line, a rule of 2 rows, the two lines naming the files and a
// rule of 4 rows, each line cut at the end of its row.
Bytes ExpectedTitleBand(const Bytes& font, const std::string& credit,
                        const std::string& dataPath, const std::string& namesPath);
// A picture band whose first cells hold these pictures (572 bytes each) with these names,
// given as they are drawn; the remaining cells white.
struct SheetCell {
    Bytes picture;
    std::string name;
};
Bytes ExpectedPictureBand(const Bytes& font, const std::vector<SheetCell>& cells);
