// The display bitmap header's first values, which the export's sheet header starts from as
// well. Calls nothing of the desktop, so that the command-line sheet writer can use it.
#include <cstring>

#include "common/buffers.h"

namespace {

constexpr uint16_t kOnePlane = 1;
constexpr uint16_t kOneBitPerPixel = 1;
constexpr uint32_t kTwoColours = 2;
// Palette entry 0 is white with its reserved byte set as well: blue, green, red, 255.
constexpr uint32_t kWhiteEntry = 0xFFFFFFFF;

}  // namespace

void InitialiseDisplayHeader(BYTE* header) {
    std::memset(header, 0, kBitmapHeaderSize);
    WriteLe32(header + bitmap_header::kSize, bitmap_header::kInfoHeaderSize);
    SetDisplayHeaderGeometry(header, kSmallDisplayWidth, kSmallDisplayHeight,
                             kSmallDisplayImageSize);
    WriteLe16(header + bitmap_header::kPlanes, kOnePlane);
    WriteLe16(header + bitmap_header::kBitCount, kOneBitPerPixel);
    WriteLe32(header + bitmap_header::kClrUsed, kTwoColours);
    WriteLe32(header + bitmap_header::kPaletteWhite, kWhiteEntry);
}
