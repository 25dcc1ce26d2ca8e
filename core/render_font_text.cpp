// The bitmap-font text renderer: glyph rows of MYFONT stored byte by byte into a band that
// is stored bottom row first. Calls nothing of the desktop; the sheet command draws with it.
#include "core/render_font_text.h"

#include <algorithm>

namespace {

bool IsStopCharacter(char c) { return c == '\0' || c == '\n' || c == '\r' || c == '\x1A'; }

// Characters of text before its first stop character.
size_t LineLength(const char* text) {
    size_t length = 0;
    while (!IsStopCharacter(text[length])) ++length;
    return length;
}

// The byte column of an anchor; an anchor below the band's first row still has one.
int64_t ColumnOf(int64_t anchor, int64_t stride) { return ((anchor % stride) + stride) % stride; }

// The glyph rows of a line, its characters and where its first glyph row starts.
struct Line {
    const BYTE* font;
    const char* text;
    int64_t drawn;      // characters drawn, each in one byte column
    int64_t firstRow;   // the band offset of glyph row 0's first byte
    int64_t stride;
};

// Glyph rows first to end - 1 of every character, one character at a time: its glyph is
// read once, and the rows a character covers in the band are a column of bytes.
void DrawRows(const Line& line, BYTE* band, size_t first, size_t end) {
    for (int64_t j = 0; j < line.drawn; ++j) {
        const BYTE* glyph = line.font + static_cast<unsigned char>(line.text[j]) * kFontGlyphRows;
        BYTE* column = band + line.firstRow + j;
        for (size_t r = first; r < end; ++r) {
            column[-static_cast<int64_t>(r) * line.stride] = glyph[r];
        }
    }
}

// The same for a line whose every glyph row lies within the band, as every line of the
// sheet does: its loop has a fixed length, unrolled, as a sheet draws thousands of names.
void DrawWholeRows(const Line& line, BYTE* band) {
    for (int64_t j = 0; j < line.drawn; ++j) {
        const BYTE* glyph = line.font + static_cast<unsigned char>(line.text[j]) * kFontGlyphRows;
        BYTE* column = band + line.firstRow + j;
#pragma GCC unroll 16
        for (size_t r = 0; r < kFontGlyphRows; ++r) {
            column[-static_cast<int64_t>(r) * line.stride] = glyph[r];
        }
    }
}

}  // namespace

void RenderFontText(const BYTE* font, const char* text, BYTE* band, size_t bandSize, int32_t& textPosition,
                    uint32_t rowStride) {
    const int64_t anchor = textPosition;
    textPosition -= kFontLineRows * static_cast<int32_t>(rowStride);
    if (font == nullptr || rowStride == 0) return;

    const int64_t stride = rowStride;
    // A character stands in one byte column; those past the row's end are cut off.
    const int64_t drawn = std::min<int64_t>(static_cast<int64_t>(LineLength(text)),
                                            stride - ColumnOf(anchor, stride));
    if (drawn <= 0) return;
    const Line line{font, text, drawn, anchor - 2 * stride, stride};
    // Glyph row r lands at firstRow - r * stride, lower in the band as r grows: the rows
    // that fit wholly within the band are one run of r, from the first whose bytes end
    // within it to the last that starts at or after its start.
    const auto size = static_cast<int64_t>(bandSize);
    const auto start = [&](size_t r) { return line.firstRow - static_cast<int64_t>(r) * stride; };
    size_t first = 0;
    while (first < kFontGlyphRows && start(first) + drawn > size) ++first;
    size_t end = first;
    while (end < kFontGlyphRows && start(end) >= 0) ++end;
    if (first == 0 && end == kFontGlyphRows) {
        DrawWholeRows(line, band);
    } else {
        DrawRows(line, band, first, end);
    }
}
