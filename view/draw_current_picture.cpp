// Drawing the current picture through the held device context: the display bitmap centred
// in the picture area, its number above it and its name below (or a .GPH picture's name).
#include <cstdio>
#include <cstring>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/names_table.h"
#include "common/partner_on_show.h"
#include "common/program.h"
#include "view/picture_view.h"

namespace {

constexpr COLORREF kNumberColour = RGB(0, 0, 255);
constexpr COLORREF kNameColour = RGB(255, 0, 0);

// Offsets of the texts from the picture's top-left corner: the number stands this far above
// the picture, the name this far below its bottom edge.
constexpr int16_t kNumberRise = 40;
constexpr int16_t kNameDrop = 8;

// "Picture #" and a 16-bit number with its sign, and the terminator.
constexpr size_t kNumberTextSize = 24;

void DrawColouredText(int16_t x, int16_t y, const char* text, COLORREF colour) {
    SetTextColor(gHeldDC, colour);
    TextOut(gHeldDC, x, y, text, static_cast<int16_t>(std::strlen(text)));
}

void DrawSmallPictureTexts(uint16_t index, int16_t x, int16_t y, int16_t height) {
    char number[kNumberTextSize];
    std::snprintf(number, sizeof number, "Picture #%d", static_cast<int>(index));
    DrawColouredText(x, static_cast<int16_t>(y - kNumberRise), number, kNumberColour);

    char name[kPictureNameSize];
    PictureName(index, name);
    DrawColouredText(x, static_cast<int16_t>(y + height + kNameDrop), name, kNameColour);
}

}  // namespace

void DrawCurrentPicture(uint16_t index, int16_t width, int16_t height) {
    const int16_t halfArea = kPictureAreaSize / 2;
    const int16_t x = static_cast<int16_t>(gOriginX + halfArea - width / 2);
    const int16_t y = static_cast<int16_t>(gOriginY + halfArea - height / 2);

    const COLORREF savedColour = GetTextColor(gHeldDC);
    if (!IsSmallPictureFormat(gLibrary.format)) {
        DrawColouredText(gOriginX, gOriginY, CurrentPartnerName(), kNameColour);
    } else {
        DrawSmallPictureTexts(index, x, y, height);
    }
    SetTextColor(gHeldDC, savedColour);

    SetDIBitsToDevice(gHeldDC, x, y, width, height, 0, 0, 0, static_cast<UINT>(height),
                      gDisplayBits, reinterpret_cast<const BITMAPINFO*>(gDisplayHeader),
                      DIB_RGB_COLORS);
}
