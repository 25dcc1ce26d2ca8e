// The system font: 8 x 16 code-page-437 glyphs from the program's "MYFONT" resource.
#pragma once

#include <cstdint>

constexpr int kSystemFontWidth = 8;
constexpr int kSystemFontHeight = 16;

// Row r (0 at the top) of glyph g, bit 7 the leftmost pixel; 0 when the font is missing.
uint8_t SystemFontRow(uint8_t glyph, int row);
