// Trimming name records as they are loaded, and the name handed out for a picture: never
// more than its record, and empty where the library has no record.
#include "common/names_table.h"
#include "core/name_trimming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/library/library_test_fixture.h"

namespace {

// One row of the trimming test: stored is the record before TrimNameRecord and trimmed the whole
// record expected after it, zeros included.
struct TrimCase {
    const char* what;
    Bytes stored;
    Bytes trimmed;
};

// Adds no padding, so a row made from this alone must spell out all 16 bytes of its record.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes WithZeros(const std::string& text) { return NameRecord(text, 0); }

const std::vector<TrimCase>& TrimCases() {
    // Blanks are judged as signed bytes: 0xE9 is -23, below ' ' (32), so it is trimmed at the end
    // like a space, while '!' (33) and 0x7F (127) stay. Only the trailing run goes.
    static const std::vector<TrimCase> cases = {
        {"spaces", NameRecord("CAT"), WithZeros("CAT")},
        {"0xE9 counts as a blank",
         Concatenated({Text("CAT"), Bytes(12, ' '), Bytes{0xE9}}), WithZeros("CAT")},
        {"upper-half and control padding", Concatenated({Text("DOG"), Bytes{0x80, 0xFF, 0x1A},
                                                        Bytes(10, 0x00)}),
         WithZeros("DOG")},
        {"inner blanks stay", NameRecord("A B"), WithZeros("A B")},
        {"an inner 0xE9 stays", NameRecord("A\xE9" "B"), WithZeros("A\xE9" "B")},
        {"0x7F and '!' are not blanks", NameRecord("CAT\x7F!", 0xA0), WithZeros("CAT\x7F!")},
        {"all blanks", Bytes(kNameRecordSize, ' '), Bytes(kNameRecordSize, 0)},
        {"sixteen letters keep no terminator", Text("ABCDEFGHIJKLMNOP"),
         Text("ABCDEFGHIJKLMNOP")},
        {"a blank before a full last byte", Text("ABCDEFGHIJKLMN P"),
         Text("ABCDEFGHIJKLMN P")},
    };
    return cases;
}

TEST(TrimNameRecord, ZeroesTrailingBlanksBySignedTest) {
    for (const TrimCase& c : TrimCases()) {
        // Trimming writes in place, so it works on a copy and leaves the shared table as it was.
        Bytes record = c.stored;
        // TrimNameRecord gets a pointer without a length, so a row of the wrong size must stop the
        // test first.
        ASSERT_EQ(record.size(), kNameRecordSize) << c.what;
        TrimNameRecord(record.data());
        EXPECT_EQ(record, c.trimmed) << c.what;
    }
}

using PictureNameTest = library_test::LibraryTest;

TEST_F(PictureNameTest, GivesAtMostTheRecordAndNothingBeyondTheTable) {
    // The first name fills its 16 bytes with no terminator, so a copy that ran on would pick up
    // "CAT" from the next record.
    const std::vector<std::string> names = {"SIXTEEN LETTERS!", "CAT"};
    const auto paths = WriteSmallLibrary(directory_.path(), "NAMES", OldPrintShop,
                                         {SmallPicture(), SmallPicture()}, names);
    ASSERT_EQ(OpenPictureLibrary(paths.dataPath.c_str()), 0);

    char name[kPictureNameSize];
    EXPECT_STREQ(PictureName(0, name), "SIXTEEN LETTERS!");
    EXPECT_STREQ(PictureName(1, name), "CAT");
    // Two records give indexes 0 and 1; 2 is the first past the table.
    EXPECT_STREQ(PictureName(2, name), "");
}

TEST_F(PictureNameTest, IsEmptyWhenTheLibraryHasNoNames) {
    const auto paths =
        WriteSmallLibrary(directory_.path(), "EMPTY", OldPrintShop, {SmallPicture()}, {});
    ASSERT_EQ(OpenPictureLibrary(paths.dataPath.c_str()), 0);
    // The count follows the names file, not the one picture in the data file.
    ASSERT_EQ(gLibrary.pictureCount, 0);

    // Filled beforehand so that a buffer handed back untouched would fail the check.
    char name[kPictureNameSize] = "stale";
    EXPECT_STREQ(PictureName(0, name), "");
}

}  // namespace
