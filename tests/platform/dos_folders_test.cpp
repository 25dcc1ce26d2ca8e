// A folder opened once for many new files: opening and making it, its names, new files with
// and without names, renames that never replace, the one replace, removal, modes, syncing,
// and the fault seam counting each call.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/file_faults.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/param_name.h"
#include "tests/support/temp_directory.h"

namespace {

class DosFoldersTest : public testing::Test {
protected:
    void SetUp() override { ClearFileFaults(); }
    void TearDown() override {
        if (folder_ != nullptr) DosCloseFolder(folder_);
        ClearFileFaults();
    }
    void Open(const std::string& relative, bool create = false) {
        ASSERT_EQ(DosOpenFolder(dir_.File(relative).c_str(), create, &folder_), 0);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        EXPECT_EQ(DosListFolderNames(
                      folder_,
                      [](const char* name, void* context) {
                          static_cast<std::vector<std::string>*>(context)->push_back(name);
                      },
                      &names),
                  0);
        std::sort(names.begin(), names.end());
        return names;
    }
    void WriteAndClose(DosStream* stream, const std::string& bytes) {
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(StreamWrite(bytes.data(), bytes.size(), 1, stream), 1u);
        EXPECT_EQ(StreamClose(stream), 0);
    }

    TempDirectory dir_;
    DosFolder* folder_ = nullptr;
};

TEST_F(DosFoldersTest, OpensInAnyLetterCaseMakesAMissingFolderAndSaysWhyNot) {
    dir_.MakeDirectory("Pictures");
    dir_.Write("Pictures/A.PNG", "a");
    Open("PICTURES");
    EXPECT_EQ(Names(), std::vector<std::string>{"A.PNG"});
    EXPECT_EQ(DosCloseFolder(folder_), 0);
    folder_ = nullptr;

    DosFolder* missing = nullptr;
    EXPECT_EQ(DosOpenFolder(dir_.File("NEW").c_str(), false, &missing), kDosFolderMissing);
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(dir_.Has("NEW"));
    EXPECT_EQ(DosOpenFolder(dir_.File("NO/NEW").c_str(), true, &missing), ENOENT);
    dir_.Write("FILE", "f");
    EXPECT_EQ(DosOpenFolder(dir_.File("FILE").c_str(), true, &missing), ENOTDIR);
    Open("NEW", true);
    EXPECT_TRUE(dir_.Has("NEW"));
    EXPECT_TRUE(Names().empty());
}

TEST_F(DosFoldersTest, NewFilesTakeTheirNamesWithoutEverReplacingOne) {
    dir_.MakeDirectory("OUT");
    dir_.Write("OUT/TAKEN", "old");
    Open("OUT");
    const int before = OpenDescriptorCount();
    DosStream* unnamed = StreamCreateUnnamedIn(folder_);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(StreamWrite("new", 3, 1, unnamed), 1u);
    EXPECT_EQ(Names(), std::vector<std::string>{"TAKEN"});  // nothing to see until named
    EXPECT_EQ(StreamNameIn(unnamed, folder_, "TAKEN"), kDosNameTaken);
    EXPECT_EQ(StreamNameIn(unnamed, folder_, ".HIDDEN"), -1);
    EXPECT_EQ(StreamNameIn(unnamed, folder_, "FREE"), 0);
    EXPECT_EQ(StreamClose(unnamed), 0);
    EXPECT_EQ(dir_.Read("OUT/FREE"), "new");

    EXPECT_EQ(StreamCreateIn(folder_, "TAKEN"), nullptr);
    WriteAndClose(StreamCreateIn(folder_, "T.$00"), "temporary");
    EXPECT_EQ(DosRenameIn(folder_, "T.$00", "TAKEN"), kDosNameTaken);
    EXPECT_EQ(DosRenameIn(folder_, "T.$00", "MOVED"), 0);
    EXPECT_EQ(dir_.Read("OUT/TAKEN"), "old");
    EXPECT_EQ(dir_.Read("OUT/MOVED"), "temporary");
    EXPECT_EQ(DosReplaceFileIn(folder_, "MOVED", "TAKEN"), 0);
    EXPECT_EQ(dir_.Read("OUT/TAKEN"), "temporary");
    EXPECT_EQ(DosRemoveIn(folder_, "FREE"), 0);
    EXPECT_EQ(DosRemoveIn(folder_, "FREE"), -1);
    EXPECT_EQ(Names(), std::vector<std::string>{"TAKEN"});
    EXPECT_EQ(DosSyncFolderFiles(folder_), 0);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(DosFoldersTest, OnlyOrdinaryFilesAreReplacedRemovedOrCopiedFrom) {
    dir_.MakeDirectory("OUT");
    dir_.MakeDirectory("OUT/SUB");
    dir_.Write("OUT/.DOT", "d");
    dir_.Write("OUT/PRIVATE", "p");
    dir_.Write("OUT/SUB/INNER", "i");
    chmod(dir_.File("OUT/PRIVATE").c_str(), 0600);
    ASSERT_EQ(symlink("PRIVATE", dir_.File("OUT/LINK").c_str()), 0);
    Open("OUT");
    for (const char* name : {"SUB", ".DOT", "MISSING", "LINK", "SUB/INNER"}) {
        EXPECT_FALSE(DosIsOrdinaryFileIn(folder_, name)) << name;
        EXPECT_FALSE(DosMayWriteFileIn(folder_, name)) << name;
        EXPECT_EQ(DosRemoveIn(folder_, name), -1) << name;
    }
    EXPECT_TRUE(DosMayWriteFileIn(folder_, "PRIVATE"));
    DosStream* stream = StreamCreateIn(folder_, "NEW");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(StreamCopyModeIn(stream, folder_, "SUB"), -1);
    EXPECT_EQ(StreamCopyModeIn(stream, folder_, "LINK"), -1);
    EXPECT_EQ(StreamCopyModeIn(stream, folder_, "PRIVATE"), 0);
    EXPECT_EQ(StreamClose(stream), 0);
    struct stat info {};
    ASSERT_EQ(stat(dir_.File("OUT/NEW").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(DosReplaceFileIn(folder_, "NEW", "SUB"), -1);
    EXPECT_EQ(DosReplaceFileIn(folder_, "NEW", ".DOT"), -1);
    EXPECT_EQ(dir_.Read("OUT/.DOT"), "d");
    EXPECT_EQ(StreamOpenIn(folder_, "LINK"), nullptr);
    EXPECT_EQ(StreamOpenIn(folder_, "SUB"), nullptr);
    DosStream* read = StreamOpenIn(folder_, "PRIVATE");
    ASSERT_NE(read, nullptr);
    char byte = 0;
    EXPECT_EQ(StreamRead(&byte, 1, 1, read), 1u);
    EXPECT_EQ(byte, 'p');
    EXPECT_EQ(StreamClose(read), 0);
    EXPECT_EQ(dir_.Read("OUT/PRIVATE"), "p");
    EXPECT_EQ(dir_.Read("OUT/SUB/INNER"), "i");
}

// A folder inside an open one is reached without following a link: a link or a file there
// is no folder to write into; the user's own folder path may be a link.
TEST_F(DosFoldersTest, AFolderInsideIsOpenedOrMadeOnlyWhereNoLinkStands) {
    TempDirectory elsewhere;
    dir_.MakeDirectory("OUT");
    dir_.MakeDirectory("OUT/Real");
    dir_.Write("OUT/FILE", "f");
    ASSERT_EQ(symlink(elsewhere.path().c_str(), dir_.File("OUT/LINKED").c_str()), 0);
    ASSERT_EQ(symlink(dir_.File("OUT").c_str(), dir_.File("USERS").c_str()), 0);
    Open("USERS");
    DosFolder* inside = nullptr;
    EXPECT_EQ(DosOpenFolderIn(folder_, "LINKED", true, &inside), kDosNotAFolder);
    EXPECT_EQ(DosOpenFolderIn(folder_, "FILE", true, &inside), kDosNotAFolder);
    EXPECT_EQ(DosOpenFolderIn(folder_, "../OUT", true, &inside), EINVAL);
    EXPECT_EQ(DosOpenFolderIn(folder_, "NEW", false, &inside), kDosFolderMissing);
    EXPECT_EQ(inside, nullptr);
    ASSERT_EQ(DosOpenFolderIn(folder_, "Real", false, &inside), 0);
    WriteAndClose(StreamCreateIn(inside, "A"), "a");
    EXPECT_EQ(DosCloseFolder(inside), 0);
    ASSERT_EQ(DosOpenFolderIn(folder_, "NEW", true, &inside), 0);
    EXPECT_EQ(DosCloseFolder(inside), 0);
    EXPECT_EQ(dir_.Read("OUT/Real/A"), "a");
    EXPECT_TRUE(dir_.Has("OUT/NEW"));
    EXPECT_TRUE(elsewhere.List().empty());
}

// A folder made by its opening is listed as the empty folder it was: a file another program
// puts there meanwhile is not replaced by a new one of its name, which is refused instead,
// and the next listing reads it. One that stands is opened and listed as it is.
TEST_F(DosFoldersTest, AFolderMadeInsideListsAsItWasMadeAndANameTakenMeanwhileIsRefused) {
    dir_.MakeDirectory("OUT");
    dir_.MakeDirectory("OUT/Old");
    dir_.Write("OUT/Old/KEPT.PNG", "kept");
    Open("OUT");
    DosFolder* parent = folder_;
    ASSERT_EQ(DosOpenFolderIn(parent, "Made", true, &folder_), 0);
    dir_.Write("OUT/Made/A.PNG", "other");
    EXPECT_TRUE(Names().empty());
    DosStream* stream = StreamCreateUnnamedIn(folder_);
    if (stream == nullptr) stream = StreamCreateIn(folder_, "A.$00");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(StreamWrite("new", 3, 1, stream), 1u);
    const int named = StreamNameIn(stream, folder_, "A.PNG");
    StreamClose(stream);
    EXPECT_EQ(named, kDosNameTaken);
    EXPECT_EQ(dir_.Read("OUT/Made/A.PNG"), "other");
    EXPECT_EQ(Names(), std::vector<std::string>{"A.PNG"});
    EXPECT_EQ(DosCloseFolder(folder_), 0);
    ASSERT_EQ(DosOpenFolderIn(parent, "Old", true, &folder_), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"KEPT.PNG"});
    EXPECT_EQ(DosCloseFolder(parent), 0);
    EXPECT_EQ(dir_.Read("OUT/Old/KEPT.PNG"), "kept");
}

// A temporary file is held while its run writes it: a cleanup removes it only once that
// run has closed it (or was killed, which closes it too).
TEST_F(DosFoldersTest, ATemporaryFileIsRemovedOnlyOnceNoRunHoldsIt) {
    dir_.MakeDirectory("OUT");
    dir_.Write("OUT/LEFT.$00", "a killed run's");
    ASSERT_EQ(symlink("LEFT.$00", dir_.File("OUT/LINK.$00").c_str()), 0);
    Open("OUT");
    DosStream* running = StreamCreateIn(folder_, "RUN.$00");
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(DosRemoveLeftoverIn(folder_, "RUN.$00"), kDosFileHeld);
    EXPECT_TRUE(dir_.Has("OUT/RUN.$00"));
    WriteAndClose(running, "done");
    EXPECT_EQ(DosRemoveLeftoverIn(folder_, "RUN.$00"), 0);
    EXPECT_EQ(DosRemoveLeftoverIn(folder_, "LEFT.$00"), 0);
    EXPECT_EQ(DosRemoveLeftoverIn(folder_, "LINK.$00"), -1);
    EXPECT_EQ(Names(), std::vector<std::string>{"LINK.$00"});
}

// With a content check, a leftover goes only when the check, reading it from its start under
// the cleanup's lock, takes it for what a killed run of its writer left.
bool StartsWithK(DosStream* stream) {
    char first = 0;
    return StreamRead(&first, 1, 1, stream) == 1 && first == 'K';
}

struct CheckedLeftoverCase {
    const char* name;
    const char* content;
    int result;
    bool stays;
};

const CheckedLeftoverCase kCheckedLeftoverCases[] = {
    {"accepted", "Killed run's", 0, false},
    {"refused", "the user's own", -1, true},
    {"empty_and_refused", "", -1, true},
};

class CheckedLeftoverTest : public DosFoldersTest,
                            public testing::WithParamInterface<CheckedLeftoverCase> {};

TEST_P(CheckedLeftoverTest, GoesOnlyWhenTheCheckTakesIt) {
    dir_.MakeDirectory("OUT");
    dir_.Write("OUT/LEFT.$00", GetParam().content);
    Open("OUT");
    EXPECT_EQ(DosRemoveLeftoverIn(folder_, "LEFT.$00", StartsWithK), GetParam().result);
    EXPECT_EQ(dir_.Has("OUT/LEFT.$00"), GetParam().stays);
    if (GetParam().stays) {
        EXPECT_EQ(dir_.Read("OUT/LEFT.$00"), GetParam().content);
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, CheckedLeftoverTest, testing::ValuesIn(kCheckedLeftoverCases),
                         ParamName());

// Each call counts once under its own kind, so a sweep reaches every failure of a folder run.
TEST_F(DosFoldersTest, TheFaultSeamCountsAndFailsEachCall) {
    dir_.MakeDirectory("OUT");
    dir_.Write("OUT/OLD", "old");
    InjectFileFault(FileOp::Open, 1, FaultKind::Fail);
    EXPECT_NE(DosOpenFolder(dir_.File("OUT").c_str(), false, &folder_), 0);
    EXPECT_EQ(folder_, nullptr);
    Open("OUT");
    ClearFileFaults();
    InjectFileFault(FileOp::Open, 1, FaultKind::Fail);
    InjectFileFault(FileOp::Open, 2, FaultKind::Fail);
    EXPECT_EQ(StreamCreateUnnamedIn(folder_), nullptr);
    EXPECT_EQ(StreamCreateIn(folder_, "A"), nullptr);
    DosStream* stream = StreamCreateIn(folder_, "A");
    ASSERT_NE(stream, nullptr);
    InjectFileFault(FileOp::Mode, 1, FaultKind::Fail);
    EXPECT_EQ(StreamCopyModeIn(stream, folder_, "OLD"), -1);
    EXPECT_EQ(StreamClose(stream), 0);
    InjectFileFault(FileOp::Rename, 1, FaultKind::Fail);
    InjectFileFault(FileOp::Replace, 1, FaultKind::Fail);
    InjectFileFault(FileOp::Remove, 1, FaultKind::Fail);
    InjectFileFault(FileOp::Sync, 1, FaultKind::Fail);
    EXPECT_EQ(DosRenameIn(folder_, "A", "B"), -1);
    EXPECT_EQ(DosReplaceFileIn(folder_, "A", "OLD"), -1);
    EXPECT_EQ(DosRemoveIn(folder_, "A"), -1);
    EXPECT_EQ(DosSyncFolderFiles(folder_), -1);
    // The folder's own sync, after the file system's, fails the call as well.
    InjectFileFault(FileOp::Sync, 2, FaultKind::Fail);
    EXPECT_EQ(DosSyncFolderFiles(folder_), -1);
    EXPECT_EQ(dir_.Read("OUT/OLD"), "old");
    EXPECT_TRUE(dir_.Has("OUT/A"));
    EXPECT_EQ(FileOpCount(FileOp::Open), 3);
    EXPECT_EQ(FileOpCount(FileOp::Rename), 1);
    InjectNoUnnamedFiles();
    EXPECT_EQ(StreamCreateUnnamedIn(folder_), nullptr);
}

// What a set of owed syncs says of each folder, in the order they were added: 0 or -1, and
// the reason of a failure.
struct SyncedFolder {
    int result;
    std::string reason;
    bool operator==(const SyncedFolder&) const = default;
};

// A DosSyncedEach that adds each folder's result to a std::vector<SyncedFolder>.
void NoteSynced(size_t, int result, void* context) {
    static_cast<std::vector<SyncedFolder>*>(context)->push_back(
        {result, result == 0 ? "" : DosFailureText()});
}

std::vector<SyncedFolder> SyncOwed(DosSyncSet* set) {
    std::vector<SyncedFolder> synced;
    DosSyncOwed(set, NoteSynced, &synced);
    return synced;
}

// Folders written by many jobs wait for storage together, each kept after it is closed: a
// failed sync of their file system fails every folder on it, a failed sync of one folder
// that folder alone; and the set keeps no descriptor once synced.
TEST_F(DosFoldersTest, OwedSyncsFailExactlyTheFoldersTheyCover) {
    const int descriptorsBefore = OpenDescriptorCount();
    DosSyncSet* set = DosNewSyncSet();
    for (const char* name : {"A", "B"}) {
        DosFolder* folder = nullptr;
        ASSERT_EQ(DosOpenFolder(dir_.File(name).c_str(), true, &folder), 0);
        EXPECT_EQ(DosOweFolderSync(set, folder), 0);
        EXPECT_EQ(DosCloseFolder(folder), 0);
    }
    EXPECT_EQ(DosOwedFolderSyncs(set), 2u);
    const std::string failure = std::strerror(EIO);
    for (int nth = 1; nth <= 3; ++nth) {
        std::vector<SyncedFolder> expected{{0, ""}, {0, ""}};
        if (nth == 1) expected = {{-1, failure}, {-1, failure}};
        if (nth > 1) expected[static_cast<size_t>(nth - 2)] = {-1, failure};
        DosSyncSet* again = DosNewSyncSet();
        for (const char* name : {"A", "B"}) {
            DosFolder* folder = nullptr;
            ASSERT_EQ(DosOpenFolder(dir_.File(name).c_str(), false, &folder), 0);
            EXPECT_EQ(DosOweFolderSync(again, folder), 0);
            DosCloseFolder(folder);
        }
        ClearFileFaults();
        InjectFileFault(FileOp::Sync, nth, FaultKind::Fail);
        EXPECT_EQ(SyncOwed(again), expected) << nth;
        // A folder on a file system that failed is not asked again.
        EXPECT_EQ(FileOpCount(FileOp::Sync), nth == 1 ? 1 : 3) << nth;
        DosFreeSyncSet(again);
    }
    ClearFileFaults();
    EXPECT_EQ(SyncOwed(set), (std::vector<SyncedFolder>{{0, ""}, {0, ""}}));
    EXPECT_EQ(DosOwedFolderSyncs(set), 0u);
    DosFreeSyncSet(set);
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

// A file that a run's placing replaces (between its file systems' syncs and its folders')
// stays held until the folders are synced, so that freeing it does not hold up the renames
// of other workers in the folder; each of the three ways to replace a file does so, nothing
// is held outside that step, and nothing once the folders are synced.
TEST_F(DosFoldersTest, AFileReplacedWhileARunPlacesIsHeldUntilTheFoldersAreSynced) {
    const int before = OpenDescriptorCount();
    Open("OUT", true);
    DosSyncSet* set = DosNewSyncSet();
    ASSERT_EQ(DosOweFolderSync(set, folder_), 0);
    const std::string sheet = dir_.File("OUT/S.BMP");
    dir_.Write("OUT/S.BMP", "old");
    // Each way, with the new file it puts in place, named 1 to 3.
    const auto replaceEachWay = [&] {
        dir_.Write("OUT/S.$01", "1");
        EXPECT_EQ(DosReplaceFile(dir_.File("OUT/S.$01").c_str(), sheet.c_str()), 0);
        dir_.Write("OUT/S.$02", "2");
        EXPECT_EQ(DosReplaceFileIn(folder_, "S.$02", "S.BMP"), 0);
        char created[4096] = {};
        DosStream* unnamed = StreamCreateNew(sheet.c_str(), created, sizeof created);
        ASSERT_NE(unnamed, nullptr);
        EXPECT_EQ(StreamWrite("3", 1, 1, unnamed), 1u);
        EXPECT_EQ(StreamPutInPlace(unnamed, created, sheet.c_str()), 0);
        EXPECT_EQ(StreamClose(unnamed), 0);
        EXPECT_EQ(dir_.Read("OUT/S.BMP"), "3");
    };
    const int owed = OpenDescriptorCount();
    replaceEachWay();
    EXPECT_EQ(OpenDescriptorCount(), owed) << "held before the file systems' syncs";
    DosSyncOwedFileSystems(set, nullptr, nullptr);
    replaceEachWay();
    EXPECT_EQ(OpenDescriptorCount(), owed + 3) << "the three replaced files are held";
    std::vector<SyncedFolder> synced;
    DosSyncOwedFolders(set, NoteSynced, &synced);
    EXPECT_EQ(synced, (std::vector<SyncedFolder>{{0, ""}}));
    DosFreeSyncSet(set);
    EXPECT_EQ(DosCloseFolder(folder_), 0);
    folder_ = nullptr;
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(dir_.Read("OUT/S.BMP"), "3");
}

// Two sets of two workers on one board, by the letters of their steps: a or b owes the
// set's folder, A or B syncs that set. A sync of the file system that began after a folder
// was owed covers it, whichever set made it; a failure of that sync fails every folder it
// covered, a failure of a folder's own sync that folder alone.
struct SharedSyncCase {
    const char* name;
    const char* steps;
    int failingSync;  // the nth Sync of the test's calls fails; 0 for none
    int resultA;
    int resultB;
    int syncsMade;  // file systems' and folders', as the fault seam counts them
};

class SharedSyncTest : public testing::TestWithParam<SharedSyncCase> {
protected:
    void SetUp() override { ClearFileFaults(); }
    void TearDown() override { ClearFileFaults(); }
    TempDirectory dir_;
};

TEST_P(SharedSyncTest, ASyncCoversTheFoldersOwedBeforeItBeganWhoeverMadeIt) {
    const SharedSyncCase& c = GetParam();
    alignas(std::max_align_t) static char memory[4096];
    ASSERT_LE(DosSyncBoardSize(), sizeof memory);
    DosSyncBoard* board = DosStartSyncBoard(memory);
    ASSERT_NE(board, nullptr);
    DosSyncSet* sets[2] = {DosNewSyncSet(board), DosNewSyncSet(board)};
    std::vector<SyncedFolder> results[2];
    InjectFileFault(FileOp::Sync, c.failingSync, FaultKind::Fail);
    for (const char* step = c.steps; *step != '\0'; ++step) {
        const bool owes = *step == 'a' || *step == 'b';
        const int which = *step == 'a' || *step == 'A' ? 0 : 1;
        if (!owes) {
            results[which] = SyncOwed(sets[which]);
            continue;
        }
        DosFolder* folder = nullptr;
        ASSERT_EQ(DosOpenFolder(dir_.File(which == 0 ? "A" : "B").c_str(), true, &folder), 0);
        DosStream* file = StreamCreateIn(folder, "X.PNG");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(StreamClose(file), 0);
        EXPECT_EQ(DosOweFolderSync(sets[which], folder), 0);
        DosCloseFolder(folder);
    }
    const std::string failure = std::strerror(EIO);
    const auto expected = [&](int result) {
        return std::vector<SyncedFolder>{{result, result == 0 ? "" : failure}};
    };
    EXPECT_EQ(results[0], expected(c.resultA));
    EXPECT_EQ(results[1], expected(c.resultB));
    EXPECT_EQ(FileOpCount(FileOp::Sync), c.syncsMade);
    DosFreeSyncSet(sets[0]);
    DosFreeSyncSet(sets[1]);
    DosEndSyncBoard(board);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SharedSyncTest,
    testing::Values(
        SharedSyncCase{"the_first_sync_covers_both", "abAB", 0, 0, 0, 3},
        SharedSyncCase{"its_failure_fails_both", "abAB", 1, -1, -1, 1},
        SharedSyncCase{"whoever_makes_it", "abBA", 1, -1, -1, 1},
        SharedSyncCase{"a_folders_own_failure_fails_it_alone", "abAB", 2, -1, 0, 3},
        SharedSyncCase{"a_folder_owed_after_a_failed_sync_gets_its_own", "aAbB", 1, -1, 0, 3},
        SharedSyncCase{"a_folder_owed_after_a_sync_is_not_covered_by_it", "aAbB", 3, 0, -1, 3}),
    ParamName());

// Another process of the board syncs the file system while this one asks, and then ends as
// each case says: this one does not wait for it, then takes its sync as its own (its result
// too), or, when it was killed in the middle, makes one of its own.
enum class OtherEnd { Finishes, Fails, IsKilled };

struct OtherSyncCase {
    const char* name;
    OtherEnd end;
    bool covered;   // by the other's sync, once it ended
    int result;     // of this process's folder
    int syncsMade;  // by this process
};

class OtherSyncTest : public testing::TestWithParam<OtherSyncCase> {
protected:
    void SetUp() override { ClearFileFaults(); }
    void TearDown() override { ClearFileFaults(); }
    TempDirectory dir_;
};

// Owes the folder name of dir (made with a file in it) to set.
void OweFolder(const TempDirectory& dir, const char* name, DosSyncSet* set) {
    DosFolder* folder = nullptr;
    ASSERT_EQ(DosOpenFolder(dir.File(name).c_str(), true, &folder), 0);
    DosStream* file = StreamCreateIn(folder, "X.PNG");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(StreamClose(file), 0);
    EXPECT_EQ(DosOweFolderSync(set, folder), 0);
    DosCloseFolder(folder);
}

TEST_P(OtherSyncTest, AProcessDoesNotWaitForAnothersSyncAndTakesItOnceMade) {
    const OtherSyncCase& c = GetParam();
    void* memory = mmap(nullptr, DosSyncBoardSize(), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    DosSyncBoard* board = DosStartSyncBoard(memory);
    ASSERT_NE(board, nullptr);
    DosSyncSet* own = DosNewSyncSet(board);
    OweFolder(dir_, "OWN", own);
    int syncing[2];
    int going[2];
    ASSERT_EQ(pipe(syncing), 0);
    ASSERT_EQ(pipe(going), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        DosSyncSet* set = DosNewSyncSet(board);
        OweFolder(dir_, "OTHER", set);
        ClearFileFaults();
        InjectFileAct(FileOp::Sync, 1, [&] {
            char byte = 1;
            if (write(syncing[1], &byte, 1) != 1 || read(going[0], &byte, 1) != 1) _exit(3);
            if (c.end == OtherEnd::IsKilled) raise(SIGKILL);
        });
        if (c.end == OtherEnd::Fails) InjectFileFault(FileOp::Sync, 1, FaultKind::Fail);
        DosSyncOwed(set, nullptr, nullptr);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(syncing[0], &byte, 1), 1);
    EXPECT_FALSE(DosOwedSyncsCovered(own));
    EXPECT_FALSE(DosTrySyncOwedFileSystems(own, nullptr, nullptr));
    ASSERT_EQ(write(going[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_EQ(DosOwedSyncsCovered(own), c.covered);
    std::vector<SyncedFolder> results;
    EXPECT_TRUE(DosTrySyncOwedFileSystems(own, nullptr, nullptr));
    DosSyncOwedFolders(
        own,
        [](size_t, int result, void* context) {
            static_cast<std::vector<SyncedFolder>*>(context)->push_back(
                {result, result == 0 ? "" : DosFailureText()});
        },
        &results);
    const std::string reason = c.result == 0 ? "" : std::strerror(EIO);
    EXPECT_EQ(results, (std::vector<SyncedFolder>{{c.result, reason}}));
    EXPECT_EQ(FileOpCount(FileOp::Sync), c.syncsMade);
    for (const int end : {syncing[0], syncing[1], going[0], going[1]}) close(end);
    DosFreeSyncSet(own);
    DosEndSyncBoard(board);
    munmap(memory, DosSyncBoardSize());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OtherSyncTest,
    testing::Values(OtherSyncCase{"finishes", OtherEnd::Finishes, true, 0, 1},
                    OtherSyncCase{"fails", OtherEnd::Fails, true, -1, 0},
                    OtherSyncCase{"is_killed", OtherEnd::IsKilled, false, 0, 2}),
    ParamName());

}  // namespace
