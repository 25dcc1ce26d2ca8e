// Drawing on the simulated desktop: text in the system font, filled rectangles, device-
// independent bitmaps clipped at the window's edges, blocks copied from memory device
// contexts, and the clipping of a paint's device context.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/inspect.h"
#include "platform/sim/sim.h"
#include "tests/support/colours.h"
#include "tests/support/param_name.h"
#include "tests/support/platform_fixtures.h"
#include "tests/support/view_pixels.h"

namespace {

// Each test draws on a fresh 64 by 48 popup window at the desktop's origin. The tests draw through
// dc_ and read back through At with the same coordinates, so a change of the window's size or
// style moves the edges that the expected values count on.
class DrawingTest : public testing::Test {
protected:
    // The order is fixed: the window needs its class registered, and the device context needs the
    // window.
    void SetUp() override {
        SimReset();
        RegisterTestClass();
        window_ = CreateTestWindow(WS_POPUP, 0, 0, 64, 48);
        dc_ = GetDC(window_);
    }
    void TearDown() override { ReleaseDC(window_, dc_); }
    // Reads the window's surface and not the device context, so neither a clip area nor a context
    // already given back affects what a test sees.
    COLORREF At(int x, int y) const { return CoreWindowSurface(window_).at(x, y); }

    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// The resource is used as a bare glyph table indexed by character code, 16 bytes to a glyph and
// one byte to a pixel row. Callers assert that the pointer is not null before they index it.
const BYTE* ProgramFont() {
    HRSRC found = FindResource(CoreProgramInstance(), "MYFONT", RT_RCDATA);
    return static_cast<const BYTE*>(LockResource(LoadResource(CoreProgramInstance(), found)));
}

TEST_F(DrawingTest, TextIsDrawnWithTheFontsGlyphsInTheDeviceContextsColours) {
    const BYTE* font = ProgramFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetTextColor(dc_), kBlack);
    EXPECT_EQ(GetBkColor(dc_), kWhite);
    SetTextColor(dc_, kRed);
    SetBkColor(dc_, kGreen);
    ASSERT_EQ(TextOut(dc_, 3, 5, "AB", 2), TRUE);
    for (int cell = 0; cell < 2; ++cell) {
        // 'A' is code 65, so its glyph starts at byte 1040 and that of 'B' at byte 1056.
        const BYTE* glyph = font + 16 * ('A' + cell);
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 8; ++column) {
                // The highest bit is the leftmost pixel: column 0 tests 0x80 and column 3 tests
                // 0x10.
                bool ink = (glyph[row] & (0x80 >> column)) != 0;
                // The background mode is still opaque here, so the pixels of a cell without ink
                // must take the background colour instead of staying white.
                EXPECT_EQ(At(3 + cell * 8 + column, 5 + row), ink ? kRed : kGreen)
                    << "cell " << cell << " row " << row << " column " << column;
            }
        }
    }
    // Two cells of 8 pixels from x = 3 cover columns 3 to 18, and 16 rows from y = 5 cover rows 5
    // to 20, so column 19 and row 21 are the first ones untouched.
    EXPECT_EQ(At(19, 5), kWhite);  // just right of the second cell
    EXPECT_EQ(At(3, 21), kWhite);  // just below
}

TEST_F(DrawingTest, TransparentTextLeavesTheBackgroundAndIsClippedAtTheEdge) {
    const BYTE* font = ProgramFont();
    ASSERT_NE(font, nullptr);
    const RECT all{0, 0, 64, 48};
    // Grey differs from both the text colour and the white background colour, so a cell filled as
    // opaque text would show up.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    SetBkMode(dc_, TRANSPARENT);
    // The second cell starts 4 pixels left of the right edge; nothing lands outside.
    ASSERT_EQ(TextOut(dc_, 52, 40, "MM", 2), TRUE);
    const BYTE* glyph = font + 16 * 'M';
    // Only 8 of the 16 glyph rows fit between y = 40 and the bottom edge at 48, and 4 columns
    // between x = 60 and the right edge at 64.
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 4; ++column) {
            bool ink = (glyph[row] & (0x80 >> column)) != 0;
            EXPECT_EQ(At(60 + column, 40 + row), ink ? kBlack : 0x00808080u);
        }
    }
}

TEST_F(DrawingTest, FillRectLeavesTheRightAndBottomEdgesOut) {
    HBRUSH brush = CreateSolidBrush(kBlue);
    // Covers columns 2 to 4 and rows 3 to 6; the probes below sit on the first and last pixel
    // inside and just past each far edge.
    const RECT area{2, 3, 5, 7};
    EXPECT_EQ(FillRect(dc_, &area, brush), 1);
    EXPECT_EQ(At(2, 3), kBlue);
    EXPECT_EQ(At(4, 6), kBlue);
    EXPECT_EQ(At(5, 6), kWhite);
    EXPECT_EQ(At(4, 7), kWhite);
    EXPECT_EQ(DeleteObject(brush), TRUE);
    EXPECT_EQ(DeleteObject(brush), FALSE);
    // The handle died with the first delete, so a fill with it reports 0.
    EXPECT_EQ(FillRect(dc_, &area, brush), 0);
    EXPECT_EQ(DeleteObject(GetStockObject(BLACK_BRUSH)), TRUE);  // stock objects stay
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
}

// A header and palette followed by the bits, the way the program keeps its display bitmap.
struct PackedDib {
    std::vector<uint8_t> bytes;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
    // The bits follow a 40-byte header and 4 bytes for each palette entry: at byte 48 with 2
    // colours, at byte 104 with 16. The count passed must be that of the palette the bitmap was
    // made with.
    const uint8_t* bits(size_t paletteCount) const { return bytes.data() + 40 + 4 * paletteCount; }
};

struct DibCase {
    const char* name;
    uint16_t bitCount;
};

class DibTest : public DrawingTest, public testing::WithParamInterface<DibCase> {};

// The palette's reserved bytes carry junk, as the program's white entry does (255).
TEST_P(DibTest, BitmapsAreDrawnWithTheirPaletteAndClippedAtNegativePositions) {
    // An RGBQUAD holds blue, green, red, reserved, so index 0 is red and index 1 is blue.
    const std::vector<RGBQUAD> palette = {{0x00, 0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0x00, 0x7F}};
    // 10 x 6 pixels: pixel (x, y) uses index (x + y) % 2.
    std::vector<std::vector<uint8_t>> rows(6, std::vector<uint8_t>(10));
    for (int y = 0; y < 6; ++y) {
        // With an even number of rows, a picture drawn upside down would swap the two colours
        // everywhere and fail.
        for (int x = 0; x < 10; ++x) rows[y][x] = static_cast<uint8_t>((x + y) % 2);
    }
    PackedDib dib{MakeDib(10, GetParam().bitCount, palette, rows)};
    // The result counts the scan lines handed over, all 6, although 2 of them fall above the
    // window.
    EXPECT_EQ(
        SetDIBitsToDevice(dc_, -3, -2, 10, 6, 0, 0, 0, 6, dib.bits(2), dib.info(), DIB_RGB_COLORS),
        6);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Window pixel (x, y) shows picture pixel (x + 3, y + 2): at (0, 0) the sum is 5,
            // which is odd, so blue.
            EXPECT_EQ(At(x, y), ((x + 3 + y + 2) % 2) ? kBlue : kRed) << x << "," << y;
        }
    }
    EXPECT_EQ(At(7, 0), kWhite);
    EXPECT_EQ(At(0, 4), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Depths, DibTest,
                         testing::Values(DibCase{"one_bit", 1}, DibCase{"four_bits", 4}),
                         ParamName());

TEST_F(DrawingTest, BitmapsAreClippedAtTheFarEdgesToo) {
    std::vector<std::vector<uint8_t>> rows(20, std::vector<uint8_t>(20, 1));
    PackedDib dib{MakeDib(20, 1, {{255, 255, 255, 0}, {0, 0, 0, 0}}, rows)};
    EXPECT_EQ(SetDIBitsToDevice(dc_, 50, 40, 20, 20, 0, 0, 0, 20, dib.bits(2), dib.info(),
                                DIB_RGB_COLORS),
              20);
    // Of the 20 by 20 picture, 14 columns and 8 rows fit, so (63, 47) is the last pixel drawn and
    // the window's own corner.
    EXPECT_EQ(At(50, 40), kBlack);
    EXPECT_EQ(At(63, 47), kBlack);
    EXPECT_EQ(At(49, 47), kWhite);
    // A picture without rows draws nothing.
    PackedDib empty{MakeDib(8, 1, {{255, 255, 255, 0}, {0, 0, 0, 0}}, {})};
    EXPECT_EQ(
        SetDIBitsToDevice(dc_, 0, 0, 8, 0, 0, 0, 0, 0, empty.bits(2), empty.info(), DIB_RGB_COLORS),
        0);
}

// The program paints its splash picture this way: a bitmap resource through a memory DC.
TEST_F(DrawingTest, BlocksAreCopiedFromTheBitmapOfAMemoryDeviceContext) {
    std::vector<std::vector<uint8_t>> rows = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}};
    std::vector<RGBQUAD> palette;
    // Every index gets its own colour, with the index itself in blue and ten times it in red; the
    // largest, 150, still fits a byte.
    for (BYTE i = 0; i < 16; ++i) palette.push_back(RGBQUAD{i, 0, static_cast<BYTE>(i * 10), 0});
    TestResources resources;
    resources.Add(2, "Picture", MakeDib(4, 4, palette, rows));
    // The name is asked for in another letter case than it was added with, and must still be
    // found.
    HBITMAP bitmap = LoadBitmap(resources.Instance(), "picture");
    ASSERT_NE(bitmap, nullptr);
    HDC memory = CreateCompatibleDC(dc_);
    // The previous object is kept because the bitmap can be deleted only after something else is
    // selected in its place.
    HGDIOBJ previous = SelectObject(memory, bitmap);
    ASSERT_NE(previous, nullptr);
    // Column 1 of row 2 holds index 9, hence red 90 and blue 9.
    EXPECT_EQ(GetPixel(memory, 1, 2), RGB(90, 0, 9));
    // A bitmap lives in one memory device context at a time, and not in a window's.
    HDC other = CreateCompatibleDC(dc_);
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    EXPECT_EQ(SelectObject(dc_, bitmap), nullptr);
    EXPECT_EQ(DeleteObject(bitmap), FALSE);

    EXPECT_EQ(BitBlt(dc_, 10, 20, 4, 3, memory, 0, 0, SRCCOPY), TRUE);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            BYTE index = rows[y][x];
            EXPECT_EQ(At(10 + x, 20 + y), RGB(static_cast<BYTE>(index * 10), 0, index));
        }
    }
    EXPECT_EQ(At(14, 20), kWhite);  // the copy is only as large as the bitmap

    EXPECT_EQ(SelectObject(memory, previous), bitmap);
    EXPECT_EQ(DeleteDC(memory), TRUE);
    EXPECT_EQ(DeleteDC(other), TRUE);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
}

struct OverlapCase {
    const char* name;
    int16_t toX, toY, fromX, fromY;
};

class OverlappingBlockTest : public DrawingTest, public testing::WithParamInterface<OverlapCase> {};

// A block copied within one surface reads every source pixel before it is overwritten,
// whichever way it moves.
TEST_P(OverlappingBlockTest, CopiesTheSourceAsItWasBefore) {
    std::vector<RGBQUAD> palette;
    for (BYTE i = 0; i < 16; ++i) palette.push_back(RGBQUAD{i, static_cast<BYTE>(i * 7), 0, 0});
    std::vector<std::vector<uint8_t>> rows(24, std::vector<uint8_t>(32));
    for (int y = 0; y < 24; ++y) {
        // None of the moves below shifts this pattern by a multiple of 16: 3 right and 2 down, for
        // instance, shifts it by 3 + 6 = 9. A pixel left uncopied, or read after it was
        // overwritten, therefore has the wrong colour.
        for (int x = 0; x < 32; ++x) rows[y][x] = static_cast<uint8_t>((x + 3 * y) % 16);
    }
    PackedDib dib{MakeDib(32, 4, palette, rows)};
    ASSERT_EQ(SetDIBitsToDevice(dc_, 0, 0, 32, 24, 0, 0, 0, 24, dib.bits(16), dib.info(),
                                DIB_RGB_COLORS),
              24);
    // Taken before the copy, since the copy overwrites part of its own source. Pixels lie row by
    // row at the window's width of 64, so (3, 2) is entry 131.
    const std::vector<COLORREF> before = SurfacePixels(CoreWindowSurface(window_));
    const OverlapCase& move = GetParam();
    ASSERT_EQ(BitBlt(dc_, move.toX, move.toY, 20, 12, dc_, move.fromX, move.fromY, SRCCOPY), TRUE);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(At(move.toX + x, move.toY + y), before[(move.fromY + y) * 64 + move.fromX + x])
                << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, OverlappingBlockTest,
                         testing::Values(OverlapCase{"down_right", 3, 2, 0, 0},
                                         OverlapCase{"up_left", 0, 0, 3, 2},
                                         OverlapCase{"right", 5, 0, 0, 0},
                                         OverlapCase{"left", 0, 0, 5, 0},
                                         OverlapCase{"down", 0, 4, 0, 0},
                                         OverlapCase{"up", 0, 0, 0, 4}),
                         ParamName());

TEST_F(DrawingTest, UndecodableBitmapsAreNotLoaded) {
    PlatformBytes good =
        MakeDib(8, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, {{0, 1, 0, 1, 0, 1, 0, 1}});
    // One byte short, the bits no longer fill the row that the header promises.
    PlatformBytes cut(good.begin(), good.end() - 1);
    PlatformBytes compressed = good;
    // Byte 16 of the header is the low byte of its compression field.
    compressed[16] = 1;  // BI_RLE8
    PlatformBytes eightBit = MakeDib(2, 8, std::vector<RGBQUAD>(256), {{0, 255}});
    TestResources resources;
    resources.Add(2, "cut", cut).Add(2, "compressed", compressed).Add(2, "eight", eightBit);
    HINSTANCE instance = resources.Instance();
    EXPECT_EQ(LoadBitmap(instance, "cut"), nullptr);
    EXPECT_EQ(LoadBitmap(instance, "compressed"), nullptr);
    EXPECT_EQ(LoadBitmap(instance, "missing"), nullptr);
    // Eight bits a pixel is no ground for refusal, so the failures above come from the damage and
    // not from the depth.
    EXPECT_NE(LoadBitmap(instance, "eight"), nullptr);
}

TEST_F(DrawingTest, TheProgramsSplashPictureLoads) {
    HBITMAP splash = LoadBitmap(CoreProgramInstance(), "MyBmp");
    ASSERT_NE(splash, nullptr);
    HDC memory = CreateCompatibleDC(dc_);
    SelectObject(memory, splash);
    EXPECT_NE(GetPixel(memory, 399, 399), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(memory, 400, 0), 0xFFFFFFFFu);  // outside: CLR_INVALID
    // The device context goes first, because a bitmap still selected in one cannot be deleted.
    DeleteDC(memory);
    DeleteObject(splash);
}

// A paint's device context draws only inside the area being painted.
TEST_F(DrawingTest, APaintsDeviceContextIsClippedToThePaintArea) {
    ShowWindow(window_, SW_SHOWNORMAL);
    // Lets the paint caused by showing the window finish, so that the rectangle invalidated next
    // is the whole paint area.
    SimRunUntilIdle();
    const RECT invalid{10, 10, 20, 20};
    InvalidateRect(window_, &invalid, FALSE);
    PAINTSTRUCT paint{};
    HDC painting = BeginPaint(window_, &paint);
    const RECT all{0, 0, 64, 48};
    // The fill asks for the whole window, yet only columns and rows 10 to 19 may turn black.
    FillRect(painting, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(window_, &paint);
    EXPECT_EQ(At(10, 10), kBlack);
    EXPECT_EQ(At(19, 19), kBlack);
    EXPECT_EQ(At(20, 19), kWhite);
    EXPECT_EQ(At(9, 10), kWhite);
    // EndPaint ends the life of this device context, so drawing through it afterwards reports
    // failure.
    EXPECT_EQ(FillRect(painting, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
}

}  // namespace
