// The DOS-style file services on the host: separators, letter case with the exact name
// winning, creating under the given spelling, renames that never replace, what counts as
// an ordinary file, the stream modes, and the fault seam.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/file_faults.h"
#include "tests/support/param_name.h"
#include "tests/support/stream_contents.h"
#include "tests/support/platform_fixtures.h"

namespace {

// Works on a temporary directory through both kinds of handle, the int16_t descriptors of the Dos
// calls and the DosStream pointers of the Stream calls, and reads the directory back through
// TempDirectory to see what really reached the disk. The fault tests share one pattern: a scenario
// function makes three calls in a row and returns their results, first undisturbed and then with
// the second call of one kind made to fail or fall short. Streams and descriptors draw on the same
// count for each kind of operation, so scenarios mix them where both exist. The counters and
// faults outlast a test and are cleared around each one.
class DosFilesTest : public testing::Test {
protected:
    void SetUp() override { ClearFileFaults(); }
    void TearDown() override { ClearFileFaults(); }

    TempDirectory dir_;
};

struct LookupCase {
    const char* name;
    const char* relative;  // as the program would spell it under the directory
    const char* content;   // of the file it must reach
};

// The directory holds Art/Cats.dat ("mixed"), Art/CATS.DAT ("upper"), Art/cats.DAT
// ("lower-upper") and Art/Sub.Dir/x.nam ("deep").
const LookupCase kLookups[] = {
    {"exact_wins", "Art/Cats.dat", "mixed"},
    {"exact_upper", "Art/CATS.DAT", "upper"},
    {"first_in_byte_order", "art/cats.dat", "upper"},
    {"backslashes", "Art\\Sub.Dir\\X.NAM", "deep"},
    {"colon", "ART:SUB.DIR:x.nam", "deep"},
    {"mixed_separators", "art\\sub.dir/X.Nam", "deep"},
    {"doubled_separators", "Art//Sub.Dir\\\\x.nam", "deep"},
};

class LookupTest : public DosFilesTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, ReachesTheFileTheHostRulesName) {
    dir_.MakeDirectory("Art/Sub.Dir");
    // The three names differ only in letter case, so the host's file system must tell case apart.
    // In byte order CATS.DAT comes before Cats.dat and cats.DAT; a spelling that matches none of
    // them exactly, such as art/cats.dat, therefore reaches "upper".
    dir_.Write("Art/Cats.dat", "mixed");
    dir_.Write("Art/CATS.DAT", "upper");
    dir_.Write("Art/cats.DAT", "lower-upper");
    dir_.Write("Art/Sub.Dir/x.nam", "deep");
    const std::string path = dir_.path() + "/" + GetParam().relative;
    // The file is read once through a stream and once through a descriptor, so both ways in have
    // to find the same file.
    EXPECT_EQ(ReadThroughStream(path), GetParam().content);
    int16_t descriptor = DosOpen(path.c_str(), kDosReadOnly);
    ASSERT_GE(descriptor, 0);
    // Zeroed because DosRead adds no terminator, and the string comparison below needs one.
    char buffer[16] = {};
    EXPECT_EQ(DosRead(descriptor, buffer, sizeof buffer),
              static_cast<int32_t>(std::string(GetParam().content).size()));
    EXPECT_STREQ(buffer, GetParam().content);
    EXPECT_EQ(DosClose(descriptor), 0);
    EXPECT_EQ(DosClose(descriptor), -1);
}

INSTANTIATE_TEST_SUITE_P(Paths, LookupTest, testing::ValuesIn(kLookups),
                         ParamName());

TEST_F(DosFilesTest, FindFirstGivesTheStoredName) {
    dir_.MakeDirectory("Art");
    dir_.Write("Art/Animals.Dat", "12345");
    DosFindData found{};
    ASSERT_EQ(DosFindFirst(dir_.File("ART/ANIMALS.DAT").c_str(), 0, &found), 0);
    // The name comes back as it is stored, not as it was asked for.
    EXPECT_STREQ(found.name, "Animals.Dat");
    EXPECT_EQ(found.size, 5u);
    EXPECT_EQ(found.attributes, 0);
    EXPECT_NE(DosFindFirst(dir_.File("ART/ANIMALS.NAM").c_str(), 0, &found), 0);
    EXPECT_NE(DosFindFirst(dir_.File("NOPE/ANIMALS.DAT").c_str(), 0, &found), 0);
}

TEST_F(DosFilesTest, AReadOnlyFileIsOrdinaryAndSaysSo) {
    dir_.Write("LOCKED.DAT", "x");
    // Taking away the write bits on the host is what shows up as the read-only attribute.
    chmod(dir_.File("LOCKED.DAT").c_str(), 0444);
    DosFindData found{};
    ASSERT_EQ(DosFindFirst(dir_.File("locked.dat").c_str(), 0, &found), 0);
    EXPECT_EQ(found.attributes, kDosAttrReadOnly);
    EXPECT_TRUE(DosIsOrdinaryFile(dir_.File("locked.dat").c_str()));
}

// Hidden (dot) files, directories and other kinds of entry are not ordinary files: the
// program can neither see, open, remove nor rename them.
TEST_F(DosFilesTest, OnlyRegularFilesWithoutALeadingDotAreOrdinary) {
    dir_.Write(".HIDDEN.DAT", "h");
    dir_.MakeDirectory("FOLDER.DAT");
    // Opening a pipe for reading on the host normally waits for a writer, so a service that simply
    // tried would hang the test here.
    mkfifo(dir_.File("PIPE.DAT").c_str(), 0644);
    for (const char* name : {".hidden.dat", "folder.dat", "pipe.dat"}) {
        const std::string path = dir_.File(name);
        DosFindData found{};
        EXPECT_NE(DosFindFirst(path.c_str(), 0, &found), 0) << name;
        EXPECT_FALSE(DosIsOrdinaryFile(path.c_str())) << name;
        EXPECT_EQ(DosOpen(path.c_str(), kDosReadOnly), -1) << name;
        EXPECT_EQ(StreamOpen(path.c_str(), "rb"), nullptr) << name;
        EXPECT_EQ(StreamOpen(path.c_str(), "wb"), nullptr) << name;
        EXPECT_NE(DosRemove(path.c_str()), 0) << name;
        EXPECT_NE(DosRename(path.c_str(), dir_.File("NEW.DAT").c_str()), 0) << name;
    }
    EXPECT_EQ(StreamOpen(dir_.File(".NEW").c_str(), "wb"), nullptr);  // nor created
    DosFindData found{};
    // DosFindFirst does report such an entry when the matching attribute is passed; with 0 it
    // stays unseen.
    ASSERT_EQ(DosFindFirst(dir_.File("folder.dat").c_str(), kDosAttrDirectory, &found), 0);
    EXPECT_EQ(found.attributes & kDosAttrDirectory, kDosAttrDirectory);
    ASSERT_EQ(DosFindFirst(dir_.File(".HIDDEN.DAT").c_str(), kDosAttrHidden, &found), 0);
    // The refused "wb" opens must not have emptied or created anything on their way to failing.
    EXPECT_EQ(dir_.Read(".HIDDEN.DAT"), "h");
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{".HIDDEN.DAT", "FOLDER.DAT", "PIPE.DAT"}));
}

TEST_F(DosFilesTest, WritingCreatesUnderTheGivenSpellingOrReusesTheExistingFile) {
    dir_.MakeDirectory("Art");
    dir_.Write("Art/OLD.DAT", "old content");
    // The folder is matched in any letter case, so ART reaches Art, while the new file keeps
    // exactly the spelling NewLib.Dat.
    DosStream* created = StreamOpen(dir_.File("ART/NewLib.Dat").c_str(), "wb");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(StreamWrite("abc", 1, 3, created), 3u);
    EXPECT_EQ(StreamClose(created), 0);
    // An existing file is matched in any case too: OLD.DAT is emptied and keeps its name, and no
    // second old.dat appears beside it.
    DosStream* truncated = StreamOpen(dir_.File("art/old.dat").c_str(), "wb");
    ASSERT_NE(truncated, nullptr);
    EXPECT_EQ(StreamClose(truncated), 0);
    EXPECT_EQ(dir_.List("Art"), (std::vector<std::string>{"NewLib.Dat", "OLD.DAT"}));
    EXPECT_EQ(dir_.Read("Art/NewLib.Dat"), "abc");
    EXPECT_EQ(dir_.Read("Art/OLD.DAT"), "");
    // A missing directory is never created.
    EXPECT_EQ(StreamOpen(dir_.File("Nope/X.DAT").c_str(), "wb"), nullptr);
    EXPECT_EQ(StreamOpen(dir_.File("Art/X.DAT").c_str(), "rb"), nullptr);
}

TEST_F(DosFilesTest, StreamModesAppendAndUpdateWithoutTruncating) {
    dir_.Write("LIB.NAM", "0123456789");
    DosStream* append = StreamOpen(dir_.File("lib.nam").c_str(), "ab");
    ASSERT_NE(append, nullptr);
    EXPECT_EQ(StreamSeek(append, 0, kSeekSet), 0);
    EXPECT_EQ(StreamWrite("AB", 1, 2, append), 2u);  // at the end all the same
    StreamClose(append);
    DosStream* update = StreamOpen(dir_.File("LIB.NAM").c_str(), "rb+w");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(StreamSeek(update, 3, kSeekSet), 0);
    EXPECT_EQ(StreamWrite("xy", 1, 2, update), 2u);
    StreamClose(update);
    // After the append the file was "0123456789AB"; writing "xy" at offset 3 replaced the 3 and
    // the 4 and left the rest.
    EXPECT_EQ(dir_.Read("LIB.NAM"), "012xy56789AB");
    for (const char* mode : {"r", "w+", "rt", "", "rb+x"}) {
        EXPECT_EQ(StreamOpen(dir_.File("LIB.NAM").c_str(), mode), nullptr) << mode;
    }
    DosStream* read = StreamOpen(dir_.File("LIB.NAM").c_str(), "rb");
    char item[15];
    // The file holds 12 bytes. Three items of 5 would need 15, so two whole items are counted and
    // the stream is at its end.
    EXPECT_EQ(StreamRead(item, 5, 3, read), 2u);  // whole items only
    EXPECT_TRUE(StreamAtEnd(read));
    StreamRewind(read);
    EXPECT_FALSE(StreamAtEnd(read));
    EXPECT_EQ(StreamGetc(read), '0');
    StreamClose(read);
}

// A reading stream moves over bytes from where it stands within one pass, and reads the file
// as it now stands when it starts over at an offset of its own, as after another program
// rewrote it.
TEST_F(DosFilesTest, AReadingStreamStartingOverReadsTheFileAsItNowStands) {
    dir_.Write("LIB.GPH", "0123456789");
    DosStream* read = StreamOpen(dir_.File("LIB.GPH").c_str(), "rb");
    ASSERT_NE(read, nullptr);
    char bytes[4] = {};
    EXPECT_EQ(StreamRead(bytes, 1, 2, read), 2u);
    // Two bytes have been read, so three further on is offset 5.
    EXPECT_EQ(StreamSeek(read, 3, kSeekCur), 0);
    EXPECT_EQ(StreamGetc(read), '5');
    EXPECT_EQ(StreamSeek(read, -2, kSeekEnd), 0);
    EXPECT_EQ(StreamRead(bytes, 1, 4, read), 2u);
    EXPECT_EQ(std::string(bytes, 2), "89");
    EXPECT_TRUE(StreamAtEnd(read));
    // The stream stands at offset 10, so this would land at -1. A seek before the start is
    // refused.
    EXPECT_NE(StreamSeek(read, -11, kSeekCur), 0);
    dir_.Write("LIB.GPH", "abcdefghij");
    // Seeking from the start must drop anything read ahead earlier; offset 4 of the new content is
    // 'e', where the old content had '4'.
    EXPECT_EQ(StreamSeek(read, 4, kSeekSet), 0);
    EXPECT_FALSE(StreamAtEnd(read));
    EXPECT_EQ(StreamGetc(read), 'e');
    StreamRewind(read);
    EXPECT_EQ(StreamGetc(read), 'a');
    EXPECT_EQ(StreamClose(read), 0);
}

TEST_F(DosFilesTest, DescriptorsSeekAndReportTheLength) {
    dir_.Write("X.DAT", "abcdefgh");
    int16_t descriptor = DosOpen(dir_.File("x.dat").c_str(), kDosReadWrite);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(DosFileLength(descriptor), 8);
    EXPECT_EQ(DosSeek(descriptor, -2, kSeekEnd), 6);
    // The write starts at offset 6 of 8 bytes, so it covers "gh" and lengthens the file to 9
    // bytes.
    EXPECT_EQ(DosWrite(descriptor, "XYZ", 3), 3);
    EXPECT_EQ(DosSeek(descriptor, 0, kSeekSet), 0);
    char buffer[16] = {};
    EXPECT_EQ(DosRead(descriptor, buffer, 16), 9);
    EXPECT_STREQ(buffer, "abcdefXYZ");
    // A seek origin that is none of the known ones is refused.
    EXPECT_EQ(DosSeek(descriptor, 0, 7), -1);
    DosClose(descriptor);
    EXPECT_EQ(DosRead(descriptor, buffer, 1), -1);
    EXPECT_EQ(DosRead(0, buffer, 1), -1);  // never the host's own descriptors
    EXPECT_EQ(DosOpen(dir_.File("x.dat").c_str(), 1), -1);
}

TEST_F(DosFilesTest, ARenameNeverReplacesAnExistingFile) {
    dir_.Write("A.DAT", "a");
    dir_.Write("B.DAT", "b");
    EXPECT_NE(DosRename(dir_.File("A.DAT").c_str(), dir_.File("B.DAT").c_str()), 0);
    // A target that differs from B.DAT only in letter case still counts as existing.
    EXPECT_NE(DosRename(dir_.File("A.DAT").c_str(), dir_.File("b.dat").c_str()), 0);
    EXPECT_NE(DosRename(dir_.File("MISSING.DAT").c_str(), dir_.File("C.DAT").c_str()), 0);
    EXPECT_EQ(dir_.Read("A.DAT"), "a");
    EXPECT_EQ(dir_.Read("B.DAT"), "b");
    EXPECT_EQ(DosRename(dir_.File("a.dat").c_str(), dir_.File("A.DA$").c_str()), 0);
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"A.DA$", "B.DAT"}));
    EXPECT_EQ(DosRemove(dir_.File("a.da$").c_str()), 0);
    EXPECT_NE(DosRemove(dir_.File("a.da$").c_str()), 0);
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"B.DAT"});
}

struct FaultCase {
    const char* name;
    // The kind of operation whose second call is hit, and whose calls are counted at the end.
    FileOp op;
    FaultKind kind;
    // Runs the operation once more than the fault's position and reports each result.
    std::vector<long> (*run)(const TempDirectory& dir);
};

// The file the test prepares has 21 bytes, just enough for three full reads of 7. After a
// shortened second read the position is 7 + 3 = 10, and the 11 bytes left still fill the third.
std::vector<long> ThreeDescriptorReads(const TempDirectory& dir) {
    int16_t d = DosOpen(dir.File("F.DAT").c_str(), kDosReadOnly);
    char buffer[7];
    std::vector<long> results;
    for (int i = 0; i < 3; ++i) results.push_back(DosRead(d, buffer, 7));
    DosClose(d);
    return results;
}

std::vector<long> StreamAndDescriptorWrites(const TempDirectory& dir) {
    DosStream* s = StreamOpen(dir.File("OUT.DAT").c_str(), "wb");
    int16_t d = DosOpen(dir.File("F.DAT").c_str(), kDosReadWrite);
    // The elements of a braced list are evaluated from left to right, so the descriptor's write is
    // the second call. It goes to another file than the stream's writes, which shows that the
    // count does not belong to one file.
    std::vector<long> results{static_cast<long>(StreamWrite("1234567", 1, 7, s)),
                              DosWrite(d, "1234567", 7),
                              static_cast<long>(StreamWrite("1234567", 1, 7, s))};
    StreamClose(s);
    DosClose(d);
    return results;
}

// Reports each open as 1 or 0 and not as the handle, because descriptor numbers and pointers can
// differ between the clean and the faulted run.
std::vector<long> Opens(const TempDirectory& dir) {
    std::vector<long> results;
    int16_t d = DosOpen(dir.File("F.DAT").c_str(), kDosReadOnly);
    results.push_back(d >= 0);
    DosStream* s = StreamOpen(dir.File("F.DAT").c_str(), "rb");
    results.push_back(s != nullptr);
    DosStream* t = StreamOpen(dir.File("F.DAT").c_str(), "rb");
    results.push_back(t != nullptr);
    DosClose(d);
    StreamClose(s);
    StreamClose(t);
    return results;
}

std::vector<long> Seeks(const TempDirectory& dir) {
    DosStream* s = StreamOpen(dir.File("F.DAT").c_str(), "rb");
    int16_t d = DosOpen(dir.File("F.DAT").c_str(), kDosReadOnly);
    // StreamSeek gives 0 on success but DosSeek gives the new position, so a clean run yields 0,
    // 2, 0.
    std::vector<long> results{StreamSeek(s, 1, kSeekSet), DosSeek(d, 2, kSeekSet),
                              StreamSeek(s, 3, kSeekSet)};
    StreamClose(s);
    DosClose(d);
    return results;
}

// Each step needs the one before it. When the second rename fails, H.DAT never comes into being
// and the removal fails too.
std::vector<long> RenamesAndRemoves(const TempDirectory& dir) {
    std::vector<long> results{DosRename(dir.File("F.DAT").c_str(), dir.File("G.DAT").c_str()),
                              DosRename(dir.File("G.DAT").c_str(), dir.File("H.DAT").c_str()),
                              DosRemove(dir.File("H.DAT").c_str())};
    return results;
}

std::vector<long> Flushes(const TempDirectory& dir) {
    DosStream* s = StreamOpen(dir.File("OUT.DAT").c_str(), "wb");
    // Nothing has been written, yet each flush still counts as a call.
    std::vector<long> results{StreamFlush(s), StreamFlush(s), StreamFlush(s)};
    StreamClose(s);
    return results;
}

std::vector<long> Syncs(const TempDirectory& dir) {
    DosStream* s = StreamOpen(dir.File("OUT.DAT").c_str(), "wb");
    std::vector<long> results{StreamSync(s), StreamSync(s), StreamSync(s)};
    StreamClose(s);
    return results;
}

std::vector<long> StreamAndDescriptorCloses(const TempDirectory& dir) {
    DosStream* s = StreamOpen(dir.File("F.DAT").c_str(), "rb");
    int16_t d = DosOpen(dir.File("F.DAT").c_str(), kDosReadOnly);
    DosStream* t = StreamOpen(dir.File("F.DAT").c_str(), "rb");
    // The descriptor's close stands between the two stream closes and is the one the fault hits.
    return {StreamClose(s), DosClose(d), StreamClose(t)};
}

// Each length is one less than the last, starting from 21 bytes, so each call has something to
// cut.
std::vector<long> Truncates(const TempDirectory& dir) {
    return {DosTruncate(dir.File("F.DAT").c_str(), 20), DosTruncate(dir.File("F.DAT").c_str(), 19),
            DosTruncate(dir.File("F.DAT").c_str(), 18)};
}

std::vector<long> Replaces(const TempDirectory& dir) {
    std::vector<long> results;
    for (const char* name : {"P.DAT", "Q.DAT", "R.DAT"}) {
        // Each source is written just before its turn, because a successful replace takes its name
        // away.
        dir.Write(name, name);
        results.push_back(DosReplaceFile(dir.File(name).c_str(), dir.File("F.DAT").c_str()));
    }
    return results;
}

// Creating a temporary stream counts as an open, so the table schedules FileOp::Open for it.
std::vector<long> TemporaryCreations(const TempDirectory& dir) {
    std::vector<long> results;
    for (int i = 0; i < 3; ++i) {
        char created[512];
        DosStream* s = StreamCreateTemporary(dir.File("F.DAT").c_str(), created, sizeof created);
        results.push_back(s != nullptr);
        StreamClose(s);
    }
    return results;
}

const FaultCase kFaults[] = {
    {"read_fail", FileOp::Read, FaultKind::Fail, ThreeDescriptorReads},
    {"read_short", FileOp::Read, FaultKind::Shorten, ThreeDescriptorReads},
    {"write_fail", FileOp::Write, FaultKind::Fail, StreamAndDescriptorWrites},
    {"write_short", FileOp::Write, FaultKind::Shorten, StreamAndDescriptorWrites},
    {"open_fail", FileOp::Open, FaultKind::Fail, Opens},
    {"open_short_is_fail", FileOp::Open, FaultKind::Shorten, Opens},
    {"seek_fail", FileOp::Seek, FaultKind::Fail, Seeks},
    {"rename_fail", FileOp::Rename, FaultKind::Fail, RenamesAndRemoves},
    {"flush_fail", FileOp::Flush, FaultKind::Fail, Flushes},
    {"sync_fail", FileOp::Sync, FaultKind::Fail, Syncs},
    {"close_fail", FileOp::Close, FaultKind::Fail, StreamAndDescriptorCloses},
    {"close_short_is_fail", FileOp::Close, FaultKind::Shorten, StreamAndDescriptorCloses},
    {"truncate_fail", FileOp::Truncate, FaultKind::Fail, Truncates},
    {"replace_fail", FileOp::Replace, FaultKind::Fail, Replaces},
    {"temporary_open_fail", FileOp::Open, FaultKind::Fail, TemporaryCreations},
};

// The second call of the kind is hit, whether made through a stream or a descriptor, and
// the calls before and after it work.
class FaultTest : public DosFilesTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, TheSecondCallOfTheKindIsHitAndNoOther) {
    dir_.Write("F.DAT", std::string(21, 'f'));
    const FaultCase& c = GetParam();
    std::vector<long> clean = c.run(dir_);
    // The clean run may have overwritten, shortened, replaced or removed F.DAT, so the faulted run
    // needs it restored to compare like with like.
    dir_.Write("F.DAT", std::string(21, 'f'));
    if (c.op == FileOp::Rename) dir_.Write("F.DAT", "f");
    // The clean run has already moved the counters; they go back to zero so that the final count
    // covers the faulted run alone.
    ClearFileFaults();
    InjectFileFault(c.op, 2, c.kind);
    std::vector<long> faulted = c.run(dir_);
    ASSERT_EQ(faulted.size(), 3u);
    EXPECT_EQ(faulted[0], clean[0]);
    // Only reads and writes can fall short. For any other operation a Shorten fault acts as a
    // failure, which the open scenarios report as 0 and the rest as -1.
    long expectedSecond =
        c.kind == FaultKind::Shorten && (c.op == FileOp::Read || c.op == FileOp::Write)
            ? 3  // half of 7, rounded down
            : (c.op == FileOp::Open ? 0 : -1);
    EXPECT_EQ(faulted[1], expectedSecond);
    if (c.op != FileOp::Rename) {
        EXPECT_EQ(faulted[2], clean[2]);
    }
    // The failed call is included in the count. The rename scenario makes two renames and a
    // removal, hence 2 instead of 3.
    EXPECT_EQ(FileOpCount(c.op), c.op == FileOp::Rename ? 2 : 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FaultTest, testing::ValuesIn(kFaults),
                         ParamName());

TEST_F(DosFilesTest, FaultsCountFromWhenTheyAreAskedForAndClearingDropsThem) {
    dir_.Write("F.DAT", "f");
    const std::string path = dir_.File("F.DAT");
    DosClose(DosOpen(path.c_str(), kDosReadOnly));
    // Position 1 means the next open from here on, although one has already been counted. Asking
    // for a fault does not reset that count.
    InjectFileFault(FileOp::Open, 1, FaultKind::Fail);
    EXPECT_EQ(FileOpCount(FileOp::Open), 1);
    EXPECT_EQ(StreamOpen(path.c_str(), "rb"), nullptr);
    InjectFileFault(FileOp::Remove, 1, FaultKind::Fail);
    // Drops the pending removal fault along with the counts, so the DosRemove below succeeds and
    // is counted as the first.
    ClearFileFaults();
    EXPECT_EQ(FileOpCount(FileOp::Open), 0);
    EXPECT_EQ(DosRemove(path.c_str()), 0);
    EXPECT_EQ(FileOpCount(FileOp::Remove), 1);
}

}  // namespace
