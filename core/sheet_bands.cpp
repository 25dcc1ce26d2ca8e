// The title band and the picture cells of the contact sheet, drawn into one band buffer
// with the bitmap font. Calls nothing of the desktop; the sheet command draws with it.
#include "core/sheet_bands.h"

#include <cstdio>
#include <cstring>

#include "common/maker.h"
#include "common/path_capacity.h"
#include "core/contact_sheet_layout.h"
#include "core/render_font_text.h"

using namespace contact_sheet;

namespace {

// Room for the longest line a path gives; the row shows its first 128 characters.
constexpr size_t kLineSize = kPathCapacity + 32;

constexpr int32_t kRow = static_cast<int32_t>(kRowBytes);

void DrawLine(const BYTE* font, BYTE* band, const char* text, int32_t& position) {
    RenderFontText(font, text, band, kBandSize, position, kRowBytes);
}

// Black across the rule's width on that many rows from the row of position downwards.
// position ends on the rule's lowest row: a line drawn next anchors there, and the font
// leaves its anchor row alone.
void DrawRule(BYTE* band, int32_t& position, uint32_t rows) {
    std::memset(band + position, kBlack, kRuleBytes);
    for (uint32_t row = 1; row < rows; ++row) {
        position -= kRow;
        std::memset(band + position, kBlack, kRuleBytes);
    }
}

}  // namespace

const char* SheetCreditLine() {
    static char line[kLineSize];
    std::snprintf(line, sizeof line, "ARTWHEEL contact sheet - %s - %s", kMakerCompany,
                  kMakerWebAddress);
    return line;
}

void DrawTitleBand(const BYTE* font, BYTE* band, const char* dataPath, const char* namesPath) {
    char line[kLineSize];
    int32_t position = static_cast<int32_t>(kTitleAnchorRow * kRowBytes + kLeftColumn);
    DrawLine(font, band, SheetCreditLine(), position);
    position -= static_cast<int32_t>(kRuleGapRows) * kRow;
    DrawRule(band, position, kUpperRuleRows);
    std::snprintf(line, sizeof line, "Created from Files %s", dataPath);
    DrawLine(font, band, line, position);
    std::snprintf(line, sizeof line, "               and %s", namesPath);
    DrawLine(font, band, line, position);
    DrawRule(band, position, kLowerRuleRows);
}

void DrawPictureCell(const BYTE* font, BYTE* band, uint32_t cell, const BYTE* record, const char* name) {
    const uint32_t column = CellColumn(cell);
    for (uint32_t row = 0; row < kSmallPictureHeight; ++row) {
        std::memcpy(band + (kPictureTopRow - row) * kRowBytes + column,
                    record + row * kSmallPictureRowBytes, kSmallPictureRowBytes);
    }
    int32_t position = static_cast<int32_t>(kNameAnchorRow * kRowBytes + column);
    DrawLine(font, band, name, position);
}
