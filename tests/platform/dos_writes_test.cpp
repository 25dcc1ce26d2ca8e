// The file services that make writes safe: flush, sync and closes that report failure,
// cutting a file back, telling whether two paths name one file, the atomic replace and
// temporary files beside a file, and a fault seam that stays idle until a test arms it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/file_faults.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/param_name.h"
#include "tests/support/platform_fixtures.h"
#include "tests/support/stream_contents.h"

namespace {

class DosWritesTest : public testing::Test {
protected:
    void SetUp() override { ClearFileFaults(); }
    void TearDown() override { ClearFileFaults(); }

    TempDirectory dir_;
};

// A file written out of order, as a sheet is written from its last band up: every seek
// moves the next write, from the start, from where the last write ended, or from the end.
TEST_F(DosWritesTest, WritesLandWhereTheSeeksPutThem) {
    DosStream* stream = StreamOpen(dir_.File("OUT.DAT").c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(StreamWrite("..........", 1, 10, stream), 10u);
    EXPECT_EQ(StreamSeek(stream, 6, kSeekSet), 0);
    EXPECT_EQ(StreamWrite("gh", 1, 2, stream), 2u);
    EXPECT_EQ(StreamSeek(stream, -6, kSeekCur), 0);
    EXPECT_EQ(StreamWrite("cd", 1, 2, stream), 2u);
    EXPECT_EQ(StreamWrite("ef", 1, 2, stream), 2u);
    EXPECT_EQ(StreamSeek(stream, -1, kSeekEnd), 0);
    EXPECT_EQ(StreamWrite("jk", 1, 2, stream), 2u);
    EXPECT_NE(StreamSeek(stream, -1, kSeekSet), 0);
    StreamRewind(stream);
    EXPECT_EQ(StreamWrite("ab", 1, 2, stream), 2u);
    EXPECT_EQ(StreamLength(stream), 11);
    EXPECT_EQ(StreamClose(stream), 0);
    EXPECT_EQ(dir_.Read("OUT.DAT"), "abcdefgh.jk");
}

TEST_F(DosWritesTest, FlushAndSyncHandTheDataToTheFileBeforeTheClose) {
    DosStream* stream = StreamOpen(dir_.File("OUT.DAT").c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(StreamWrite("abc", 1, 3, stream), 3u);
    EXPECT_EQ(StreamFlush(stream), 0);
    EXPECT_EQ(dir_.Read("OUT.DAT"), "abc");
    EXPECT_EQ(StreamWrite("de", 1, 2, stream), 2u);
    EXPECT_EQ(StreamSync(stream), 0);
    EXPECT_EQ(dir_.Read("OUT.DAT"), "abcde");
    EXPECT_EQ(StreamClose(stream), 0);
    EXPECT_NE(StreamFlush(nullptr), 0);
    EXPECT_NE(StreamSync(nullptr), 0);
    EXPECT_NE(StreamClose(nullptr), 0);
}

// A close that fails is reported, yet gives the stream or descriptor up as the host does,
// so a caller that reports the failure leaks nothing.
TEST_F(DosWritesTest, AFailedCloseIsReportedAndStillReleases) {
    dir_.Write("F.DAT", "f");
    const int before = OpenDescriptorCount();
    DosStream* stream = StreamOpen(dir_.File("OUT.DAT").c_str(), "wb");
    int16_t descriptor = DosOpen(dir_.File("F.DAT").c_str(), kDosReadWrite);
    ASSERT_NE(stream, nullptr);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(StreamWrite("abc", 1, 3, stream), 3u);
    InjectFileFault(FileOp::Close, 1, FaultKind::Fail);
    InjectFileFault(FileOp::Close, 2, FaultKind::Fail);
    EXPECT_NE(StreamClose(stream), 0);
    EXPECT_NE(DosClose(descriptor), 0);
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(DosWrite(descriptor, "x", 1), -1);  // no longer open
    EXPECT_EQ(DosClose(descriptor), -1);
}

// A crash stops the process's file calls as a kill would: from the chosen call on nothing
// reaches the files, whatever the kind of call, and descriptors are still given up.
TEST_F(DosWritesTest, ACrashStopsEveryFileCallFromItsPointOn) {
    dir_.Write("A.DAT", "a");
    const int before = OpenDescriptorCount();
    DosStream* stream = StreamOpen(dir_.File("OUT.DAT").c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    InjectFileCrash(2);
    EXPECT_EQ(StreamWrite("abc", 1, 3, stream), 3u);  // call 1 lands
    EXPECT_FALSE(FileCrashed());
    EXPECT_EQ(StreamWrite("de", 1, 2, stream), 0u);   // call 2: the crash
    EXPECT_TRUE(FileCrashed());
    EXPECT_NE(DosRename(dir_.File("A.DAT").c_str(), dir_.File("B.DAT").c_str()), 0);
    EXPECT_NE(DosRemove(dir_.File("A.DAT").c_str()), 0);
    EXPECT_EQ(StreamOpen(dir_.File("NEW.DAT").c_str(), "wb"), nullptr);
    EXPECT_EQ(DosOpen(dir_.File("A.DAT").c_str(), kDosReadOnly), -1);
    EXPECT_NE(StreamClose(stream), 0);
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"A.DAT", "OUT.DAT"}));
    EXPECT_EQ(dir_.Read("OUT.DAT"), "abc");
    EXPECT_EQ(FileCallCount(), 8);
    ClearFileFaults();
    EXPECT_FALSE(FileCrashed());
    EXPECT_EQ(DosRemove(dir_.File("A.DAT").c_str()), 0);
    EXPECT_EQ(FileCallCount(), 1);
}

// Where links lead, also when the file a link leads to was moved aside.
TEST_F(DosWritesTest, ALinkDestinationIsFoundEvenWhenNothingStandsThere) {
    dir_.MakeDirectory("shelf");
    dir_.Write("shelf/REAL.DAT", "pictures");
    std::filesystem::create_symlink("shelf/REAL.DAT", dir_.File("LINK.DAT"));
    std::filesystem::create_symlink("LINK.DAT", dir_.File("TWICE.DAT"));
    std::filesystem::create_symlink("shelf/GONE.DAT", dir_.File("DANGLING.DAT"));
    const std::string real = std::filesystem::canonical(dir_.File("shelf")).string();
    const struct {
        const char* path;
        std::string destination;  // empty: none
    } cases[] = {
        {"shelf/real.dat", real + "/REAL.DAT"}, {"link.dat", real + "/REAL.DAT"},
        {"TWICE.DAT", real + "/REAL.DAT"},      {"DANGLING.DAT", real + "/GONE.DAT"},
        {"MISSING.DAT", ""},
    };
    for (const auto& c : cases) {
        char destination[kDosNameCapacity * 4] = {};
        EXPECT_EQ(DosLinkDestination(dir_.File(c.path).c_str(), destination, sizeof destination),
                  !c.destination.empty())
            << c.path;
        EXPECT_EQ(destination, c.destination) << c.path;
    }
    char small[8] = {};
    EXPECT_FALSE(DosLinkDestination(dir_.File("LINK.DAT").c_str(), small, sizeof small));
}

struct TruncateCase {
    const char* name;
    const char* path;  // under the directory, which holds LIB.NAM ("0123456789") and DIR.NAM/
    int32_t length;
    int result;
    const char* content;  // of LIB.NAM afterwards
};

const TruncateCase kTruncates[] = {
    {"shorter", "LIB.NAM", 4, 0, "0123"},
    {"to_nothing", "LIB.NAM", 0, 0, ""},
    {"same_length", "LIB.NAM", 10, 0, "0123456789"},
    {"other_letter_case", "lib.nam", 3, 0, "012"},
    {"beyond_the_end_would_add_bytes", "LIB.NAM", 11, -1, "0123456789"},
    {"negative", "LIB.NAM", -1, -1, "0123456789"},
    {"missing_file", "OTHER.NAM", 0, -1, "0123456789"},
    {"directory", "DIR.NAM", 0, -1, "0123456789"},
};

class TruncateTest : public DosWritesTest, public testing::WithParamInterface<TruncateCase> {};

TEST_P(TruncateTest, CutsAnOrdinaryFileBackAndNothingElse) {
    dir_.Write("LIB.NAM", "0123456789");
    dir_.MakeDirectory("DIR.NAM");
    const TruncateCase& c = GetParam();
    EXPECT_EQ(DosTruncate(dir_.File(c.path).c_str(), c.length), c.result);
    EXPECT_EQ(dir_.Read("LIB.NAM"), c.content);
    EXPECT_EQ(DosFileLengthByPath(dir_.File("lib.nam").c_str()),
              static_cast<int32_t>(std::string(c.content).size()));
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"DIR.NAM", "LIB.NAM"}));
}

INSTANTIATE_TEST_SUITE_P(Lengths, TruncateTest, testing::ValuesIn(kTruncates),
                         ParamName());

TEST_F(DosWritesTest, TheLengthByPathIsOnlyForOrdinaryFiles) {
    dir_.Write(".HIDDEN", "hidden");
    dir_.MakeDirectory("DIR.NAM");
    EXPECT_EQ(DosFileLengthByPath(dir_.File("MISSING.NAM").c_str()), -1);
    EXPECT_EQ(DosFileLengthByPath(dir_.File("DIR.NAM").c_str()), -1);
    EXPECT_EQ(DosFileLengthByPath(dir_.File(".HIDDEN").c_str()), -1);
    EXPECT_EQ(DosFileLengthByPath(nullptr), -1);
}

struct SameFileCase {
    const char* name;
    const char* a;  // under the directory
    const char* b;  // under the directory, or through the working directory when relative
    bool relative;
    bool same;
};

// The directory holds Art/Cats.dat, Art/Dogs.dat (the same bytes), Art/Link.dat (a symbolic
// link to Cats.dat), Art/Hard.dat (a hard link to it) and Art/Sub/.
const SameFileCase kSameFiles[] = {
    {"itself", "Art/Cats.dat", "Art/Cats.dat", false, true},
    {"other_letter_case", "Art/Cats.dat", "ART/CATS.DAT", false, true},
    {"dos_separators", "Art/Cats.dat", "art\\sub\\..:cats.dat", false, true},
    {"relative_path", "Art/Cats.dat", "Art/Cats.dat", true, true},
    {"symbolic_link", "Art/Link.dat", "art/cats.dat", false, true},
    {"hard_link", "Art/Hard.dat", "Art/Cats.dat", false, true},
    {"two_files_alike", "Art/Cats.dat", "Art/Dogs.dat", false, false},
    {"a_missing_file", "Art/Cats.dat", "Art/Mice.dat", false, false},
    {"a_directory", "Art/Sub", "art/sub", false, false},
};

class SameFileTest : public DosWritesTest, public testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFileTest, NamesOneFileHoweverItIsReached) {
    dir_.MakeDirectory("Art/Sub");
    dir_.Write("Art/Cats.dat", "picture");
    dir_.Write("Art/Dogs.dat", "picture");
    ASSERT_EQ(symlink("Cats.dat", dir_.File("Art/Link.dat").c_str()), 0);
    ASSERT_EQ(link(dir_.File("Art/Cats.dat").c_str(), dir_.File("Art/Hard.dat").c_str()), 0);
    const SameFileCase& c = GetParam();
    const std::string b =
        c.relative ? (std::filesystem::relative(dir_.path()) / c.b).string() : dir_.File(c.b);
    EXPECT_EQ(DosSameFile(dir_.File(c.a).c_str(), b.c_str()), c.same);
    EXPECT_EQ(DosSameFile(b.c_str(), dir_.File(c.a).c_str()), c.same);
}

INSTANTIATE_TEST_SUITE_P(Paths, SameFileTest, testing::ValuesIn(kSameFiles),
                         ParamName());

// The export's way of writing: a complete new file beside the old one, then moved over it.
TEST_F(DosWritesTest, AReplaceMovesTheNewFileOverTheOldOneAndKeepsItsStoredName) {
    dir_.Write("Sheet.Bmp", "old");
    dir_.Write("SHEET.$00", "new");
    EXPECT_EQ(DosReplaceFile(dir_.File("sheet.$00").c_str(), dir_.File("SHEET.BMP").c_str()), 0);
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"Sheet.Bmp"});
    EXPECT_EQ(dir_.Read("Sheet.Bmp"), "new");
    // With nothing to replace the file takes the spelling given.
    dir_.Write("SHEET.$00", "first");
    EXPECT_EQ(DosReplaceFile(dir_.File("SHEET.$00").c_str(), dir_.File("First.Bmp").c_str()), 0);
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"First.Bmp", "Sheet.Bmp"}));
    EXPECT_EQ(dir_.Read("First.Bmp"), "first");
}

TEST_F(DosWritesTest, AReplaceTakesAndCoversOnlyOrdinaryFiles) {
    dir_.Write("NEW.$00", "new");
    dir_.Write(".HIDDEN", "hidden");
    dir_.MakeDirectory("FOLDER.BMP");
    for (const char* target : {"FOLDER.BMP", ".HIDDEN", ".NEW"}) {
        EXPECT_NE(DosReplaceFile(dir_.File("NEW.$00").c_str(), dir_.File(target).c_str()), 0)
            << target;
    }
    for (const char* source : {"MISSING.$00", "FOLDER.BMP", ".HIDDEN"}) {
        EXPECT_NE(DosReplaceFile(dir_.File(source).c_str(), dir_.File("X.BMP").c_str()), 0)
            << source;
    }
    EXPECT_NE(DosReplaceFile(dir_.File("NEW.$00").c_str(), dir_.File("NOPE/X.BMP").c_str()), 0);
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{".HIDDEN", "FOLDER.BMP", "NEW.$00"}));
    EXPECT_EQ(dir_.Read(".HIDDEN"), "hidden");
}

// A rename still refuses an existing name in any letter case; replacing is never its job,
// and the seam counts the two apart.
TEST_F(DosWritesTest, ARenameNeverFallsBackOnReplacing) {
    dir_.Write("A.DAT", "a");
    dir_.Write("b.dat", "b");
    EXPECT_NE(DosRename(dir_.File("A.DAT").c_str(), dir_.File("B.DAT").c_str()), 0);
    EXPECT_EQ(FileOpCount(FileOp::Rename), 1);
    EXPECT_EQ(FileOpCount(FileOp::Replace), 0);
    EXPECT_EQ(DosReplaceFile(dir_.File("A.DAT").c_str(), dir_.File("B.DAT").c_str()), 0);
    EXPECT_EQ(FileOpCount(FileOp::Rename), 1);
    EXPECT_EQ(FileOpCount(FileOp::Replace), 1);
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"b.dat"});
    EXPECT_EQ(dir_.Read("b.dat"), "a");
}

struct TemporaryCase {
    const char* name;
    const char* beside;                 // under the directory, which holds Art/ and My.Dir/
    std::vector<const char*> existing;  // files made under the directory first
    const char* created;                // the path given back, under the directory; or null
};

const TemporaryCase kTemporaries[] = {
    {"base_and_first_extension", "Art/Sheet.BMP", {}, "Art/Sheet.$00"},
    {"beside_an_existing_file", "Art/Sheet.BMP", {"Art/Sheet.BMP"}, "Art/Sheet.$00"},
    {"directory_as_spelled", "ART\\SHEET.BMP", {}, "ART\\SHEET.$00"},
    {"no_extension", "art:Sheet", {}, "art:Sheet.$00"},
    {"dot_in_the_directory_name", "My.Dir/SHEET", {}, "My.Dir/SHEET.$00"},
    {"last_dot_cuts", "Art/A.B.BMP", {}, "Art/A.B.$00"},
    {"taken_names_skipped", "Art/X.BMP", {"Art/X.$00", "Art/x.$01"}, "Art/X.$02"},
    {"name_would_begin_with_a_dot", "Art/.BMP", {}, nullptr},
    {"missing_directory", "Nope/X.BMP", {}, nullptr},
};

class TemporaryTest : public DosWritesTest, public testing::WithParamInterface<TemporaryCase> {};

TEST_P(TemporaryTest, MakesAFreshFileBesideTheGivenOne) {
    dir_.MakeDirectory("Art");
    dir_.MakeDirectory("My.Dir");
    const TemporaryCase& c = GetParam();
    for (const char* name : c.existing) dir_.Write(name, "taken");
    char created[512] = "untouched";
    DosStream* stream =
        StreamCreateTemporary(dir_.File(c.beside).c_str(), created, sizeof created);
    if (c.created == nullptr) {
        EXPECT_EQ(stream, nullptr);
        EXPECT_STREQ(created, "untouched");
        return;
    }
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(created, dir_.File(c.created));
    EXPECT_EQ(StreamWrite("new", 1, 3, stream), 3u);
    EXPECT_EQ(StreamClose(stream), 0);
    EXPECT_EQ(ReadThroughStream(created), "new");
    for (const char* name : c.existing) EXPECT_EQ(dir_.Read(name), "taken") << name;
}

INSTANTIATE_TEST_SUITE_P(Names, TemporaryTest, testing::ValuesIn(kTemporaries),
                         ParamName());

TEST_F(DosWritesTest, ATemporaryFileIsRefusedWhenItsPathCannotFitOrEveryNameIsTaken) {
    const std::string beside = dir_.File("X.BMP");
    const size_t needed = dir_.File("X.$00").size() + 1;
    char created[512];
    EXPECT_EQ(StreamCreateTemporary(beside.c_str(), created, needed - 1), nullptr);
    EXPECT_TRUE(dir_.List().empty());
    DosStream* fits = StreamCreateTemporary(beside.c_str(), created, needed);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(StreamClose(fits), 0);
    for (int i = 1; i < 100; ++i) {
        dir_.Write("X.$" + std::string(1, static_cast<char>('0' + i / 10)) +
                       static_cast<char>('0' + i % 10),
                   "");
    }
    EXPECT_EQ(StreamCreateTemporary(beside.c_str(), created, sizeof created), nullptr);
    EXPECT_EQ(dir_.List().size(), 100u);
}

// Every new file of a whole-file replacement is held under its lock while its stream is
// open, so that a cleanup of leftovers never takes a file a run is still writing; once it
// is closed (as when its run was killed), the cleanup may have it.
struct HeldCase {
    const char* name;
    bool named;  // StreamCreateTemporary; else StreamCreateNew with unnamed files, in place
};

const HeldCase kHeldCases[] = {
    {"named_temporary_file", true},
    {"unnamed_file_put_in_place", false},
};

bool RefuseEveryFile(DosStream*) { return false; }

// What a second cleanup got while the first held the file, asked from the first's check.
struct SecondCleanup {
    DosFolder* folder = nullptr;
    const char* name = nullptr;
    int result = 0;
} secondCleanup;

bool AskASecondCleanup(DosStream*) {
    secondCleanup.result = DosRemoveLeftoverIn(secondCleanup.folder, secondCleanup.name);
    return false;
}

class HeldTemporaryTest : public DosWritesTest, public testing::WithParamInterface<HeldCase> {};

TEST_P(HeldTemporaryTest, IsHeldUntilItsStreamIsClosed) {
    const std::string beside = dir_.File("X.BMP");
    char created[512] = {};
    DosStream* stream = nullptr;
    std::string path;
    if (GetParam().named) {
        stream = StreamCreateTemporary(beside.c_str(), created, sizeof created);
        path = created;
    } else {
        stream = StreamCreateNew(beside.c_str(), created, sizeof created);
        ASSERT_STREQ(created, "");
        ASSERT_EQ(StreamPutInPlace(stream, created, beside.c_str()), 0);
        path = beside;
    }
    ASSERT_NE(stream, nullptr);
    DosFolder* folder = nullptr;
    ASSERT_EQ(DosOpenFolder(dir_.path().c_str(), false, &folder), 0);
    const std::string name = path.substr(path.find_last_of('/') + 1);
    EXPECT_EQ(DosRemoveLeftoverIn(folder, name.c_str(), RefuseEveryFile), kDosFileHeld);
    EXPECT_EQ(StreamClose(stream), 0);
    // While the cleanup holds it, no second cleanup has it either.
    secondCleanup = {folder, name.c_str()};
    EXPECT_EQ(DosRemoveLeftoverIn(folder, name.c_str(), AskASecondCleanup), -1);
    EXPECT_EQ(secondCleanup.result, kDosFileHeld);
    EXPECT_TRUE(dir_.Has(name));
    EXPECT_EQ(DosCloseFolder(folder), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, HeldTemporaryTest, testing::ValuesIn(kHeldCases), ParamName());

void NoteFound(const char* path, void* context) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(path);
}

// Beside Art/X.BMP: files under three of its temporary names, and entries that are none.
void WriteTemporariesAndOthers(const TempDirectory& dir) {
    dir.MakeDirectory("Art");
    for (const char* name : {"Art/X.$00", "Art/X.$42", "Art/X.$99", "Art/Y.$01", "Art/X.$1",
                             "Art/X.BMP", "Art/X.$100", "Art/x.$43"}) {
        dir.Write(name, "");
    }
    dir.MakeDirectory("Art/X.$07");
}

// What a cleanup looks at: the files under the temporary names beside a file, spelled as
// they are made, and nothing else in the folder.
TEST_F(DosWritesTest, FindsTheFilesUnderTheTemporaryNamesBesideAFile) {
    WriteTemporariesAndOthers(dir_);
    std::vector<std::string> found;
    ASSERT_EQ(DosFindTemporaries(dir_.File("Art/X.BMP").c_str(), NoteFound, &found), 0);
    EXPECT_EQ(found, (std::vector<std::string>{dir_.File("Art/X.$00"), dir_.File("Art/X.$42"),
                                               dir_.File("Art/X.$99")}));
    found.clear();
    EXPECT_EQ(DosFindTemporaries(dir_.File("Nope/X.BMP").c_str(), NoteFound, &found), -1);
    EXPECT_TRUE(found.empty());
}

// A small folder is read whole, a large one asked name by name: the same files either way.
// Long names make a folder large in few files.
TEST_F(DosWritesTest, FindsTheSameTemporariesInALargeFolder) {
    WriteTemporariesAndOthers(dir_);
    const std::string longName(120, 'N');
    for (int i = 0; i < 700; ++i) dir_.Write("Art/" + longName + std::to_string(i), "");
    std::vector<std::string> found;
    ASSERT_EQ(DosFindTemporaries(dir_.File("Art/X.BMP").c_str(), NoteFound, &found), 0);
    EXPECT_EQ(found, (std::vector<std::string>{dir_.File("Art/X.$00"), dir_.File("Art/X.$42"),
                                               dir_.File("Art/X.$99")}));
}

TEST_F(DosWritesTest, AFileAnotherOpenHoldsIsNotHadForACleanup) {
    dir_.Write("X.$00", "left");
    DosStream* reader = StreamOpen(dir_.File("X.$00").c_str(), "rb");
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(StreamLock(reader, kDosLockShared), 0);
    DosFolder* folder = nullptr;
    ASSERT_EQ(DosOpenFolder(dir_.path().c_str(), false, &folder), 0);
    EXPECT_EQ(DosRemoveLeftoverIn(folder, "X.$00", RefuseEveryFile), kDosFileHeld);
    EXPECT_EQ(StreamClose(reader), 0);
    EXPECT_EQ(DosRemoveLeftoverIn(folder, "MISSING.$00", RefuseEveryFile), -1);
    EXPECT_TRUE(dir_.Has("X.$00"));
    EXPECT_EQ(DosCloseFolder(folder), 0);
}

// The shipped program never arms the seam, so in a fresh process (the death test's own)
// nothing is counted, however many calls it makes, until the first ClearFileFaults.
TEST(FileFaultSeamDeathTest, CountsNothingUntilATestArmsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DosStream* none = StreamOpen(nullptr, "rb");
            DosClose(DosOpen(nullptr, kDosReadOnly));
            StreamClose(none);
            bool idle = FileOpCount(FileOp::Open) == 0 && FileOpCount(FileOp::Close) == 0;
            ClearFileFaults();
            DosClose(DosOpen(nullptr, kDosReadOnly));
            bool counting = FileOpCount(FileOp::Open) == 1 && FileOpCount(FileOp::Close) == 1;
            std::_Exit(idle && counting ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
