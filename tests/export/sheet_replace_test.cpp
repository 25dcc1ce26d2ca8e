// How a contact sheet takes the place of the file at its path: the library read under a
// shared lock, a link's target replaced and the link kept, the mode of the earlier sheet
// kept, a file the user may not write never replaced, and leftovers of killed exports out
// of the way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "common/program.h"
#include "core/write_contact_sheet.h"
#include "platform/dos.h"
#include "platform/file_faults.h"
#include "tests/support/contact_sheets.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/sheet_buffers.h"
#include "tests/support/unprivileged_child.h"

namespace {

constexpr size_t kAnimalsSheetSize = 19070;
const std::string kEarlier = "BM an earlier sheet, long enough to be one";

class SheetReplaceTest : public testing::Test {
protected:
    void SetUp() override {
        font_ = PatternedFont();
        buffers_.font = font_.data();
        paths_ = WriteAnimalsLibrary(directory_.path());
    }
    void TearDown() override { ClearFileFaults(); }

    SheetResult WriteTo(const std::string& sheet) {
        const SheetLibrary library{OldPrintShop, 3, paths_.dataPath.c_str(),
                                   paths_.namesPath.c_str()};
        return WriteContactSheet(library, buffers_.Buffers(), sheet.c_str());
    }
    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
    }

    Bytes font_;
    TempDirectory directory_;
    SmallLibraryPaths paths_;
    OwnSheetBuffers buffers_;
};

TEST_F(SheetReplaceTest, KeepsTheModeOfTheSheetItReplaces) {
    for (const mode_t mode : {0600, 0640, 0664}) {
        directory_.Write("SHEET.BMP", kEarlier);
        ASSERT_EQ(chmod(directory_.File("SHEET.BMP").c_str(), mode), 0);
        ASSERT_EQ(WriteTo(directory_.File("SHEET.BMP")), SheetResult::Written);
        EXPECT_EQ(ModeOf(directory_.File("SHEET.BMP")) & 07777, mode);
        EXPECT_EQ(ReadFileBytes(directory_.File("SHEET.BMP")).size(), kAnimalsSheetSize);
    }
}

TEST_F(SheetReplaceTest, ReplacesTheFileALinkLeadsToAndKeepsTheLink) {
    directory_.MakeDirectory("real");
    directory_.Write("real/SHEET.BMP", kEarlier);
    ASSERT_EQ(symlink("real/SHEET.BMP", directory_.File("LINK.BMP").c_str()), 0);
    ASSERT_EQ(WriteTo(directory_.File("LINK.BMP")), SheetResult::Written);
    EXPECT_TRUE(S_ISLNK(ModeOf(directory_.File("LINK.BMP"))));
    EXPECT_EQ(ReadFileBytes(directory_.File("real/SHEET.BMP")).size(), kAnimalsSheetSize);
    EXPECT_EQ(directory_.List("real"), std::vector<std::string>{"SHEET.BMP"});
}

// As an ordinary user, for whom the modes count: a read-only sheet stays as it was.
TEST_F(SheetReplaceTest, NeverReplacesASheetTheUserMayNotWrite) {
    directory_.Write("SHEET.BMP", kEarlier);
    ASSERT_EQ(chmod(directory_.File("SHEET.BMP").c_str(), 0444), 0);
    ASSERT_TRUE(GiveToUnprivilegedUser(directory_.path()));
    const std::vector<std::string> before = directory_.List();
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        return WriteTo(directory_.File("SHEET.BMP")) == SheetResult::NotWritable;
    }));
    EXPECT_EQ(directory_.Read("SHEET.BMP"), kEarlier);
    EXPECT_EQ(ModeOf(directory_.File("SHEET.BMP")) & 07777, 0444u);
    EXPECT_EQ(directory_.List(), before);
}

// Where the file system has no unnamed files, the new file takes the first free temporary
// name; names that killed exports left, all hundred of them, are removed to make room.
TEST_F(SheetReplaceTest, RemovesLeftoversThatBlockTheNewFile) {
    for (int i = 0; i < kDosTemporaryNames; ++i) {
        char leftover[kPathCapacity];
        ASSERT_TRUE(DosTemporaryPath(directory_.File("SHEET.BMP").c_str(), i, leftover,
                                     sizeof leftover));
        WriteFileBytes(leftover, i % 2 == 0 ? Bytes{} : Bytes{'B', 'M', 1});
    }
    directory_.Write("SHEET.$42", "a file of the user's own");
    ClearFileFaults();
    InjectNoUnnamedFiles();
    ASSERT_EQ(WriteTo(directory_.File("SHEET.BMP")), SheetResult::Written);
    EXPECT_EQ(ReadFileBytes(directory_.File("SHEET.BMP")).size(), kAnimalsSheetSize);
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM",
                                                           "SHEET.$42", "SHEET.BMP"}));
    EXPECT_EQ(directory_.Read("SHEET.$42"), "a file of the user's own");
}

// A kill at any file call of an export, with unnamed files and without: what stands under
// the sheet's name is the earlier sheet or the whole new one, the library is untouched, and
// the next export writes its sheet and removes whatever the killed one left.
TEST_F(SheetReplaceTest, AKillAtAnyFileCallLeavesTheEarlierSheetOrTheNewOneWhole) {
    const std::string sheet = directory_.File("SHEET.BMP");
    const Bytes library = ReadFileBytes(paths_.dataPath);
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "named temporary files");
        directory_.Write("SHEET.BMP", kEarlier);
        ClearFileFaults();
        if (!unnamed) InjectNoUnnamedFiles();
        ASSERT_EQ(WriteTo(sheet), SheetResult::Written);
        const Bytes whole = ReadFileBytes(sheet);
        const int calls = FileCallCount();
        for (int crash = 1; crash <= calls; ++crash) {
            SCOPED_TRACE("killed at file call " + std::to_string(crash));
            directory_.Write("SHEET.BMP", kEarlier);
            ClearFileFaults();
            if (!unnamed) InjectNoUnnamedFiles();
            InjectFileCrash(crash);
            WriteTo(sheet);
            ClearFileFaults();
            const Bytes standing = ReadFileBytes(sheet);
            EXPECT_TRUE(standing == whole || standing == Bytes(kEarlier.begin(), kEarlier.end()));
            EXPECT_EQ(ReadFileBytes(paths_.dataPath), library);
            if (unnamed) {
                EXPECT_EQ(directory_.List().size(), 3u);  // nothing left beside them
            } else {
                InjectNoUnnamedFiles();
            }
            ASSERT_EQ(WriteTo(sheet), SheetResult::Written);
            EXPECT_EQ(ReadFileBytes(sheet), whole);
            // The retry removed whatever the killed run left under a temporary name.
            EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM",
                                                                   "SHEET.BMP"}));
        }
    }
}

// ---- What a sheet may replace ----------------------------------------------------------

// What stands at the end of the output's links, and whether a sheet may replace it.
struct TargetCase {
    const char* name;
    const char* file;  // written beside the library, the output a link to it
    Bytes content;
    SheetResult result;
};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
// A file of that many bytes that begins "BM".
Bytes BeginningAsBmp(size_t size) {
    Bytes bytes(size, 'x');
    bytes[0] = 'B';
    bytes[1] = 'M';
    return bytes;
}

const TargetCase kTargetCases[] = {
    {"bmp_file", "REAL.BMP", BeginningAsBmp(26), SheetResult::Written},
    {"begins_with_b_alone", "B.BMP", Text("B" + std::string(40, 'x')), SheetResult::OutputOtherFormat},
    {"begins_with_bx", "BX.BMP", Text("BX" + std::string(40, 'x')), SheetResult::OutputOtherFormat},
    {"the_letter_b", "ONE.BMP", Text("B"), SheetResult::OutputOtherFormat},
    {"bm_alone", "TWO.BMP", Text("BM"), SheetResult::OutputOtherFormat},
    {"bm_too_short_for_its_headers", "SHORT.BMP", BeginningAsBmp(25), SheetResult::OutputOtherFormat},
    {"empty_file", "EMPTY.BMP", Bytes{}, SheetResult::OutputOtherFormat},
    {"text_file", "NOTES.TXT", Text("notes, not a bitmap"), SheetResult::OutputOtherFormat},
    // Library files are never replaced, even when they begin as a BMP file does.
    {"names_file", "OTHER.NAM", BeginningAsBmp(32), SheetResult::OutputIsLibrary},
    {"picture_data_file_in_lower_case", "other.dat", BeginningAsBmp(572),
     SheetResult::OutputIsLibrary},
    {"new_print_shop_data", "OTHER.Pog", BeginningAsBmp(582), SheetResult::OutputIsLibrary},
    {"new_print_shop_names", "OTHER.pnm", BeginningAsBmp(32), SheetResult::OutputIsLibrary},
    {"print_master_data", "OTHER.SHP", BeginningAsBmp(577), SheetResult::OutputIsLibrary},
    {"print_master_names", "OTHER.sdr", BeginningAsBmp(32), SheetResult::OutputIsLibrary},
    {"print_partner_file", "OTHER.GPH", BeginningAsBmp(64), SheetResult::OutputIsLibrary},
};

class SheetTargetTest : public SheetReplaceTest, public testing::WithParamInterface<TargetCase> {
protected:
    // The output as the file itself, then as a link to it, then as a link to that link.
    void ExpectEachWay(const std::function<std::string(const TargetCase&)>& output) {
        const TargetCase& c = GetParam();
        const Bytes library = ReadFileBytes(paths_.dataPath);
        WriteFileBytes(directory_.File(c.file), c.content);
        EXPECT_EQ(WriteTo(output(c)), c.result);
        const Bytes after = ReadFileBytes(directory_.File(c.file));
        if (c.result == SheetResult::Written) {
            EXPECT_EQ(after.size(), kAnimalsSheetSize);
        } else {
            EXPECT_EQ(after, c.content);
        }
        EXPECT_EQ(ReadFileBytes(paths_.dataPath), library);
    }
};

TEST_P(SheetTargetTest, ReplacesOnlyABmpFile) {
    ExpectEachWay([&](const TargetCase& c) { return directory_.File(c.file); });
}

TEST_P(SheetTargetTest, ReplacesOnlyABmpFileAtTheEndOfEveryLink) {
    ExpectEachWay([&](const TargetCase& c) {
        EXPECT_EQ(symlink(c.file, directory_.File("FIRST.BMP").c_str()), 0);
        EXPECT_EQ(symlink("FIRST.BMP", directory_.File("T.BMP").c_str()), 0);
        return directory_.File("T.BMP");
    });
    EXPECT_TRUE(S_ISLNK(ModeOf(directory_.File("T.BMP"))));
    EXPECT_TRUE(S_ISLNK(ModeOf(directory_.File("FIRST.BMP"))));
}

INSTANTIATE_TEST_SUITE_P(Targets, SheetTargetTest, testing::ValuesIn(kTargetCases), ParamName());

TEST_F(SheetReplaceTest, NeverWritesThroughALinkThatLeadsNowhere) {
    for (const char* destination : {"GONE.BMP", "GONE.NAM"}) {
        SCOPED_TRACE(destination);
        ASSERT_EQ(symlink(destination, directory_.File("T.BMP").c_str()), 0);
        const SheetResult result = WriteTo(directory_.File("T.BMP"));
        EXPECT_TRUE(result == SheetResult::OutputNotOrdinary ||
                    result == SheetResult::OutputIsLibrary);
        EXPECT_FALSE(directory_.Has(destination));
        EXPECT_TRUE(S_ISLNK(ModeOf(directory_.File("T.BMP"))));
        ASSERT_EQ(unlink(directory_.File("T.BMP").c_str()), 0);
    }
}

// ---- Leftovers of killed runs --------------------------------------------------------

// What a killed export left under the sheet's temporary names is removed by the next one,
// but the file of an export still going, which holds its lock, is left alone.
TEST_F(SheetReplaceTest, RemovesWhatKilledRunsLeftButNotAFileARunStillHolds) {
    const std::string sheet = directory_.File("SHEET.BMP");
    char live[kPathCapacity];
    DosStream* running = StreamCreateTemporary(sheet.c_str(), live, sizeof live);
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(std::string(live), directory_.File("SHEET.$00"));
    WriteFileBytes(directory_.File("SHEET.$01"), BeginningAsBmp(4096));  // killed after writing
    WriteFileBytes(directory_.File("SHEET.$07"), Bytes{});               // killed at once
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "named temporary files");
        ClearFileFaults();
        if (!unnamed) InjectNoUnnamedFiles();
        ASSERT_EQ(WriteTo(sheet), SheetResult::Written);
        EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM",
                                                               "SHEET.$00", "SHEET.BMP"}));
    }
    ASSERT_EQ(StreamClose(running), 0);
    ASSERT_EQ(WriteTo(sheet), SheetResult::Written);
    EXPECT_EQ(directory_.List(),
              (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM", "SHEET.BMP"}));
}

// An edit holding the library's names file: the sheet waits a moment, then gives up
// without writing anything.
TEST_F(SheetReplaceTest, WaitsForAnEditOfTheLibraryAndThenRefuses) {
    DosStream* edit = StreamOpen(paths_.namesPath.c_str(), "rb+");
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(StreamLock(edit, kDosLockExclusive), 0);
    EXPECT_EQ(WriteTo(directory_.File("SHEET.BMP")), SheetResult::LibraryBusy);
    EXPECT_FALSE(directory_.Has("SHEET.BMP"));
    StreamClose(edit);
    EXPECT_EQ(WriteTo(directory_.File("SHEET.BMP")), SheetResult::Written);
}

}  // namespace
