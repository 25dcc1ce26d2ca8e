// The icon "MyIcon" and the splash picture "MyBmp": their headers say what the window
// class, the text entry dialog and the splash painting expect to decode.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/buffers.h"
#include "platform/windows.h"
#include "tests/support/resource_bytes.h"

namespace {

constexpr size_t kPaletteEntries = 16;
constexpr size_t kPaletteSize = kPaletteEntries * 4;

// The 16 colours of the standard VGA palette as Windows orders them, as 0x00RRGGBB.
constexpr uint32_t kStandardPalette[kPaletteEntries] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// .ico layout: a 6-byte directory header, then 16 bytes per image.
constexpr size_t kIconCountOffset = 4;
constexpr size_t kIconEntryOffset = 6;
constexpr size_t kIconEntryColourCount = 2;
constexpr size_t kIconEntryBitCount = 6;
constexpr size_t kIconEntryImageSize = 8;
constexpr size_t kIconEntryImageOffset = 12;

void ExpectInfoHeader(const uint8_t* header, int32_t width, int32_t height) {
    namespace field = bitmap_header;
    EXPECT_EQ(ReadLe32(header + field::kSize), field::kInfoHeaderSize);
    EXPECT_EQ(static_cast<int32_t>(ReadLe32(header + field::kWidth)), width);
    EXPECT_EQ(static_cast<int32_t>(ReadLe32(header + field::kHeight)), height);
    EXPECT_EQ(ReadLe16(header + field::kPlanes), 1);
    EXPECT_EQ(ReadLe16(header + field::kBitCount), 4);
    EXPECT_EQ(ReadLe32(header + field::kCompression), 0u);
}

void ExpectStandardPalette(const uint8_t* palette) {
    for (size_t i = 0; i < kPaletteEntries; ++i) {
        const uint8_t* entry = palette + 4 * i;
        const uint32_t rgb = (uint32_t{entry[2]} << 16) | (uint32_t{entry[1]} << 8) | entry[0];
        EXPECT_EQ(rgb, kStandardPalette[i]) << "palette entry " << i;
    }
}

TEST(SplashResource, IsA400By400FourBitDibWithTheStandardPalette) {
    std::optional<std::vector<uint8_t>> dib = ReadProgramResource("MyBmp", RT_BITMAP);
    ASSERT_TRUE(dib.has_value());
    constexpr size_t kRowBytes = 400 / 2;
    ASSERT_EQ(dib->size(), bitmap_header::kInfoHeaderSize + kPaletteSize + kRowBytes * 400);
    ExpectInfoHeader(dib->data(), 400, 400);
    ExpectStandardPalette(dib->data() + bitmap_header::kInfoHeaderSize);
}

TEST(IconResource, HoldsOne32By32SixteenColourImage) {
    std::optional<std::vector<uint8_t>> icon = ReadProgramResource("MyIcon", RT_GROUP_ICON);
    ASSERT_TRUE(icon.has_value());
    ASSERT_GE(icon->size(), kIconEntryOffset + 16);
    const uint8_t* file = icon->data();
    EXPECT_EQ(ReadLe16(file + kIconCountOffset), 1);
    const uint8_t* entry = file + kIconEntryOffset;
    EXPECT_EQ(entry[0], 32);
    EXPECT_EQ(entry[1], 32);
    EXPECT_EQ(entry[kIconEntryColourCount], 16);
    EXPECT_EQ(ReadLe16(entry + kIconEntryBitCount), 4);

    // The image: header, palette, 4-bit colour rows, then the 1-bit mask rows.
    const uint32_t imageOffset = ReadLe32(entry + kIconEntryImageOffset);
    const uint32_t imageSize = ReadLe32(entry + kIconEntryImageSize);
    ASSERT_EQ(imageOffset + imageSize, icon->size());
    ASSERT_EQ(imageSize, bitmap_header::kInfoHeaderSize + kPaletteSize + 32 * 16 + 32 * 4);
    ExpectInfoHeader(file + imageOffset, 32, 64);  // the height counts colours and mask
    ExpectStandardPalette(file + imageOffset + bitmap_header::kInfoHeaderSize);
}

}  // namespace
