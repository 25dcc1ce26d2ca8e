// The MYFONT resource: 256 code page 437 glyphs of 16 rows, as the contact sheet and the
// desktop's text output read them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/windows.h"
#include "tests/support/resource_bytes.h"

namespace {

constexpr size_t kGlyphRows = 16;
constexpr size_t kFontSize = 256 * kGlyphRows;

class FontResource : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<std::vector<uint8_t>> bytes = ReadProgramResource("MYFONT", RT_RCDATA);
        ASSERT_TRUE(bytes.has_value());
        font = *bytes;
        ASSERT_EQ(font.size(), kFontSize);
    }
    uint8_t Row(unsigned code, size_t row) const { return font[code * kGlyphRows + row]; }
    bool HasInk(unsigned code) const {
        for (size_t row = 0; row < kGlyphRows; ++row) {
            if (Row(code, row) != 0) return true;
        }
        return false;
    }
    std::vector<uint8_t> font;
};

bool IsBlankCode(unsigned code) {
    return code == 0 || code == 10 || code == 13 || code == 32 || code == 255;
}

TEST_F(FontResource, OnlyTheBlankCodesAreBlank) {
    for (unsigned code = 0; code < 256; ++code) {
        EXPECT_EQ(HasInk(code), !IsBlankCode(code)) << "glyph " << code;
    }
}

// Q's tail reaches below the base line; every other plain capital stands in rows 2 to 11.
TEST_F(FontResource, PlainCapitalsKeepToRowsTwoToEleven) {
    for (unsigned code = 'A'; code <= 'Z'; ++code) {
        if (code == 'Q') continue;
        for (size_t row : {0u, 1u, 12u, 13u, 14u, 15u}) {
            EXPECT_EQ(Row(code, row), 0) << char(code) << " row " << row;
        }
    }
}

// Glyphs that only code page 437 puts at these codes: a wrong code page shows here.
TEST_F(FontResource, BoxDrawingAndBlocksSitAtTheirCodePage437Codes) {
    for (size_t row = 0; row < kGlyphRows; ++row) {
        EXPECT_EQ(Row(219, row), 0xFF) << "full block, row " << row;
        EXPECT_EQ(Row(179, row), Row(179, 0)) << "vertical line, row " << row;
    }
    EXPECT_NE(Row(179, 0), 0);
    int fullRows = 0;
    for (size_t row = 0; row < kGlyphRows; ++row) {
        if (Row(196, row) == 0xFF) ++fullRows;
        else EXPECT_EQ(Row(196, row), 0) << "horizontal line, row " << row;
    }
    EXPECT_GE(fullRows, 1);
}

}  // namespace
