// Stepping through small-picture libraries: the order with its wrap in each container, the
// file position between steps, short data files, and the expansion into the display bitmap.
#include "library/show_next_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/names_table.h"
#include "common/picture_records.h"
#include "platform/file_faults.h"
#include "tests/library/library_test_fixture.h"
#include "tests/support/param_name.h"

namespace {

using library_test::LibraryTest;
using library_test::RawPicture;

// LibraryTest is a fixture already, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second testing::Test base.
class SteppingTest : public LibraryTest, public testing::WithParamInterface<LibraryFormat> {};

// Each step reads its own record, framing skipped, wherever the file was left standing.
TEST_P(SteppingTest, ShowsEachPictureInTurnAndWraps) {
    const auto pictures = ThreePatternedPictures();
    const auto paths =
        WriteSmallLibrary(directory_.path(), "THREE", GetParam(), pictures, {"A", "B", "C"});
    ASSERT_EQ(OpenPictureLibrary(paths.dataPath.c_str()), 0);

    // Five steps over three pictures go once past the end, so the wrap from 2 to 0 and the step
    // after it are both seen.
    const uint16_t shown[] = {0, 1, 2, 0, 1};
    for (size_t step = 0; step < 5; ++step) {
        // Leaves the file at 1, 4, 7, 10 and 13 in turn. A step that read on from there instead of
        // seeking to its own record would return shifted bytes, and the comparison of the raw
        // picture below would fail.
        DosSeek(gLibrary.dataFile, static_cast<int32_t>(3 * step + 1), kSeekSet);
        EXPECT_EQ(ShowNextPicture(), 0);
        EXPECT_EQ(gLibrary.currentIndex, shown[step]) << "step " << step;
        // After the last picture nextIndex is 3, the picture count, and not 0: the wrap is made by
        // the step that follows, not by the one that shows the last picture.
        EXPECT_EQ(gLibrary.nextIndex, shown[step] + 1) << "step " << step;
        EXPECT_EQ(RawPicture(kSmallPictureSize), pictures[shown[step]]) << "step " << step;
    }
    EXPECT_TRUE(SimMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Containers, SteppingTest,
                         testing::Values(OldPrintShop, NewPrintShop, OldPrintMaster));

TEST_F(LibraryTest, OnePictureLibraryShowsItAtEveryStep) {
    const auto paths = WriteSmallLibrary(directory_.path(), "ONE", NewPrintShop,
                                         {PatternedSmallPicture(7)}, {"ONLY"});
    ASSERT_EQ(OpenPictureLibrary(paths.dataPath.c_str()), 0);
    for (int step = 0; step < 3; ++step) {
        ShowNextPicture();
        EXPECT_EQ(gLibrary.currentIndex, 0);
        // The next index equals the count after each step, so each later step goes through the
        // wrap and must read record 0 again.
        EXPECT_EQ(gLibrary.nextIndex, 1);
        EXPECT_EQ(RawPicture(kSmallPictureSize), PatternedSmallPicture(7));
    }
}

// With an empty names file every step starts over and shows the first record, nameless.
class NamelessTest : public LibraryTest, public testing::WithParamInterface<LibraryFormat> {};

TEST_P(NamelessTest, ShowsTheFirstRecordAtEveryStep) {
    // The data file holds two different records, so a step that counted records instead of names
    // would show the second pattern on its second turn.
    const auto paths = WriteSmallLibrary(directory_.path(), "NONAMES", GetParam(),
                                         {PatternedSmallPicture(4), PatternedSmallPicture(5)},
                                         {});
    ASSERT_EQ(OpenPictureLibrary(paths.dataPath.c_str()), 0);
    for (int step = 0; step < 3; ++step) {
        ShowNextPicture();
        EXPECT_EQ(gLibrary.currentIndex, 0);
        EXPECT_EQ(gLibrary.nextIndex, 1);
        EXPECT_EQ(RawPicture(kSmallPictureSize), PatternedSmallPicture(4)) << "step " << step;
    }
    // A picture is on show here although the library has no names; asking for the name of index 0
    // must still give an empty string.
    char name[kPictureNameSize];
    EXPECT_STREQ(PictureName(0, name), "");
}

INSTANTIATE_TEST_SUITE_P(Containers, NamelessTest,
                         testing::Values(OldPrintShop, NewPrintShop, OldPrintMaster));

// A picture the data file does not hold is white, never the previous picture again.
TEST_F(LibraryTest, PicturesMissingFromTheDataFileAreWhite) {
    const auto pictures = ThreePatternedPictures();
    // Four names over two records: indexes 2 and 3 are valid to step to but lie past the end of
    // the data.
    const auto paths = WriteSmallLibrary(directory_.path(), "SHORT", OldPrintShop,
                                         {pictures[0], pictures[1]}, {"A", "B", "C", "D"});
    ASSERT_EQ(OpenPictureLibrary(paths.dataPath.c_str()), 0);
    // The first two steps leave a patterned picture in the raw and display buffers, so stale
    // contents would be noticed once the missing ones are shown.
    ShowNextPicture();
    ShowNextPicture();
    for (uint16_t missing = 2; missing < 4; ++missing) {
        ShowNextPicture();
        EXPECT_EQ(gLibrary.currentIndex, missing);
        EXPECT_EQ(RawPicture(kSmallPictureSize), SmallPicture()) << missing;
        // The expanded bitmap is checked as well as the raw bytes: zero is white in both, and
        // clearing only the raw picture would leave the old one in the display bits.
        EXPECT_EQ(Bytes(gDisplayBits, gDisplayBits + kSmallDisplayImageSize),
                  Bytes(kSmallDisplayImageSize, 0))
            << missing;
    }
    // Missing records do not end the library: the fifth step wraps as usual and reads real data
    // again.
    ShowNextPicture();
    EXPECT_EQ(gLibrary.currentIndex, 0);
    EXPECT_EQ(RawPicture(kSmallPictureSize), pictures[0]);
}

TEST_F(LibraryTest, TruncatedLastRecordKeepsWhatArrivedAndIsWhiteBeyond) {
    const auto pictures = ThreePatternedPictures();
    // Two whole records of 577 bytes, the 4 bytes ahead of the third picture's rows and 300 bytes
    // of those rows make 1458 bytes.
    const Bytes data = Truncated(DataFileBytes(OldPrintMaster, pictures), 2 * 577 + 4 + 300);
    const auto paths = WriteSmallLibraryFiles(directory_.path(), "CUT", OldPrintMaster, data,
                                              NamesFileBytes({"A", "B", "C"}));
    ASSERT_EQ(OpenPictureLibrary(paths.dataPath.c_str()), 0);
    for (int step = 0; step < 3; ++step) {
        ShowNextPicture();
    }
    EXPECT_EQ(RawPicture(kSmallPictureSize),
              Concatenated({Truncated(pictures[2], 300), Bytes(kSmallPictureSize - 300, 0)}));
}

// A read or seek that fails ends the library with a message naming the data file; one the
// host cuts short is carried on, so the picture is still its own.
struct FaultCase {
    const char* name;
    LibraryFormat format;
    FileOp op;
    FaultKind kind;
};

class StepFaultTest : public LibraryTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(StepFaultTest, FailsWithAMessageOrShowsTheRightPicture) {
    const FaultCase& c = GetParam();
    // These must equal what the animals library holds, since the shortened-read cases compare the
    // pictures shown against them.
    const auto pictures = ThreePatternedPictures();
    const auto paths = WriteAnimalsLibrary(directory_.path(), c.format);
    Load(paths.dataPath);
    // Drops the calls logged while loading, so that the log checked later begins with the step
    // under test.
    SimTakeCallLog();
    // Set only after Load, which already shows picture 0, so the fault meets the first such call
    // of the step to picture 1.
    InjectFileFault(c.op, 1, c.kind);
    ShowNextPicture();

    if (c.op == FileOp::Read && c.kind == FaultKind::Shorten) {
        EXPECT_TRUE(SimMessageBoxes().empty());
        EXPECT_EQ(gLibrary.currentIndex, 1);
        EXPECT_EQ(RawPicture(kSmallPictureSize), pictures[1]);
        // The fault hits one read only; a further step shows that the carried-on read left nothing
        // behind to upset the next picture.
        ShowNextPicture();
        EXPECT_EQ(RawPicture(kSmallPictureSize), pictures[2]);
        return;
    }
    ExpectClosedAfterRepaintWith("Error! Unable to read " + paths.dataPath + ".");
    EXPECT_EQ(gLibrary.loaded, 0);
    EXPECT_EQ(CoreWindowText(gMainWindow), kDefaultCaption);
}

// The failing seek of NewPrintShop is not among these cases; the wrap test below covers it.
INSTANTIATE_TEST_SUITE_P(
    Containers, StepFaultTest,
    testing::Values(FaultCase{"dat_read_fails", OldPrintShop, FileOp::Read, FaultKind::Fail},
                    FaultCase{"pog_read_fails", NewPrintShop, FileOp::Read, FaultKind::Fail},
                    FaultCase{"shp_read_fails", OldPrintMaster, FileOp::Read, FaultKind::Fail},
                    FaultCase{"dat_seek_fails", OldPrintShop, FileOp::Seek, FaultKind::Fail},
                    FaultCase{"shp_seek_fails", OldPrintMaster, FileOp::Seek, FaultKind::Fail},
                    FaultCase{"pog_read_cut_short", NewPrintShop, FileOp::Read,
                              FaultKind::Shorten},
                    FaultCase{"shp_read_cut_short", OldPrintMaster, FileOp::Read,
                              FaultKind::Shorten}),
    ParamName());

// The wrap reads picture 0 from its own offset too: a failed seek there is no white picture.
TEST_F(LibraryTest, FailedSeekAtTheWrapEndsTheLibrary) {
    const auto paths = WriteAnimalsLibrary(directory_.path(), NewPrintShop);
    Load(paths.dataPath);
    // Load shows picture 0 and these two steps show 1 and 2, so the step after the fault is set is
    // the one that wraps.
    ShowNextPicture();
    ShowNextPicture();
    SimTakeCallLog();
    InjectFileFault(FileOp::Seek, 1, FaultKind::Fail);
    ShowNextPicture();
    ExpectClosedAfterRepaintWith("Error! Unable to read " + paths.dataPath + ".");
}

// A line of a display bitmap, counted from the bottom as it is stored.
const BYTE* DisplayLine(const Bytes& display, uint32_t line) {
    return display.data() + line * kSmallDisplayStride;
}

// One stored byte holds eight pixels, which double to sixteen and so fill two display bytes.
struct ExpansionCase {
    BYTE firstByte;
    BYTE displayByte0;
    BYTE displayByte1;
};

class ExpansionTest : public testing::TestWithParam<ExpansionCase> {};

TEST_P(ExpansionTest, DoublesTheFirstStoredByteIntoTheTopTwoLines) {
    const ExpansionCase& c = GetParam();
    Bytes raw = SmallPicture();
    raw[0] = c.firstByte;
    // The filler is neither white nor an expected value, so an image byte the expansion fails to
    // write shows up in the comparison.
    Bytes display(kDisplayBitsSize, 0xEE);
    ExpandSmallPicture(raw.data(), display.data());

    Bytes expected(kSmallDisplayImageSize, 0);
    // The 52 stored rows become 104 lines kept bottom first, so the top row lands in the last two,
    // 103 and 102.
    for (uint32_t line : {103u, 102u}) {
        expected[line * kSmallDisplayStride] = c.displayByte0;
        expected[line * kSmallDisplayStride + 1] = c.displayByte1;
    }
    EXPECT_EQ(Bytes(display.begin(), display.begin() + kSmallDisplayImageSize), expected);
}

// Each bit is written twice, highest first: 0x80 sets only the leftmost pixel and gives 11000000,
// 0xC0; 0xA5 is 1010 0101 and gives 11001100 and 00110011, 0xCC and 0x33.
INSTANTIATE_TEST_SUITE_P(StoredBytes, ExpansionTest,
                         testing::Values(ExpansionCase{0x80, 0xC0, 0x00},
                                         ExpansionCase{0x0F, 0x00, 0xFF},
                                         ExpansionCase{0xA5, 0xCC, 0x33}));

// The highest bit of a byte is its leftmost pixel: x = 10 is byte 1 shifted right by 5.
bool PixelSet(const BYTE* row, uint32_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

TEST(ExpandSmallPicture, EveryStoredPixelBecomesATwoByTwoBlock) {
    const Bytes raw = PatternedSmallPicture(9);
    // Starts all set, so white pixels and the padding bytes pass only if the expansion really
    // writes zeros there.
    Bytes display(kDisplayBitsSize, 0xFF);
    ExpandSmallPicture(raw.data(), display.data());

    for (uint32_t y = 0; y < kSmallPictureHeight; ++y) {
        const BYTE* stored = raw.data() + y * kSmallPictureRowBytes;
        for (uint32_t lineNumber : {103 - 2 * y, 102 - 2 * y}) {
            const BYTE* line = DisplayLine(display, lineNumber);
            for (uint32_t x = 0; x < kSmallPictureWidth; ++x) {
                ASSERT_EQ(PixelSet(line, 2 * x), PixelSet(stored, x)) << x << "," << y;
                ASSERT_EQ(PixelSet(line, 2 * x + 1), PixelSet(stored, x)) << x << "," << y;
            }
            EXPECT_EQ(line[22], 0) << lineNumber;  // padding stays white
            EXPECT_EQ(line[23], 0) << lineNumber;
        }
    }
}

}  // namespace
