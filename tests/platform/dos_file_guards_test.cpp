// The file services an edit guards itself with: file identity, whole-file locks between
// opens and processes, following links to the real file, the rights of this user, copying a
// mode onto a rewritten file and syncing a folder, and how the fault seam counts them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/dos.h"
#include "platform/file_faults.h"
#include "tests/support/param_name.h"
#include "tests/support/platform_fixtures.h"
#include "tests/support/unprivileged_child.h"

namespace {

// Covers what a program needs around rewriting a file: knowing which file it has open, holding off
// other openers, and learning beforehand whether the rewrite is permitted. The fixture builds a
// small tree with a plain file, a hard link to it, a file in a folder, and symbolic links to that
// file and that folder; the case tables name paths in this tree. Scheduled faults are shared by
// all the file calls, so they are cleared around each test. Checks made under another process or
// user come back as a pipe byte, an exit status or a bool, and the test itself does the asserting.
class DosFileGuardsTest : public testing::Test {
protected:
    void SetUp() override {
        ClearFileFaults();
        dir_.Write("LIB.DAT", "pictures");
        dir_.MakeDirectory("REAL");
        dir_.Write("REAL/ZOO.DAT", "zoo");
        // The link's target is relative, so the host resolves it from the folder that holds the
        // link, wherever the temporary directory lies.
        std::filesystem::create_symlink("REAL/ZOO.DAT", dir_.File("LINK.DAT"));
        std::filesystem::create_symlink("REAL", dir_.File("SHELF"));
        std::filesystem::create_hard_link(dir_.File("LIB.DAT"), dir_.File("HARD.DAT"));
    }
    void TearDown() override { ClearFileFaults(); }

    // Fails the test but still returns a default identity when the file cannot be identified, so
    // callers can use it directly inside a comparison.
    DosFileIdentity Identity(const std::string& relative) {
        DosFileIdentity identity;
        EXPECT_TRUE(DosIdentifyFile(dir_.File(relative).c_str(), &identity)) << relative;
        return identity;
    }

    TempDirectory dir_;
};

struct IdentityCase {
    const char* name;
    const char* path;   // under the directory
    const char* same;   // the file it must be, or null when no ordinary file is there
};

const IdentityCase kIdentities[] = {
    {"itself", "LIB.DAT", "LIB.DAT"},
    {"other_letter_case", "lib.dat", "LIB.DAT"},
    {"backslashes", "REAL\\zoo.dat", "REAL/ZOO.DAT"},
    {"hard_link", "HARD.DAT", "LIB.DAT"},
    {"symbolic_link", "LINK.DAT", "REAL/ZOO.DAT"},
    {"through_a_linked_folder", "SHELF/ZOO.DAT", "REAL/ZOO.DAT"},
    {"missing", "NONE.DAT", nullptr},
    {"folder", "REAL", nullptr},
};

class IdentityTest : public DosFileGuardsTest, public testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityTest, NamesTheFileThePathReaches) {
    const IdentityCase& c = GetParam();
    DosFileIdentity identity;
    const bool found = DosIdentifyFile(dir_.File(c.path).c_str(), &identity);
    ASSERT_EQ(found, c.same != nullptr);
    // Past this point c.same is not null, which the std::string built from it below requires.
    if (!found) return;
    EXPECT_EQ(identity, Identity(c.same));
    // Comparing with the other file as well rules out an identity that is equal for everything: a
    // case that reaches LIB.DAT is held against REAL/ZOO.DAT, and the reverse.
    EXPECT_NE(identity, Identity(std::string(c.same) == "LIB.DAT" ? "REAL/ZOO.DAT" : "LIB.DAT"));
}

INSTANTIATE_TEST_SUITE_P(Paths, IdentityTest, testing::ValuesIn(kIdentities), ParamName());

TEST_F(DosFileGuardsTest, AnOpenFileKeepsItsIdentityWhenANewFileTakesItsName) {
    int16_t descriptor = DosOpen(dir_.File("LIB.DAT").c_str(), kDosReadOnly);
    ASSERT_GE(descriptor, 0);
    DosFileIdentity opened;
    ASSERT_TRUE(DosIdentifyDescriptor(descriptor, &opened));
    EXPECT_EQ(opened, Identity("LIB.DAT"));
    dir_.Write("NEW.DAT", "other pictures");
    // The name LIB.DAT now leads to the file written as NEW.DAT, while the descriptor stays on the
    // old one. Comparing the descriptor's identity with the path's therefore reveals that the file
    // was replaced after it was opened.
    ASSERT_EQ(DosReplaceFile(dir_.File("NEW.DAT").c_str(), dir_.File("LIB.DAT").c_str()), 0);
    EXPECT_NE(opened, Identity("LIB.DAT"));
    DosFileIdentity again;
    ASSERT_TRUE(DosIdentifyDescriptor(descriptor, &again));
    EXPECT_EQ(again, opened);
    EXPECT_EQ(DosClose(descriptor), 0);
    // A closed descriptor and a null result pointer are both answered with false.
    EXPECT_FALSE(DosIdentifyDescriptor(descriptor, &again));
    EXPECT_FALSE(DosIdentifyFile(dir_.File("LIB.DAT").c_str(), nullptr));
}

// The second open's lock, tried while the first open holds its own.
struct LockCase {
    const char* name;
    int held;
    int wanted;
    // What DosLock must return for the second open: 0 when the lock is taken, -1 when it is
    // refused.
    int result;
};

const LockCase kLocks[] = {
    {"shared_beside_shared", kDosLockShared, kDosLockShared, 0},
    {"exclusive_beside_shared", kDosLockShared, kDosLockExclusive, -1},
    {"shared_beside_exclusive", kDosLockExclusive, kDosLockShared, -1},
};

class LockTest : public DosFileGuardsTest, public testing::WithParamInterface<LockCase> {};

// Two opens of one file conflict even in one process, a stream's and a descriptor's alike,
// and closing the holder lets the other open lock at once.
TEST_P(LockTest, TwoOpensOfOneFileConflictUntilTheHolderCloses) {
    const LockCase& c = GetParam();
    DosStream* holder = StreamOpen(dir_.File("LIB.DAT").c_str(), "rb+");
    // The lower-case spelling reaches the same LIB.DAT, so the lock has to follow the file and not
    // the path text.
    int16_t other = DosOpen(dir_.File("lib.dat").c_str(), kDosReadWrite);
    ASSERT_NE(holder, nullptr);
    ASSERT_GE(other, 0);
    ASSERT_EQ(StreamLock(holder, c.held), 0);
    // The clock starts once the holder has its lock, so it measures only the second open's
    // attempt.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DosLock(other, c.wanted), c.result);
    if (c.result != 0) {
        // A refusal comes only after the full wait, because DosLock gives the holder that long to
        // let go. Callers must expect a conflicting lock to block for this time.
        EXPECT_GE(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(kDosLockWaitMilliseconds));
        EXPECT_EQ(StreamClose(holder), 0);
        holder = nullptr;
        EXPECT_EQ(DosLock(other, c.wanted), 0);
    }
    // In the refused cases holder is already closed and null here, so the result is not checked.
    StreamClose(holder);
    EXPECT_EQ(DosClose(other), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LockTest, testing::ValuesIn(kLocks), ParamName());

TEST_F(DosFileGuardsTest, ALockGivenUpDuringTheWaitIsTaken) {
    DosStream* holder = StreamOpen(dir_.File("LIB.DAT").c_str(), "rb+");
    DosStream* waiter = StreamOpen(dir_.File("LIB.DAT").c_str(), "rb+");
    ASSERT_EQ(StreamLock(holder, kDosLockExclusive), 0);
    std::thread release([&] {
        // The delay has to stay well below kDosLockWaitMilliseconds; otherwise the waiter would
        // give up before the holder closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        StreamClose(holder);
    });
    EXPECT_EQ(StreamLock(waiter, kDosLockExclusive), 0);
    // The thread uses holder by reference, so it must finish before this function returns.
    release.join();
    EXPECT_EQ(StreamClose(waiter), 0);
}

// Another process's exclusive lock is seen, and ends with that process.
TEST_F(DosFileGuardsTest, AnotherProcessHoldingTheLockRefusesIt) {
    int locked[2];  // the child says it holds the lock
    int done[2];    // closed by the test when the child may end
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child inherits its own copy of the writing end. Were it left open, the child's read
        // from done would never see the end of the file and both processes would wait for ever.
        close(done[1]);
        DosStream* held = StreamOpen(dir_.File("LIB.DAT").c_str(), "rb+");
        const char answer = StreamLock(held, kDosLockExclusive) == 0 ? 'y' : 'n';
        char ignored = 0;
        // The child keeps its lock while the read blocks, and leaves with 0 only if its byte went
        // out and the read then met the end of the file. _exit skips the destructors and gtest's
        // own ending, which belong to the parent; the lock goes with the process because held is
        // not closed.
        _exit(write(locked[1], &answer, 1) == 1 && read(done[0], &ignored, 1) == 0 ? 0 : 1);
    }
    close(done[0]);
    char answer = 0;
    // Blocks until the child has tried its lock, so the attempt below cannot run ahead of it.
    ASSERT_EQ(read(locked[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    DosStream* reader = StreamOpen(dir_.File("LIB.DAT").c_str(), "rb");
    EXPECT_EQ(StreamLock(reader, kDosLockShared), -1);
    // This is the last open writing end, so closing it ends the child's read and lets the child
    // exit.
    close(done[1]);
    int status = 0;
    // The child must be gone before the next attempt, since its lock lasts as long as the process.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(StreamLock(reader, kDosLockShared), 0);
    EXPECT_EQ(StreamClose(reader), 0);
    close(locked[0]);
    close(locked[1]);
}

TEST_F(DosFileGuardsTest, ALockOnAFileNotOpenForItsKindOrOfNoKindIsRefused) {
    int16_t reading = DosOpen(dir_.File("LIB.DAT").c_str(), kDosReadOnly);
    DosStream* writing = StreamOpen(dir_.File("OUT.DAT").c_str(), "wb");
    // An exclusive lock needs a file open for writing and a shared one a file open for reading, so
    // the read-only descriptor and the write-only stream each fail at the opposite kind.
    EXPECT_EQ(DosLock(reading, kDosLockExclusive), -1);
    EXPECT_EQ(StreamLock(writing, kDosLockShared), -1);
    EXPECT_EQ(DosLock(reading, 7), -1);
    EXPECT_EQ(DosLock(reading, kDosLockShared), 0);
    EXPECT_EQ(StreamLock(writing, kDosLockExclusive), 0);
    EXPECT_EQ(StreamLock(nullptr, kDosLockShared), -1);
    EXPECT_EQ(DosClose(reading), 0);
    EXPECT_EQ(DosLock(reading, kDosLockShared), -1);
    EXPECT_EQ(StreamClose(writing), 0);
}

struct LinkCase {
    const char* name;
    const char* path;
    const char* target;  // under the directory, or null when refused
};

const LinkCase kLinks[] = {
    {"ordinary_file", "LIB.DAT", "LIB.DAT"},
    {"link_in_other_letter_case", "link.dat", "REAL/ZOO.DAT"},
    {"linked_folder", "SHELF\\ZOO.DAT", "REAL/ZOO.DAT"},
    {"link_to_a_link", "CHAIN.DAT", "REAL/ZOO.DAT"},
    {"dangling_link", "GONE.DAT", nullptr},
    {"link_to_a_folder", "SHELF", nullptr},
    {"missing", "NONE.DAT", nullptr},
};

class LinkTest : public DosFileGuardsTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkTest, LeadsToTheRealFile) {
    // CHAIN.DAT takes two steps to the real file, by way of LINK.DAT. GONE.DAT points into an
    // existing folder, but at a name that is not there.
    std::filesystem::create_symlink("LINK.DAT", dir_.File("CHAIN.DAT"));
    std::filesystem::create_symlink("REAL/NONE.DAT", dir_.File("GONE.DAT"));
    const LinkCase& c = GetParam();
    char resolved[512];
    const bool found = DosResolveLinks(dir_.File(c.path).c_str(), resolved, sizeof resolved);
    ASSERT_EQ(found, c.target != nullptr);
    if (!found) return;
    EXPECT_EQ(resolved[0], '/');
    // The expected path goes through canonical because the temporary directory may itself be
    // reached through a link.
    EXPECT_EQ(std::filesystem::path(resolved),
              std::filesystem::canonical(dir_.File(c.target)));
    // Resolving only looks: the link must still be a link afterwards.
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("LINK.DAT")));
}

INSTANTIATE_TEST_SUITE_P(Paths, LinkTest, testing::ValuesIn(kLinks), ParamName());

TEST_F(DosFileGuardsTest, AResolvedPathThatDoesNotFitIsRefused) {
    const std::string real = std::filesystem::canonical(dir_.File("REAL/ZOO.DAT")).string();
    // The size given to DosResolveLinks includes the terminator, so a buffer of real.size() + 1 is
    // just enough and one byte less is refused.
    std::vector<char> resolved(real.size() + 1);
    EXPECT_TRUE(DosResolveLinks(dir_.File("LINK.DAT").c_str(), resolved.data(), resolved.size()));
    EXPECT_FALSE(DosResolveLinks(dir_.File("LINK.DAT").c_str(), resolved.data(), real.size()));
    EXPECT_FALSE(DosResolveLinks(dir_.File("LINK.DAT").c_str(), nullptr, 0));
}

// What an ordinary user may write, by the modes of the file and its folder.
struct RightsCase {
    const char* name;
    mode_t file;
    mode_t folder;
    // The answer expected from DosMayWriteFile, which depends on the file's own mode and on being
    // able to reach it.
    bool mayWrite;
    // The answer expected from DosMayChangeFolder, for the existing file and for a new name alike.
    // It depends on the folder's mode and not on the file's.
    bool mayChange;
};

// The two rights are independent: a 0444 file in a 0755 folder cannot be written but can be
// replaced, and a 0644 file in a 0555 folder is the reverse. With 0655 the owner's digit 6 grants
// reading and writing without search, so nothing inside can be reached and both rights fail.
const RightsCase kRights[] = {
    {"writable", 0644, 0755, true, true},
    {"read_only_file", 0444, 0755, false, true},
    {"read_only_folder", 0644, 0555, true, false},
    {"folder_without_search", 0644, 0655, false, false},
    {"private_file", 0600, 0700, true, true},
};

class RightsTest : public DosFileGuardsTest, public testing::WithParamInterface<RightsCase> {};

TEST_P(RightsTest, FollowTheModesForAnOrdinaryUser) {
    const RightsCase& c = GetParam();
    const std::string folder = dir_.File("SHELF2");
    dir_.MakeDirectory("SHELF2");
    dir_.Write("SHELF2/LIB.DAT", "pictures");
    // The unprivileged user has to pass through the enclosing directory to reach the folder at
    // all.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_TRUE(GiveToUnprivilegedUser(folder));
    // The file's mode is set before the folder's, because a folder without search would keep a
    // test running without root from reaching the file.
    ASSERT_EQ(chmod((folder + "/LIB.DAT").c_str(), c.file), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folder), 0);
    const std::string file = folder + "/lib.dat";
    const std::string newFile = folder + "/NEW.DAT";
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        // A file the folder hides cannot be found, so neither right holds.
        return DosMayWriteFile(file.c_str()) == c.mayWrite &&
               DosMayChangeFolder(file.c_str()) == c.mayChange &&
               DosMayChangeFolder(newFile.c_str()) == c.mayChange;
    }));
    // Modes such as 0555 would keep a run without root from removing what the folder holds.
    chmod(folder.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Modes, RightsTest, testing::ValuesIn(kRights), ParamName());

// In a sticky folder anyone may write to, only an entry's owner may rename or remove it.
TEST_F(DosFileGuardsTest, AStickyFolderKeepsOthersFilesFromBeingReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a file that another user owns";
    const std::string folder = dir_.File("SHARED");
    dir_.MakeDirectory("SHARED");
    dir_.Write("SHARED/THEIRS.DAT", "theirs");
    dir_.Write("SHARED/MINE.DAT", "mine");
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    // Only MINE.DAT changes hands. The folder and THEIRS.DAT stay with root, which matters because
    // a sticky folder's owner may also remove entries.
    ASSERT_TRUE(GiveToUnprivilegedUser(folder + "/MINE.DAT"));
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    const std::string theirs = folder + "/THEIRS.DAT";
    const std::string mine = folder + "/MINE.DAT";
    const std::string fresh = folder + "/NEW.DAT";
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        // The new name has no entry and so no owner to protect; the right to write to the folder
        // is enough.
        return !DosMayChangeFolder(theirs.c_str()) && DosMayChangeFolder(mine.c_str()) &&
               DosMayChangeFolder(fresh.c_str());
    }));
}

TEST_F(DosFileGuardsTest, RightsNeedAnOrdinaryFileAndAnExistingFolder) {
    EXPECT_FALSE(DosMayWriteFile(dir_.File("NONE.DAT").c_str()));
    EXPECT_FALSE(DosMayWriteFile(dir_.File("REAL").c_str()));
    EXPECT_TRUE(DosMayWriteFile(dir_.File("LINK.DAT").c_str()));
    // The file itself need not exist, as when a new one is about to be created, but its folder
    // must.
    EXPECT_TRUE(DosMayChangeFolder(dir_.File("NONE.DAT").c_str()));
    EXPECT_FALSE(DosMayChangeFolder(dir_.File("NOWHERE/NONE.DAT").c_str()));
}

TEST_F(DosFileGuardsTest, ARewrittenFileTakesTheModeOfTheFileItReplaces) {
    for (const mode_t mode : {0600, 0640, 0444}) {
        ASSERT_EQ(chmod(dir_.File("LIB.DAT").c_str(), mode), 0);
        DosStream* rewritten = StreamOpen(dir_.File("NEW.DAT").c_str(), "wb");
        ASSERT_NE(rewritten, nullptr);
        // The mode goes onto the open stream before anything is written, so the content never
        // stands under a wider mode than that of the file being replaced.
        EXPECT_EQ(StreamCopyMode(rewritten, dir_.File("lib.dat").c_str()), 0);
        EXPECT_EQ(StreamWrite("new", 1, 3, rewritten), 3u);  // a read-only mode binds no open
        EXPECT_EQ(StreamClose(rewritten), 0);
        struct stat info {};
        ASSERT_EQ(stat(dir_.File("NEW.DAT").c_str(), &info), 0);
        // The mask keeps the permission bits and drops the file type that st_mode also carries.
        EXPECT_EQ(info.st_mode & 07777, mode);
        // A leftover with mode 0444 would refuse the next "wb" open to a user without root.
        std::filesystem::remove(dir_.File("NEW.DAT"));
    }
    DosStream* rewritten = StreamOpen(dir_.File("NEW.DAT").c_str(), "wb");
    EXPECT_EQ(StreamCopyMode(rewritten, dir_.File("NONE.DAT").c_str()), -1);
    EXPECT_EQ(StreamCopyMode(rewritten, dir_.File("REAL").c_str()), -1);
    EXPECT_EQ(StreamCopyMode(nullptr, dir_.File("LIB.DAT").c_str()), -1);
    StreamClose(rewritten);
}

TEST_F(DosFileGuardsTest, AFolderIsSyncedAfterItsEntriesChange) {
    ASSERT_EQ(DosRename(dir_.File("LIB.DAT").c_str(), dir_.File("MOVED.DAT").c_str()), 0);
    EXPECT_EQ(DosSyncFolder(dir_.File("MOVED.DAT").c_str()), 0);
    // Only the folder part of the path has to exist; the last name is not looked up.
    EXPECT_EQ(DosSyncFolder(dir_.File("LIB.DAT").c_str()), 0);  // the name it no longer has
    EXPECT_EQ(DosSyncFolder(dir_.File("real\\ZOO.DAT").c_str()), 0);
    EXPECT_EQ(DosSyncFolder(dir_.File("NOWHERE/X.DAT").c_str()), -1);
}

// The locks, mode copies and folder syncs are counted and fail when scheduled to; the
// queries are not counted at all.
TEST_F(DosFileGuardsTest, TheFaultSeamCountsLocksModesAndFolderSyncs) {
    // Both files are opened before the counters are cleared, which is why the count of opens can
    // be expected to stay 0.
    DosStream* stream = StreamOpen(dir_.File("LIB.DAT").c_str(), "rb+");
    int16_t descriptor = DosOpen(dir_.File("HARD.DAT").c_str(), kDosReadWrite);
    ClearFileFaults();
    InjectFileFault(FileOp::Lock, 2, FaultKind::Fail);
    // A mode copy has no length to shorten, so this kind of fault makes it fail outright.
    InjectFileFault(FileOp::Mode, 1, FaultKind::Shorten);
    // Stream syncs and folder syncs share one count, so the second sync is the StreamSync between
    // the two DosSyncFolder calls.
    InjectFileFault(FileOp::Sync, 2, FaultKind::Fail);
    EXPECT_EQ(StreamLock(stream, kDosLockShared), 0);
    // HARD.DAT is the same file as LIB.DAT, but shared locks do not conflict, so this refusal can
    // come only from the fault.
    EXPECT_EQ(DosLock(descriptor, kDosLockShared), -1);
    EXPECT_EQ(DosLock(descriptor, kDosLockShared), 0);
    EXPECT_EQ(StreamCopyMode(stream, dir_.File("LINK.DAT").c_str()), -1);
    EXPECT_EQ(StreamCopyMode(stream, dir_.File("LINK.DAT").c_str()), 0);
    EXPECT_EQ(DosSyncFolder(dir_.File("LIB.DAT").c_str()), 0);
    EXPECT_EQ(StreamSync(stream), kStreamEof);
    EXPECT_EQ(DosSyncFolder(dir_.File("LIB.DAT").c_str()), 0);
    DosFileIdentity identity;
    char resolved[512];
    EXPECT_TRUE(DosIdentifyFile(dir_.File("LIB.DAT").c_str(), &identity));
    EXPECT_TRUE(DosIdentifyDescriptor(descriptor, &identity));
    EXPECT_TRUE(DosResolveLinks(dir_.File("LINK.DAT").c_str(), resolved, sizeof resolved));
    EXPECT_TRUE(DosMayWriteFile(dir_.File("LIB.DAT").c_str()));
    EXPECT_TRUE(DosMayChangeFolder(dir_.File("LIB.DAT").c_str()));
    // Calls that were made to fail are counted as well: three locks, two mode copies and three
    // syncs.
    EXPECT_EQ(FileOpCount(FileOp::Lock), 3);
    EXPECT_EQ(FileOpCount(FileOp::Mode), 2);
    EXPECT_EQ(FileOpCount(FileOp::Sync), 3);
    EXPECT_EQ(FileOpCount(FileOp::Open), 0);
    EXPECT_EQ(StreamClose(stream), 0);
    EXPECT_EQ(DosClose(descriptor), 0);
}

}  // namespace
