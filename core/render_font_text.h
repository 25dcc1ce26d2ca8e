// Drawing one line of text with the program's 8 x 16 bitmap font (MYFONT) into a one-bit
// band buffer whose rows are stored bottom row first, the way the contact sheet needs it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windows.h"

// MYFONT: 256 glyphs of 16 bytes, one byte a row from the top, bit 7 the leftmost pixel,
// a set bit ink. The glyph of a character is chosen by its code as an unsigned byte.
constexpr size_t kFontGlyphRows = 16;
constexpr size_t kFontGlyphCount = 256;
constexpr size_t kFontSize = kFontGlyphRows * kFontGlyphCount;
static_assert(kFontSize == 4096);

// A line takes this many rows: two left untouched below the anchor, then the glyph rows.
constexpr int32_t kFontLineRows = 18;

// Draws text, up to its first stop character (0, line feed, carriage return, Ctrl-Z), from
// the anchor textPosition (row * rowStride + byte column) downwards: glyph row r lands on
// the row r + 2 below the anchor row, one byte column a character. Glyph bytes replace what
// the band held. Then moves textPosition down by kFontLineRows rows.
//
// Nothing is written outside the bandSize bytes of band: a line is cut at its row's end,
// and rows that fall outside the band are left out. Without a font (font null) nothing is
// drawn, but the position still moves. font holds kFontSize bytes.
void RenderFontText(const BYTE* font, const char* text, BYTE* band, size_t bandSize, int32_t& textPosition,
                    uint32_t rowStride);
