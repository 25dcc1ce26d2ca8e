// Text in the system font: each byte one 8 x 16 cell, ink in the text colour and, when
// the background mode is opaque, the rest of the cell in the background colour.
#include "platform/core/gdi_objects.h"
#include "platform/core/inspect.h"
#include "platform/core/resources.h"
#include "platform/core/system_font.h"
#include "platform/core/window_area.h"

// Draws text by taking each byte's glyph from the font resource and putting its pixels one by one
// through a draw target, skipping those outside it. The covered rectangle is reported once, after
// the last glyph. A missing or short font gives blank rows, so opaque text still paints its
// background.
constexpr size_t kFontSize = 256 * kSystemFontHeight;

uint8_t SystemFontRow(uint8_t glyph, int row) {
    // Looked up on the first call only; a null answer is kept as well.
    static const ResourceEntry* font =
        FindResourceEntry(CoreProgramInstance(), "MYFONT", RT_RCDATA);
    if (font == nullptr || font->size < kFontSize || row < 0 || row >= kSystemFontHeight) {
        return 0;
    }
    // Row 3 of glyph 65 is byte 65 * 16 + 3 = 1043.
    return font->data[glyph * kSystemFontHeight + row];
}

BOOL TextOut(HDC dc, int16_t x, int16_t y, const char* text, int16_t length) {
    // The log line is built before the arguments are checked, so null text or a negative length
    // must not reach the string constructor.
    bool hasText = text != nullptr && length > 0;
    LogCall("TextOut(" + (hasText ? std::string(text, length) : std::string()) + ")");
    DrawTarget target{};
    if (text == nullptr || length < 0 || !TargetOf(dc, &target)) return FALSE;
    DeviceContextRecord* context = LiveDC(dc);
    bool opaque = context->backMode == OPAQUE;
    for (int i = 0; i < length; ++i) {
        auto glyph = static_cast<uint8_t>(text[i]);
        int left = x + i * kSystemFontWidth;
        for (int row = 0; row < kSystemFontHeight; ++row) {
            uint8_t bits = SystemFontRow(glyph, row);
            for (int column = 0; column < kSystemFontWidth; ++column) {
                if (!target.Inside(left + column, y + row)) continue;
                bool ink = (bits & (0x80 >> column)) != 0;
                if (ink) {
                    target.Put(left + column, y + row, context->textColour);
                } else if (opaque) {
                    target.Put(left + column, y + row, context->backColour);
                }
            }
        }
    }
    // Five characters at x = 10 report 10 to 50, clipped pixels included.
    ReportDrawn(target, MakeRect(x, y, x + length * kSystemFontWidth, y + kSystemFontHeight));
    return TRUE;
}
