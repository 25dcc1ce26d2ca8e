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
    const int64_t size = static_cast<int64_t>(bandSize);
    for (size_t r = 0; r < kFontGlyphRows; ++r) {
        const int64_t target = anchor - static_cast<int64_t>(r + 2) * stride;
        if (target < 0 || target + drawn > size) continue;
        for (int64_t j = 0; j < drawn; ++j) {
            const auto code = static_cast<unsigned char>(text[j]);
            band[target + j] = font[code * kFontGlyphRows + r];
        }
    }
}
