// The bitmap-font renderer: where each glyph row lands below the anchor, how the position
// moves, the stop characters, glyph bytes replacing what was there, and that nothing is
// ever written outside the band, however long the line or wherever its anchor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/program.h"
#include "core/render_font_text.h"
#include "platform/windows.h"
#include "tests/support/contact_sheets.h"
#include "tests/support/param_name.h"
#include "tests/support/resource_bytes.h"

namespace {

// Bytes in a band row. The tests write positions as row * kStride + column, so 2643 is row 20,
// column 3.
constexpr uint32_t kStride = 132;
constexpr uint32_t kRows = 72;
constexpr size_t kBandSize = kStride * kRows;
// Two full rows on each side, so a glyph row that lands one row outside the band still falls on
// memory the test owns and can check.
constexpr size_t kGuard = 2 * kStride;
constexpr uint8_t kUntouched = 0x3C;  // neither white, black nor a glyph byte of interest
constexpr uint8_t kGuardByte = 0x5A;

// A band with guard bytes either side of it, filled with kUntouched.
class RenderFontTextTest : public testing::Test {
protected:
    // Lays out one block as guard, band, guard: 264 + 9504 + 264 bytes. Keeping them contiguous is
    // what lets GuardsWhole see a write that runs past either end of the band.
    void SetUp() override {
        font_ = PatternedFont();
        memory_.assign(kGuard, kGuardByte);
        memory_.insert(memory_.end(), kBandSize, kUntouched);
        memory_.insert(memory_.end(), kGuard, kGuardByte);
    }

    BYTE* Band() { return memory_.data() + kGuard; }
    uint8_t At(uint32_t row, uint32_t column) { return Band()[row * kStride + column]; }
    // A glyph is 16 consecutive bytes, one for each row from the top, so 'A' (65) starts at byte
    // 1040. The cast keeps codes above 127 from giving a negative index.
    uint8_t Glyph(char c, uint32_t row) const {
        return font_[static_cast<uint8_t>(c) * 16 + row];
    }
    int32_t Draw(const char* text, int32_t position) {
        // An empty vector's data() need not be null, so a missing font is passed as an explicit
        // null. The call moves position itself, and Draw returns the moved value.
        RenderFontText(font_.empty() ? nullptr : font_.data(), text, Band(), kBandSize, position, kStride);
        return position;
    }
    // Every byte of the band other than those at (row, column) in drawn is kUntouched.
    bool OnlyTouched(const std::vector<std::pair<uint32_t, uint32_t>>& drawn) {
        // Works on a copy, resetting the expected cells to kUntouched, so the band itself stays as
        // drawn. Whatever still differs was written outside the list.
        std::vector<uint8_t> band(Band(), Band() + kBandSize);
        for (const auto& [row, column] : drawn) band[row * kStride + column] = kUntouched;
        return std::all_of(band.begin(), band.end(), [](uint8_t b) { return b == kUntouched; });
    }
    bool GuardsWhole() const {
        return std::all_of(memory_.begin(), memory_.begin() + kGuard,
                           [](uint8_t b) { return b == kGuardByte; }) &&
               std::all_of(memory_.end() - kGuard, memory_.end(),
                           [](uint8_t b) { return b == kGuardByte; });
    }

    Bytes font_;
    std::vector<uint8_t> memory_;
};

// Row numbers grow upwards: glyph row 0 lands in row 18 and glyph row 15 in row 3. The returned
// position is 18 rows lower in the same column: 2643 - 18 * 132 = 267.
TEST_F(RenderFontTextTest, DrawsGlyphRowsDownwardsFromTwoRowsBelowTheAnchor) {
    // Row 20, byte column 3.
    EXPECT_EQ(Draw("AB", 2643), 267);
    std::vector<std::pair<uint32_t, uint32_t>> drawn;
    for (uint32_t r = 0; r < 16; ++r) {
        EXPECT_EQ(At(18 - r, 3), Glyph('A', r)) << "glyph row " << r;
        EXPECT_EQ(At(18 - r, 4), Glyph('B', r)) << "glyph row " << r;
        drawn.push_back({18 - r, 3});
        drawn.push_back({18 - r, 4});
    }
    EXPECT_TRUE(OnlyTouched(drawn));
}

// X is anchored at row 60 and fills rows 58 to 43. Y is then anchored at row 42 and starts at row
// 40, which leaves rows 42 and 41 free.
TEST_F(RenderFontTextTest, StacksLinesEighteenRowsApart) {
    const int32_t first = 60 * kStride + 10;
    const int32_t second = Draw("X", first);
    EXPECT_EQ(Draw("Y", second), first - 36 * static_cast<int32_t>(kStride));
    // The second line's first glyph row is 20 rows below the first anchor; the two rows
    // between the lines stay as they were.
    EXPECT_EQ(At(40, 10), Glyph('Y', 0));
    EXPECT_EQ(At(43, 10), Glyph('X', 15));
    EXPECT_EQ(At(42, 10), kUntouched);
    EXPECT_EQ(At(41, 10), kUntouched);
}

struct StopCase {
    const char* name;
    std::string text;
    size_t drawn;  // characters drawn
};

// An empty text draws nothing yet must still move the position, just like a text that begins with
// a stop character.
const StopCase kStopCases[] = {
    {"carriage_return_mid_line", "A\rB", 1},
    {"line_feed_mid_line", "A\nB", 1},
    {"ctrl_z_mid_line", std::string("A\x1A") + "B", 1},
    {"empty", "", 0},
    {"stop_first", "\rAB", 0},
};

class StopCharacterTest : public RenderFontTextTest,
                          public testing::WithParamInterface<StopCase> {};

TEST_P(StopCharacterTest, DrawsUpToTheFirstAndStillMovesALineDown) {
    const StopCase& c = GetParam();
    const int32_t anchor = 40 * kStride + 6;
    EXPECT_EQ(Draw(c.text.c_str(), anchor), anchor - 18 * static_cast<int32_t>(kStride));
    std::vector<std::pair<uint32_t, uint32_t>> drawn;
    for (uint32_t r = 0; r < 16; ++r) {
        for (size_t j = 0; j < c.drawn; ++j) {
            EXPECT_EQ(At(38 - r, 6 + j), Glyph(c.text[j], r));
            drawn.push_back({38 - r, static_cast<uint32_t>(6 + j)});
        }
    }
    EXPECT_TRUE(OnlyTouched(drawn));
}

INSTANTIATE_TEST_SUITE_P(Texts, StopCharacterTest, testing::ValuesIn(kStopCases), ParamName());

// Code 0xC4 is 196, but -60 as a signed char, which would read 960 bytes before the font instead
// of 3136 bytes into it.
TEST_F(RenderFontTextTest, ChoosesTheGlyphByTheUnsignedCode) {
    Draw("\xC4", 30 * kStride);
    for (uint32_t r = 0; r < 16; ++r) EXPECT_EQ(At(28 - r, 0), font_[196 * 16 + r]);
}

TEST_F(RenderFontTextTest, SpaceOfTheProgramsFontTurnsItsCellWhiteOverBlack) {
    const std::optional<Bytes> myFont = ReadProgramResource("MYFONT", RT_RCDATA);
    ASSERT_TRUE(myFont.has_value());
    // The renderer receives only a pointer to the font, with no length, so the size is checked
    // before drawing.
    ASSERT_EQ(myFont->size(), kFontSize);
    font_ = *myFont;
    // Starting from all ones shows that glyph bytes overwrite the band: if they were merged with
    // OR, a space would leave its cell black.
    std::memset(Band(), 0xFF, kBandSize);
    Draw(" ", 20 * kStride + 2);
    for (uint32_t row = 0; row < kRows; ++row) {
        for (uint32_t column = 0; column < kStride; ++column) {
            const bool inCell = column == 2 && row <= 18 && row >= 3;
            EXPECT_EQ(At(row, column), inCell ? 0x00 : 0xFF) << row << ", " << column;
        }
    }
}

// From column 4 only 128 of the 200 characters fit. Uncut, the rest would continue at column 0 of
// the row above, where OnlyTouched would find them.
TEST_F(RenderFontTextTest, CutsALineAtTheEndOfItsRow) {
    const std::string text(200, 'W');
    Draw(text.c_str(), 71 * kStride + 4);
    std::vector<std::pair<uint32_t, uint32_t>> drawn;
    for (uint32_t r = 0; r < 16; ++r) {
        for (uint32_t column = 4; column < kStride; ++column) {
            EXPECT_EQ(At(69 - r, column), Glyph('W', r));
            drawn.push_back({69 - r, column});
        }
    }
    EXPECT_TRUE(OnlyTouched(drawn));
    EXPECT_TRUE(GuardsWhole());
}

struct EdgeCase {
    const char* name;
    int32_t anchorRow;
    // Both ends are inclusive, so a first row greater than the last, as in 1 and 0, means that no
    // row is drawn.
    uint32_t firstRow, lastRow;  // band rows drawn, lowest first
};

const EdgeCase kEdgeCases[] = {
    {"near_the_bottom", 5, 0, 3},        // glyph rows 4 to 15 would fall below the band
    {"above_the_top", 80, 63, 71},       // glyph rows 0 to 6 would fall above it
    {"below_the_band", -3, 1, 0},        // nothing at all
};

class BandEdgeTest : public RenderFontTextTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(BandEdgeTest, DrawsOnlyTheRowsInsideTheBand) {
    const EdgeCase& c = GetParam();
    // One character for each byte column, so every band row that is reached is filled from edge to
    // edge.
    const std::string text(kStride, 'M');
    Draw(text.c_str(), c.anchorRow * static_cast<int32_t>(kStride));
    std::vector<std::pair<uint32_t, uint32_t>> drawn;
    for (uint32_t row = c.firstRow; row <= c.lastRow; ++row) {
        // Inverts the placement rule, band row = anchor row - 2 - glyph row. With anchor row 80,
        // band row 71 holds glyph row 7 and band row 63 holds glyph row 15.
        const uint32_t glyphRow = static_cast<uint32_t>(c.anchorRow - 2) - row;
        for (uint32_t column = 0; column < kStride; ++column) {
            EXPECT_EQ(At(row, column), Glyph('M', glyphRow));
            drawn.push_back({row, column});
        }
    }
    EXPECT_TRUE(OnlyTouched(drawn));
    EXPECT_TRUE(GuardsWhole());
}

INSTANTIATE_TEST_SUITE_P(Anchors, BandEdgeTest, testing::ValuesIn(kEdgeCases), ParamName());

// The position must end at 267, exactly as with a font, so later lines keep their places.
TEST_F(RenderFontTextTest, WithoutTheFontDrawsNothingButMovesOn) {
    font_.clear();
    EXPECT_EQ(Draw("AB", 2643), 267);
    EXPECT_TRUE(OnlyTouched({}));
}

}  // namespace
