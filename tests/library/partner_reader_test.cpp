// Reading PrintPartner .GPH files: the signature and preamble, each picture's geometry and
// name, starting over after the last picture, and the pictures that close the library.
#include "library/partner_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/partner_on_show.h"
#include "platform/file_faults.h"
#include "tests/library/library_test_fixture.h"
#include "tests/support/param_name.h"

namespace {

using library_test::LibraryTest;

// Open fills the display bitmap with this value, so a byte that still holds it after a step was
// left alone by the reader.
constexpr BYTE kUntouched = 0xEE;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The byte written after each preamble; the stream stands on it once the preamble is read.
constexpr int kAfterPreamble = 0x42;

// One file start and the outcome expected of it; kStreamEof in next stands for a refusal, not for
// a byte to be read.
struct PreambleCase {
    Bytes preamble;
    int next;  // the byte the stream then stands on, or kStreamEof when refused
};

const std::vector<PreambleCase>& PreambleCases() {
    static const std::vector<PreambleCase> cases = {
        {Text("PrintPartner\x1A"), kAfterPreamble},  // the first header at offset 13
        {Text("PRINTPARTNER\x1A"), kAfterPreamble},
        {Text("printpartner v2\r\n\x1A"), kAfterPreamble},
        {Text("PrintPartner ab\x1A" "cd\x1A"), 'c'},  // the first 0x1A ends it
        {Text("PrintPartnes\x1A"), kStreamEof},
        {Text("PrintPartne\x1A"), kStreamEof},
        {Text("Print"), kStreamEof},
        {Text("PrintPartner no end"), kStreamEof},
    };
    return cases;
}

// Each case overwrites the same file with its preamble and the 0x42 byte. In the case with two
// 0x1A bytes the stream must stop on 'c', which shows that the skip ends at the first one. The
// case without any 0x1A runs on past the 0x42 to the end of the file and is refused.
TEST(ReadPartnerPreamble, ChecksTheSignatureAndSkipsToThe1AByte) {
    TempDirectory directory;
    for (const PreambleCase& c : PreambleCases()) {
        SCOPED_TRACE(std::string(c.preamble.begin(), c.preamble.end()));
        const std::string path = directory.File("P.GPH");
        WriteFileBytes(path, Concatenated({c.preamble, Bytes{kAfterPreamble}}));
        DosStream* stream = StreamOpen(path.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(ReadPartnerPreamble(stream), c.next == kStreamEof ? 0 : 1);
        // After a refusal only the return value is checked; where the stream then stands is left
        // open.
        if (c.next != kStreamEof) {
            EXPECT_EQ(StreamGetc(stream), c.next);
        }
        StreamClose(stream);
    }
}

// Shared by the suites below: Open writes and opens a library, Step moves through it, and
// HeaderField looks into the display bitmap's header. A test that needs to change the file or make
// its opening fail calls OpenPictureLibrary itself.
class PartnerTest : public LibraryTest {
protected:
    // The trailing bytes go into the file after the last picture. A failed ASSERT in this helper
    // returns from the helper only, so the calling test goes on even though it is marked as
    // failed.
    void Open(const std::vector<PartnerPicture>& pictures, const Bytes& trailing = {}) {
        const std::string path = WritePartnerLibrary(directory_.path(), "PICS", pictures,
                                                     DefaultPartnerPreamble(), trailing);
        ASSERT_EQ(OpenPictureLibrary(path.c_str()), 0);
        // The fill has to come after the opening: whatever the opening itself put into the bitmap
        // is wiped, and later changes can only come from reading pictures.
        std::memset(gDisplayBits, kUntouched, kDisplayBitsSize);
    }
    // The names shown by that many steps.
    std::vector<std::string> Step(int steps) {
        std::vector<std::string> names;
        // Zero steps show nothing and give an empty list; the refusal test relies on this when its
        // only picture is the refused one.
        for (int i = 0; i < steps; ++i) {
            ShowNextPicture();
            names.push_back(CurrentPartnerName());
        }
        return names;
    }
    uint32_t HeaderField(size_t offset) const { return ReadLe32(gDisplayHeader + offset); }
};

// 50 rows of 10 bytes become 10 x 8 = 80 pixels by 50 x 2 = 100 lines. A line of 10 bytes is
// padded to 12, so the image size is 12 x 100 = 1200, while the raw picture keeps its unpadded 500
// bytes.
TEST_F(PartnerTest, DoublesRowsIntoPaddedLinesAndSetsTheGeometry) {
    const PartnerPicture picture = MakePartnerPicture("WIDE", 50, 10, 6);
    Open({picture});
    ASSERT_EQ(ReadNextPartnerPicture(), 1);

    EXPECT_EQ(gLibrary.displayWidth, 80);
    EXPECT_EQ(gLibrary.displayHeight, 100);
    EXPECT_EQ(HeaderField(bitmap_header::kWidth), 80u);
    EXPECT_EQ(HeaderField(bitmap_header::kHeight), 100u);
    EXPECT_EQ(HeaderField(bitmap_header::kSizeImage), 1200u);
    EXPECT_EQ(Bytes(gRawPicture, gRawPicture + 500), picture.bitmap);

    const size_t lineLength = 12;
    for (size_t s = 0; s < 50; ++s) {
        const Bytes row(picture.bitmap.begin() + 10 * s, picture.bitmap.begin() + 10 * s + 10);
        for (size_t line : {2 * (49 - s), 2 * (49 - s) + 1}) {
            const BYTE* bits = gDisplayBits + line * lineLength;
            EXPECT_EQ(Bytes(bits, bits + 10), row) << "line " << line;
            // The two padding bytes of a line are skipped, not cleared, so they keep the fill.
            EXPECT_EQ(bits[10], kUntouched) << "line " << line;
            EXPECT_EQ(bits[11], kUntouched) << "line " << line;
        }
    }
    // The first byte past the 1200 of the image; a line too many would overwrite it.
    EXPECT_EQ(gDisplayBits[1200], kUntouched);
}

// Either dimension may be zero while the other still sets the geometry: 0 rows of 10 bytes give 80
// x 0, and 10 rows of 0 bytes give 0 x 20. Neither picture has bitmap bytes in the file, so the
// next header follows at once. NEXT coming out with its own name and bitmap shows that the reader
// consumed nothing extra.
TEST_F(PartnerTest, PicturesWithoutAreaReadNothing) {
    const PartnerPicture next = MakePartnerPicture("NEXT", 2, 1, 8);
    Open({MakePartnerPicture("NO ROWS", 0, 10, 0), MakePartnerPicture("NO COLUMNS", 10, 0, 0),
          next});

    EXPECT_EQ(Step(1), std::vector<std::string>{"NO ROWS"});
    EXPECT_EQ(gLibrary.displayWidth, 80);
    EXPECT_EQ(gLibrary.displayHeight, 0);
    EXPECT_EQ(HeaderField(bitmap_header::kSizeImage), 0u);
    EXPECT_EQ(Step(1), std::vector<std::string>{"NO COLUMNS"});
    EXPECT_EQ(gLibrary.displayWidth, 0);
    EXPECT_EQ(gLibrary.displayHeight, 20);
    EXPECT_EQ(gDisplayBits[0], kUntouched);

    EXPECT_EQ(Step(1), std::vector<std::string>{"NEXT"});
    EXPECT_EQ(Bytes(gRawPicture, gRawPicture + 2), next.bitmap);
    EXPECT_TRUE(SimMessageBoxes().empty());
}

// The length byte and the stored text are given separately so that they can disagree: length 5
// cuts "CATS!MORE TEXT" to "CATS!", and length 0 hides the text altogether.
struct NameCase {
    uint8_t nameLength;
    std::string stored;
    std::string shown;
};

class PartnerNameTest : public PartnerTest, public testing::WithParamInterface<NameCase> {};

TEST_P(PartnerNameTest, EndsTheNameAtItsLength) {
    PartnerPicture picture = MakePartnerPicture(GetParam().stored, 1, 1, 0);
    // Set after the picture is made, so that the case's length is the one written to the header
    // whatever the length of the stored text.
    picture.nameLength = GetParam().nameLength;
    Open({picture});
    EXPECT_EQ(Step(1), std::vector<std::string>{GetParam().shown});
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, PartnerNameTest,
    testing::Values(NameCase{5, "CATS!MORE TEXT", "CATS!"}, NameCase{0, "HIDDEN", ""},
                    NameCase{20, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
                    // Bounded to the 20 bytes of the name field.
                    NameCase{25, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
                    NameCase{255, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"}));

TEST_F(PartnerTest, StartsOverAfterTheLastPicture) {
    const std::vector<PartnerPicture> pictures = {MakePartnerPicture("ONE", 3, 2, 1),
                                                  MakePartnerPicture("TWO", 1, 5, 2),
                                                  MakePartnerPicture("THREE", 4, 4, 3)};
    Open(pictures);
    // Five steps over three pictures: the fourth passes the end of the file and must show the
    // first picture again, and the fifth shows that reading goes on normally from there.
    const std::vector<size_t> shown = {0, 1, 2, 0, 1};
    for (size_t index : shown) {
        ShowNextPicture();
        EXPECT_STREQ(CurrentPartnerName(), pictures[index].name.c_str());
        // Only as many bytes as this picture has are compared. ONE has 6 bytes and comes after the
        // 16 of THREE at the wrap, so what lies beyond its own bytes is not checked.
        EXPECT_EQ(Bytes(gRawPicture, gRawPicture + pictures[index].bitmap.size()),
                  pictures[index].bitmap);
        // Both indexes stay 0 at every step; for this format the place in the library is not kept
        // in them.
        EXPECT_EQ(gLibrary.currentIndex, 0);
        EXPECT_EQ(gLibrary.nextIndex, 0);
    }
    EXPECT_TRUE(SimMessageBoxes().empty());
}

// Fewer bytes than a header after the last picture are the end of the file.
TEST_F(PartnerTest, IgnoresTrailingBytesShorterThanAHeader) {
    // One byte short of a header, with every byte set to kUncompressed, so it is the missing
    // length and not a wrong type that marks the end. The third step meets this remainder and
    // wraps to ONE without a message.
    Open({MakePartnerPicture("ONE", 1, 1, 1), MakePartnerPicture("TWO", 1, 1, 2)},
         Bytes(partner_header::kSize - 1, partner_header::kUncompressed));
    EXPECT_EQ(Step(3), (std::vector<std::string>{"ONE", "TWO", "ONE"}));
    EXPECT_TRUE(SimMessageBoxes().empty());
}

// A header of 0 rows and 0 columns is a complete picture without any bitmap bytes. The reader
// therefore shows TAIL as the second picture and starts over only on the third step.
TEST_F(PartnerTest, ReadsTrailingBytesThatFormAPictureAsOne) {
    Open({MakePartnerPicture("ONE", 1, 1, 1)},
         PartnerHeaderBytes(MakePartnerPicture("TAIL", 0, 0, 0)));
    EXPECT_EQ(Step(3), (std::vector<std::string>{"ONE", "TAIL", "ONE"}));
}

// 128 bytes a row are 1024 pixels and need no padding, and 254 rows double to 508 lines. One more
// row would make 2 x 255 x 128 = 65,280 bytes, which RefusedCases lists as too large.
TEST_F(PartnerTest, AcceptsTheLargestPictureTheDisplayBitmapHolds) {
    Open({MakePartnerPicture("BIG", 254, 128, 5)});  // 2 x 254 x 128 = 65,024 bytes
    ASSERT_EQ(ReadNextPartnerPicture(), 1);
    EXPECT_EQ(gLibrary.displayWidth, 1024);
    EXPECT_EQ(gLibrary.displayHeight, 508);
    EXPECT_EQ(HeaderField(bitmap_header::kSizeImage), 65024u);
    EXPECT_EQ(gDisplayBits[65024], kUntouched);
}

// Pictures the reader refuses: the library closes with a message, the display bitmap as
// the last good picture left it, its geometry back to the small picture's.
struct RefusedCase {
    const char* what;
    std::vector<PartnerPicture> pictures;  // the last one is refused
};

// Works on its own copy and changes only the type, so the rows, columns and bitmap stay those of
// an acceptable picture and the type alone causes the refusal.
PartnerPicture WithType(PartnerPicture picture, uint8_t type) {
    picture.type = type;
    return picture;
}

// Halves the bitmap but leaves the rows and columns as they were. CUT still declares 8 x 4 = 32
// bytes and supplies 16, so the file ends in the middle of its bitmap.
PartnerPicture CutShort(PartnerPicture picture) {
    picture.bitmap.resize(picture.bitmap.size() / 2);
    return picture;
}

// The last case depends on padding: 255 rows of 127 bytes doubled are 64,770 bytes, less than the
// 65,024 accepted above, but with each line padded to 128 they come to 65,280 and must be refused.
const std::vector<RefusedCase>& RefusedCases() {
    static const std::vector<RefusedCase> cases = {
        {"type 2 first", {WithType(MakePartnerPicture("TWO", 2, 2, 1), 2)}},
        {"type 0 after a good one",
         {MakePartnerPicture("GOOD", 2, 2, 1), WithType(MakePartnerPicture("ZERO", 2, 2, 1), 0)}},
        {"bitmap cut short",
         {MakePartnerPicture("GOOD", 2, 2, 1), CutShort(MakePartnerPicture("CUT", 8, 4, 2))}},
        {"more rows than the display bitmap holds",
         {MakePartnerPicture("GOOD", 2, 2, 1), MakePartnerPicture("HUGE", 255, 128, 2)}},
        {"line padding counted", {MakePartnerPicture("HUGE", 255, 127, 2)}},
    };
    return cases;
}

class PartnerRefusalTest : public PartnerTest,
                           public testing::WithParamInterface<size_t> {};

// Steps through the good pictures first, then takes the refused one as a step of its own, so that
// the message, the closing and the unchanged bitmap can all be put down to that step.
TEST_P(PartnerRefusalTest, ClosesTheLibraryWithAMessage) {
    const RefusedCase& c = RefusedCases()[GetParam()];
    Open(c.pictures);
    // With a single picture this is no step at all, and the bits kept below are then just the fill
    // from Open.
    Step(static_cast<int>(c.pictures.size()) - 1);
    ASSERT_TRUE(SimMessageBoxes().empty()) << c.what;
    // The whole bitmap is copied, not just the last picture's part, so a refused picture that was
    // partly drawn before being turned down would show anywhere.
    const Bytes bitsBefore(gDisplayBits, gDisplayBits + kDisplayBitsSize);
    SimTakeCallLog();

    EXPECT_EQ(ShowNextPicture(), 0);

    SCOPED_TRACE(c.what);
    ExpectClosedAfterRepaintWith("Error! Unsupported format.");
    EXPECT_EQ(gLibrary.loaded, 0);
    EXPECT_EQ(gLibrary.displayWidth, kSmallDisplayWidth);
    EXPECT_EQ(gLibrary.displayHeight, kSmallDisplayHeight);
    EXPECT_EQ(HeaderField(bitmap_header::kWidth), 176u);
    EXPECT_EQ(HeaderField(bitmap_header::kHeight), 104u);
    // The small picture's 176 pixels take 22 bytes, padded to 24 a line, and 24 x 104 = 2496.
    EXPECT_EQ(HeaderField(bitmap_header::kSizeImage), 2496u);
    EXPECT_TRUE(Bytes(gDisplayBits, gDisplayBits + kDisplayBitsSize) == bitsBefore) << c.what;
    EXPECT_EQ(CoreWindowText(gMainWindow), kDefaultCaption);
}

// The parameter is an index into RefusedCases. Range leaves out its end, so a case added to the
// list is run without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, PartnerRefusalTest,
                         testing::Range<size_t>(0, RefusedCases().size()));

// Enough zero bytes for a whole header, unlike the shorter remainder that counts as the end of the
// file. They are read as a header of type 0 and refused, so the second step closes the library
// instead of returning to ONE.
TEST_F(PartnerTest, TrailingHeaderThatIsNoPictureClosesTheLibrary) {
    Open({MakePartnerPicture("ONE", 1, 1, 1)}, Bytes(partner_header::kSize + 3, 0));
    EXPECT_EQ(Step(1), std::vector<std::string>{"ONE"});
    ShowNextPicture();
    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    EXPECT_EQ(SimMessageBoxes()[0].text, "Error! Unsupported format.");
    EXPECT_EQ(gLibrary.partnerStream, nullptr);
}

// Reads that fail end the library with a message naming the file; reads the host cuts short
// are carried on. Each case steps to the second picture (or, at the wrap, the first again)
// with the nth read of that step faulted.
struct PartnerFaultCase {
    const char* name;
    // 1 faults the step from ONE to TWO; 2 faults the step after TWO, where the first read finds
    // the end of the file and the reads of the preamble follow.
    int stepsBefore;  // of the two-picture library, before the faulted one
    int nthRead;      // 1 the header, 2 the bitmap; at the wrap 2 is the signature
    FaultKind kind;
    const char* shown;  // the picture then on show, or null for the message
};

class PartnerFaultTest : public PartnerTest,
                         public testing::WithParamInterface<PartnerFaultCase> {};

// A failed read must close the library with the file's name in the message, while a shortened one
// must go unnoticed: the right name, the whole bitmap and no message.
TEST_P(PartnerFaultTest, FailsWithAMessageOrShowsTheRightPicture) {
    const PartnerFaultCase& c = GetParam();
    const std::vector<PartnerPicture> pictures = {MakePartnerPicture("ONE", 3, 2, 1),
                                                  MakePartnerPicture("TWO", 4, 3, 2)};
    Open(pictures);
    Step(c.stepsBefore);
    SimTakeCallLog();
    // Must come after the steps above, so that nthRead counts from the faulted step and not from
    // the opening.
    ClearFileFaults();
    InjectFileFault(FileOp::Read, c.nthRead, c.kind);
    ShowNextPicture();

    if (c.shown == nullptr) {
        ExpectClosedAfterRepaintWith("Error! Unable to read " + directory_.File("PICS.GPH") +
                                     ".");
        return;
    }
    EXPECT_TRUE(SimMessageBoxes().empty());
    EXPECT_STREQ(CurrentPartnerName(), c.shown);
    // Compared as text, since shown is a plain character pointer and == on two pointers would
    // compare addresses.
    const PartnerPicture& picture = pictures[c.shown == std::string("ONE") ? 0 : 1];
    EXPECT_EQ(Bytes(gRawPicture, gRawPicture + picture.bitmap.size()), picture.bitmap);
    // One more step must reach the other picture, which shows that the continued read left the
    // stream exactly at the end of this one.
    EXPECT_EQ(Step(1), std::vector<std::string>{c.shown == std::string("ONE") ? "TWO" : "ONE"});
}

INSTANTIATE_TEST_SUITE_P(
    Reads, PartnerFaultTest,
    testing::Values(PartnerFaultCase{"header_fails", 1, 1, FaultKind::Fail, nullptr},
                    PartnerFaultCase{"bitmap_fails", 1, 2, FaultKind::Fail, nullptr},
                    PartnerFaultCase{"signature_fails_at_the_wrap", 2, 2, FaultKind::Fail,
                                     nullptr},
                    PartnerFaultCase{"preamble_byte_fails_at_the_wrap", 2, 3, FaultKind::Fail,
                                     nullptr},
                    PartnerFaultCase{"header_cut_short", 1, 1, FaultKind::Shorten, "TWO"},
                    PartnerFaultCase{"bitmap_cut_short", 1, 2, FaultKind::Shorten, "TWO"},
                    PartnerFaultCase{"signature_cut_short_at_the_wrap", 2, 2,
                                     FaultKind::Shorten, "ONE"}),
    ParamName());

// Starting over finds the file changed: what follows is no longer a picture of it.
TEST_F(PartnerTest, StartingOverOnAFileThatNoLongerStartsAsOneEndsTheLibrary) {
    const std::string path =
        WritePartnerLibrary(directory_.path(), "PICS", {MakePartnerPicture("ONE", 2, 2, 1)});
    ASSERT_EQ(OpenPictureLibrary(path.c_str()), 0);
    ShowNextPicture();
    Bytes changed = ReadFileBytes(path);
    // Breaks the first letter of the signature while the library is open. The picture already
    // shown is not affected; the next step reaches the end, reads the preamble again and finds it
    // wrong. The read itself succeeds, so the message is about the format and not about an
    // unreadable file.
    changed[0] = 'X';
    WriteFileBytes(path, changed);
    SimTakeCallLog();
    ShowNextPicture();
    ExpectClosedAfterRepaintWith("Error! Unsupported format.");
}

TEST_F(PartnerTest, FailedPreambleReadAtOpeningIsNamed) {
    const std::string path =
        WritePartnerLibrary(directory_.path(), "PICS", {MakePartnerPicture("ONE", 2, 2, 1)});
    ClearFileFaults();
    // Set before the opening, whose first read is that of the preamble. The opening must return
    // -1, report the path once, and leave neither an open stream nor the partner format behind.
    InjectFileFault(FileOp::Read, 1, FaultKind::Fail);
    EXPECT_EQ(OpenPictureLibrary(path.c_str()), -1);
    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    EXPECT_EQ(SimMessageBoxes()[0].text, "Error! Unable to read " + path + ".");
    EXPECT_EQ(gLibrary.partnerStream, nullptr);
    EXPECT_EQ(gLibrary.format, OldPrintShop);
}

}  // namespace
