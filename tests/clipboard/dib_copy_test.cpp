// The block a copy builds, byte for byte: the pair packing, the geometry of each command,
// and the header and rows built from a small picture and from a PrintPartner picture.
#include "clipboard/dib_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/buffers.h"
#include "common/commands.h"
#include "common/library_state.h"
#include "tests/support/clipboard_pictures.h"

namespace {

// Two source bytes hold sixteen pixels, leftmost in the highest bit; they pack into one byte, the
// left byte filling its upper four bits and the right byte its lower four. A set bit is black, so
// packing a pair is an OR of its two bits.
TEST(PackPixelPair, MakesEachPixelBlackWhenEitherOfItsPairIs) {
    struct Case {
        BYTE left, right, packed;
    };
    // In the third case 0x3C is the pairs 00 11 11 00, which give 0110, and 0x0F is 00 00 11 11,
    // which gives 0011: together 0x63. The first case has only one black pixel in each pair
    // concerned, so an AND would fail there.
    const Case cases[] = {
        {0x40, 0x01, 0x81}, {0xC0, 0x00, 0x80}, {0x3C, 0x0F, 0x63},
        {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x00, 0x80, 0x08},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackPixelPair(c.left, c.right), c.packed)
            << std::hex << int{c.left} << " " << int{c.right};
    }
}

// The divisors depend on format as well as command: the three small formats are shown doubled both
// ways, PrintPartner only in height, so a thin copy of the latter divides nothing.
TEST(PlanCopy, HalvesOnlyWhatTheDisplayDoubled) {
    struct Case {
        WPARAM command;
        LibraryFormat format;
        int16_t width, height;
        uint16_t horizontal, vertical;
        uint32_t sourceStride, copyStride, blockSize;
    };
    // Strides are whole 32-bit words: 176 pixels take 24 bytes, 88 take 12, and 80 take 12 as
    // well. The block is 48 bytes of header and colours plus stride times copied rows, so the
    // small copy of 176 x 104 is 48 + 12 * 52 = 672.
    const Case cases[] = {
        {kCommandCopy, OldPrintShop, 176, 104, 1, 1, 24, 24, 2544},
        {kCommandThinCopy, OldPrintShop, 176, 104, 2, 1, 24, 12, 1296},
        {kCommandSmallCopy, OldPrintShop, 176, 104, 2, 2, 24, 12, 672},
        {kCommandThinCopy, NewPrintShop, 176, 104, 2, 1, 24, 12, 1296},
        {kCommandSmallCopy, NewPrintShop, 176, 104, 2, 2, 24, 12, 672},
        {kCommandThinCopy, OldPrintMaster, 176, 104, 2, 1, 24, 12, 1296},
        {kCommandSmallCopy, OldPrintMaster, 176, 104, 2, 2, 24, 12, 672},
        {kCommandCopy, PrintPartner, 80, 100, 1, 1, 12, 12, 1248},
        {kCommandThinCopy, PrintPartner, 80, 100, 1, 1, 12, 12, 1248},
        {kCommandSmallCopy, PrintPartner, 80, 100, 1, 2, 12, 12, 648},
        // Pictures without area.
        {kCommandSmallCopy, PrintPartner, 0, 100, 1, 2, 0, 0, 48},
        {kCommandSmallCopy, PrintPartner, 80, 0, 1, 2, 12, 12, 48},
    };
    for (const Case& c : cases) {
        const CopyGeometry geometry = PlanCopy(c.command, c.format, c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.command << " format " << c.format << " "
                                        << c.width << "x" << c.height);
        EXPECT_EQ(geometry.horizontalDivisor, c.horizontal);
        EXPECT_EQ(geometry.verticalDivisor, c.vertical);
        EXPECT_EQ(geometry.sourceStride, c.sourceStride);
        EXPECT_EQ(geometry.copyStride, c.copyStride);
        EXPECT_EQ(geometry.blockSize, c.blockSize);
    }
}

// The display buffers as the start-up allocates them, with one picture on show.
class CopyBlockTest : public testing::Test {
protected:
    // A fatal failure here skips the test body, which would otherwise use missing buffers;
    // TearDown still runs.
    void SetUp() override { ASSERT_EQ(AllocateBuffers(), 1); }
    void TearDown() override {
        FreeBuffers();
        // The library state is global, so the picture one test shows would otherwise carry over
        // into the next.
        gLibrary = LibraryState{};
    }

    // Every header byte but the width, height and image size is the display header's.
    void ExpectHeader(const std::vector<BYTE>& block, int32_t width, int32_t height,
                      uint32_t imageSize) const {
        ASSERT_GE(block.size(), kBitmapHeaderSize);
        EXPECT_EQ(static_cast<int32_t>(ReadLe32(&block[bitmap_header::kWidth])), width);
        EXPECT_EQ(static_cast<int32_t>(ReadLe32(&block[bitmap_header::kHeight])), height);
        EXPECT_EQ(ReadLe32(&block[bitmap_header::kSizeImage]), imageSize);
        // The expected header starts from the live display header and has only its geometry
        // replaced, so a difference in any other field fails the comparison.
        std::vector<BYTE> expected(gDisplayHeader, gDisplayHeader + kBitmapHeaderSize);
        SetDisplayHeaderGeometry(expected.data(), width, height, imageSize);
        EXPECT_EQ(std::vector<BYTE>(block.begin(), block.begin() + kBitmapHeaderSize),
                  expected);
    }

    // Rows count from the start of the pixels, so row 0 is the bottom of the picture. There is no
    // bounds check: callers assert the block's size first.
    static std::vector<BYTE> Row(const std::vector<BYTE>& block, uint32_t stride,
                                 uint32_t row) {
        const auto start = block.begin() + kBitmapHeaderSize + row * stride;
        return std::vector<BYTE>(start, start + stride);
    }
};

// Stored row `row` of the record as a copy row of 12 bytes: 11 of pixels, one zero.
std::vector<BYTE> StoredRowPadded(const std::vector<BYTE>& record, size_t row) {
    // A stored row is 88 pixels in 11 bytes, and the zero byte brings it to the 12 that a copy row
    // takes.
    std::vector<BYTE> padded(record.begin() + row * kSmallPictureRowBytes,
                             record.begin() + (row + 1) * kSmallPictureRowBytes);
    padded.push_back(0);
    return padded;
}

TEST_F(CopyBlockTest, CopyOfSmallPictureIsTheDisplayBitmap) {
    ShowSmallPicture(OldPrintShop, PatternedSmallPicture());
    const std::vector<BYTE> block = BuildCopyOfDisplay(kCommandCopy);
    ASSERT_EQ(block.size(), 2544u);
    ExpectHeader(block, 176, 104, 2496);
    // The plain copy divides nothing, so its 24 * 104 = 2496 bytes of pixels must equal the
    // display's own, padding included.
    EXPECT_EQ(0, std::memcmp(block.data() + kBitmapHeaderSize, gDisplayBits, 2496));
}

TEST_F(CopyBlockTest, HalvedWidthCopiesOfSmallPictureGiveBackTheStoredRows) {
    const std::vector<BYTE> record = PatternedSmallPicture();
    ShowSmallPicture(NewPrintShop, record);

    const std::vector<BYTE> thin = BuildCopyOfDisplay(kCommandThinCopy);
    ASSERT_EQ(thin.size(), 1296u);
    ExpectHeader(thin, 88, 104, 1248);
    // Stored rows run top down and copy rows bottom up, hence the reversed index. Each stored row
    // was doubled on the display and a thin copy keeps both lines: for i = 0, copy rows 0 and 1
    // are both stored row 51.
    for (uint32_t i = 0; i < kSmallPictureHeight; ++i) {
        const std::vector<BYTE> stored = StoredRowPadded(record, kSmallPictureHeight - 1 - i);
        EXPECT_EQ(Row(thin, 12, 2 * i), stored) << "row " << 2 * i;
        EXPECT_EQ(Row(thin, 12, 2 * i + 1), stored) << "row " << 2 * i + 1;
    }

    const std::vector<BYTE> small = BuildCopyOfDisplay(kCommandSmallCopy);
    ASSERT_EQ(small.size(), 672u);
    ExpectHeader(small, 88, 52, 624);
    // With the height halved too, one copy row is left for each stored row, and the copy is the
    // stored picture turned bottom row first.
    for (uint32_t i = 0; i < kSmallPictureHeight; ++i) {
        EXPECT_EQ(Row(small, 12, i), StoredRowPadded(record, kSmallPictureHeight - 1 - i))
            << "row " << i;
    }
}

TEST_F(CopyBlockTest, PartnerPictureIsHalvedInHeightOnly) {
    // Fifty lines of 10 bytes are shown as 80 x 100 pixels, each line twice.
    ShowPartnerLines(50, 10);

    const std::vector<BYTE> copy = BuildCopyOfDisplay(kCommandCopy);
    ASSERT_EQ(copy.size(), 1248u);
    ExpectHeader(copy, 80, 100, 1200);
    EXPECT_EQ(0, std::memcmp(copy.data() + kBitmapHeaderSize, gDisplayBits, 1200));
    // The width was never doubled, so the thin copy has nothing to halve and must match the plain
    // one, header included.
    EXPECT_EQ(BuildCopyOfDisplay(kCommandThinCopy), copy);

    const std::vector<BYTE> small = BuildCopyOfDisplay(kCommandSmallCopy);
    ASSERT_EQ(small.size(), 648u);
    ExpectHeader(small, 80, 50, 600);
    for (uint32_t row = 0; row < 50; ++row) {
        // Of the two display rows made from one line, the comparison takes the even one: small row
        // 3 is checked against plain row 6.
        EXPECT_EQ(Row(small, 12, row), Row(copy, 12, 2 * row)) << "row " << row;
    }
}

}  // namespace
