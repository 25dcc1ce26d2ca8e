// Pixel checks of the picture area: each expected picture is worked out from its stored
// bytes or from the program's resources, independently of the drawing code under test.
#include "tests/support/view_pixels.h"

#include <algorithm>
#include <cstdio>


namespace {

// Checks a window surface against pictures computed from source data. The picture and text checks
// walk the displayed pixels, map each one back to its source bit and stop at the first mismatch,
// reporting its place and both colours. Pixels outside the surface are skipped, so a picture or
// text lying wholly outside it passes. The splash check instead reads its bitmap back through a
// memory device context. Area and TextCells build rectangles that suit ColourAbsent and
// WhiteOutside.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// 11 bytes of 8 pixels make 88 stored pixels a row, so a picture takes 11 * 52 = 572 bytes and
// covers 176 x 104 on screen.
constexpr int kSmallRowBytes = 11;
constexpr int kSmallRows = 52;
constexpr int kSplashSize = 400;

bool BitSet(const std::vector<uint8_t>& bytes, size_t byteIndex, int bit) {
    // Bit 0 is the leftmost pixel and the highest bit of the byte; bit 3 tests 0x10. The index is
    // not checked, so the vector must hold the whole picture.
    return (bytes[byteIndex] & (0x80 >> bit)) != 0;
}

bool Inside(const SurfaceView& surface, int x, int y) {
    return x >= 0 && y >= 0 && x < surface.width && y < surface.height;
}

std::string Describe(int x, int y, COLORREF expected, COLORREF actual) {
    char text[96];
    // A COLORREF keeps red in its low byte, so pure red prints as 0x0000FF.
    std::snprintf(text, sizeof text, "pixel (%d, %d) is 0x%06X, expected 0x%06X", x, y,
                  static_cast<unsigned>(actual), static_cast<unsigned>(expected));
    return text;
}

// The pointer refers to the resource's own memory, so callers read it without freeing it.
const uint8_t* FontGlyphs() {
    HRSRC found = FindResource(CoreProgramInstance(), "MYFONT", RT_RCDATA);
    return static_cast<const uint8_t*>(LockResource(LoadResource(CoreProgramInstance(), found)));
}

}  // namespace

testing::AssertionResult SmallPictureShownAt(const SurfaceView& surface, int x, int y,
                                             const std::vector<uint8_t>& picture) {
    for (int row = 0; row < 2 * kSmallRows; ++row) {
        for (int column = 0; column < 16 * kSmallRowBytes; ++column) {
            const int px = x + column;
            const int py = y + row;
            // Clipping is done pixel by pixel, which lets x and y be negative.
            if (!Inside(surface, px, py)) continue;
            const int stored = column / 2;
            // The halving must come before the multiplication. Row 5, column 37 shows stored row
            // 2, stored column 18: byte 2 * 11 + 18 / 8 = 24, bit 18 % 8 = 2.
            const size_t byteIndex = static_cast<size_t>(row / 2 * kSmallRowBytes + stored / 8);
            const COLORREF expected = BitSet(picture, byteIndex, stored % 8) ? kBlack : kWhite;
            if (surface.at(px, py) != expected) {
                return testing::AssertionFailure()
                       << "small picture: " << Describe(px, py, expected, surface.at(px, py));
            }
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult PartnerPictureShownAt(const SurfaceView& surface, int x, int y,
                                               const std::vector<uint8_t>& bitmap, int rows,
                                               int bytesPerRow) {
    for (int line = 0; line < 2 * rows; ++line) {
        for (int column = 0; column < 8 * bytesPerRow; ++column) {
            const int px = x + column;
            const int py = y + line;
            if (!Inside(surface, px, py)) continue;
            const size_t byteIndex = static_cast<size_t>(line / 2 * bytesPerRow + column / 8);
            const COLORREF expected = BitSet(bitmap, byteIndex, column % 8) ? kBlack : kWhite;
            if (surface.at(px, py) != expected) {
                return testing::AssertionFailure()
                       << "PrintPartner picture: "
                       << Describe(px, py, expected, surface.at(px, py));
            }
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult TextShownAt(const SurfaceView& surface, int x, int y,
                                     const std::string& text, COLORREF ink) {
    const uint8_t* glyphs = FontGlyphs();
    if (glyphs == nullptr) {
        return testing::AssertionFailure() << "the font resource is missing";
    }
    for (size_t cell = 0; cell < text.size(); ++cell) {
        // Glyphs lie in character order, 16 one-byte rows apiece, so "A" (65) starts at byte 1040.
        // The cast keeps characters from 128 up from becoming negative offsets.
        const uint8_t* glyph = glyphs + kCellHeight * static_cast<uint8_t>(text[cell]);
        for (int row = 0; row < kCellHeight; ++row) {
            for (int bit = 0; bit < kCellWidth; ++bit) {
                const int px = x + static_cast<int>(cell) * kCellWidth + bit;
                const int py = y + row;
                if (!Inside(surface, px, py)) continue;
                // Clear bits are compared as well, so ink left in a cell by an earlier text makes
                // the check fail.
                const COLORREF expected = (glyph[row] & (0x80 >> bit)) != 0 ? ink : kWhite;
                if (surface.at(px, py) != expected) {
                    return testing::AssertionFailure()
                           << "text \"" << text << "\" cell " << cell << ": "
                           << Describe(px, py, expected, surface.at(px, py));
                }
            }
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult ColourAbsent(const SurfaceView& surface, const RECT& area,
                                      COLORREF colour) {
    // The area is cut to the surface before reading, so an area wholly outside it passes. The
    // explicit int lets the RECT fields and the surface size be compared whatever integer type the
    // fields have.
    for (int py = std::max<int>(area.top, 0); py < std::min<int>(area.bottom, surface.height);
         ++py) {
        for (int px = std::max<int>(area.left, 0);
             px < std::min<int>(area.right, surface.width); ++px) {
            if (surface.at(px, py) == colour) {
                return testing::AssertionFailure()
                       << "pixel (" << px << ", " << py << ") has the colour 0x" << std::hex
                       << colour;
            }
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult WhiteOutside(const SurfaceView& surface,
                                      const std::vector<RECT>& areas) {
    for (int py = 0; py < surface.height; ++py) {
        for (int px = 0; px < surface.width; ++px) {
            // Areas may overlap, since one hit is enough to leave a pixel out. With an empty list
            // the entire surface must be white.
            const bool covered = std::any_of(areas.begin(), areas.end(), [&](const RECT& area) {
                return px >= area.left && px < area.right && py >= area.top && py < area.bottom;
            });
            if (!covered && surface.at(px, py) != kWhite) {
                return testing::AssertionFailure() << "outside the drawn items: "
                                                   << Describe(px, py, kWhite, surface.at(px, py));
            }
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult SplashShownAt(HWND window, int x, int y) {
    HBITMAP splash = LoadBitmap(CoreProgramInstance(), "MyBmp");
    HDC windowDC = GetDC(window);
    HDC memoryDC = CreateCompatibleDC(windowDC);
    // The bitmap selected before is kept, because it has to go back into the context before the
    // splash can be deleted.
    HGDIOBJ replaced = SelectObject(memoryDC, splash);
    const SurfaceView surface = CoreWindowSurface(window);
    testing::AssertionResult result = testing::AssertionSuccess();
    bool sawTwoColours = false;
    // Failures are kept in result instead of returned, so that the handles below are released on
    // that path too; testing result here ends the outer loop after the inner break.
    for (int row = 0; row < kSplashSize && result; ++row) {
        for (int column = 0; column < kSplashSize; ++column) {
            const int px = x + column;
            const int py = y + row;
            if (!Inside(surface, px, py)) continue;
            const COLORREF expected = GetPixel(memoryDC, static_cast<int16_t>(column),
                                               static_cast<int16_t>(row));
            // Guards against a bitmap that failed to load: GetPixel would then give one value
            // everywhere, which a blank window might match. Some compared pixel must differ from
            // the corner. Skipped pixels do not count, so a splash wholly outside the window
            // fails.
            sawTwoColours = sawTwoColours || expected != GetPixel(memoryDC, 0, 0);
            if (surface.at(px, py) != expected) {
                result = testing::AssertionFailure()
                         << "splash: " << Describe(px, py, expected, surface.at(px, py));
                break;
            }
        }
    }
    if (result && !sawTwoColours) {
        result = testing::AssertionFailure() << "the splash bitmap could not be read back";
    }
    // A bitmap still selected into a device context cannot be deleted, so the order is restore,
    // delete the context, delete the bitmap.
    SelectObject(memoryDC, replaced);
    DeleteDC(memoryDC);
    DeleteObject(splash);
    ReleaseDC(window, windowDC);
    return result;
}

RECT Area(int x, int y, int width, int height) {
    // The edges are cut to 16 bits, so x + width and y + height must stay at or below 32767 or
    // they wrap to negative values.
    return RECT{static_cast<int16_t>(x), static_cast<int16_t>(y),
                static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
}

RECT TextCells(int x, int y, int length) {
    // Five bytes at (10, 20) give the rectangle from (10, 20) to (50, 36).
    return Area(x, y, length * kCellWidth, kCellHeight);
}

std::vector<COLORREF> SurfacePixels(const SurfaceView& surface) {
    // A copy of the rows from the top, without gaps, so later painting does not alter it.
    return std::vector<COLORREF>(surface.pixels,
                                 surface.pixels + surface.width * surface.height);
}
