// The output folder of the command-line programs between runs: two runs replacing the same
// file at once leave each other's unfinished files alone, a killed run's temporary file goes
// with the next run, and replacing never goes through a link.
#include "cli/output_folder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "tests/support/param_name.h"
#include "tests/support/temp_directory.h"
#include "tests/support/unprivileged_child.h"

namespace {

const std::vector<BYTE> kBytes = {'n', 'e', 'w'};

class OutputFolderTest : public testing::Test {
protected:
    void SetUp() override {
        ClearFileFaults();
        dir_.Write("PICTURE.png", "old");
    }
    void TearDown() override {
        CloseOutputFolder(first_);
        CloseOutputFolder(second_);
    }
    void Open(OutputFolder& folder) {
        std::string problem;
        ASSERT_TRUE(OpenOutputFolder(dir_.path(), false, folder, problem)) << problem;
    }

    TempDirectory dir_;
    OutputFolder first_;
    OutputFolder second_;
};

// The second run, opened while the first writes, takes the first's temporary file for a
// leftover by its name; its lock keeps it, and both runs end with their file in place.
TEST_F(OutputFolderTest, TwoRunsReplacingOneFileLeaveEachOthersUnfinishedFileAlone) {
    Open(first_);
    OutputFile early;
    ASSERT_EQ(BeginOutputFile(first_, "PICTURE.png", true, early), OutputResult::Opened);
    ASSERT_EQ(early.temporary, "PICTURE.$00");
    Open(second_);
    EXPECT_EQ(LeftoversOf(second_, "PICTURE.png"), std::vector<std::string>{"PICTURE.$00"});
    OutputFile late;
    std::string leftName;
    EXPECT_EQ(WriteOutputFile(second_, "PICTURE.png", kBytes, true, late, leftName),
              OutputResult::Written);
    EXPECT_EQ(late.temporary, "PICTURE.$01");
    AppendOutputFile(early, kBytes.data(), kBytes.size());
    EXPECT_EQ(FinishOutputFile(first_, early, true, leftName), OutputResult::Written);
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"PICTURE.png"});
    EXPECT_EQ(dir_.Read("PICTURE.png"), "new");
}

TEST_F(OutputFolderTest, AKilledRunsTemporaryFileGoesWithTheNextRun) {
    dir_.Write("PICTURE.$00", "a killed run's");
    Open(first_);
    OutputFile file;
    std::string leftName;
    EXPECT_EQ(WriteOutputFile(first_, "PICTURE.png", kBytes, true, file, leftName),
              OutputResult::Written);
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"PICTURE.png"});
}

TEST_F(OutputFolderTest, AFileLinkIsNeitherReplacedNorWrittenThrough) {
    TempDirectory elsewhere;
    elsewhere.Write("TARGET", "theirs");
    ASSERT_EQ(symlink(elsewhere.File("TARGET").c_str(), dir_.File("LINK.png").c_str()), 0);
    Open(first_);
    OutputFile file;
    std::string leftName;
    EXPECT_EQ(WriteOutputFile(first_, "link.PNG", kBytes, true, file, leftName),
              OutputResult::NotReplaceable);
    EXPECT_EQ(elsewhere.Read("TARGET"), "theirs");
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"LINK.png", "PICTURE.png"}));
    EXPECT_FALSE(RemoveOutputFile(first_, "LINK.png"));
    EXPECT_TRUE(dir_.Has("LINK.png"));
}

TEST_F(OutputFolderTest, AnExistingFileIsReplacedOnlyWhenAskedAndKeepsItsSpellingAndMode) {
    dir_.Write("Other.PNG", "old");
    ASSERT_EQ(chmod(dir_.File("Other.PNG").c_str(), 0640), 0);
    Open(first_);
    OutputFile file;
    std::string leftName;
    EXPECT_EQ(WriteOutputFile(first_, "other.png", kBytes, false, file, leftName),
              OutputResult::Exists);
    EXPECT_EQ(dir_.Read("Other.PNG"), "old");
    EXPECT_EQ(WriteOutputFile(first_, "OTHER.png", kBytes, true, file, leftName),
              OutputResult::Written);
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"Other.PNG", "PICTURE.png"}));
    EXPECT_EQ(dir_.Read("Other.PNG"), "new");
    struct stat status {};
    ASSERT_EQ(stat(dir_.File("Other.PNG").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// What stands under the name and is no ordinary file is never replaced, removed or written
// through, whatever it points at.
struct PlantedCase {
    const char* name;
    void (*plant)(const TempDirectory& dir, const TempDirectory& elsewhere);
};

const PlantedCase kPlanted[] = {
    {"link_to_a_file_elsewhere",
     [](const TempDirectory& dir, const TempDirectory& elsewhere) {
         ASSERT_EQ(symlink(elsewhere.File("TARGET").c_str(), dir.File("NEW.png").c_str()), 0);
     }},
    {"dangling_link",
     [](const TempDirectory& dir, const TempDirectory& elsewhere) {
         ASSERT_EQ(symlink(elsewhere.File("NOT THERE").c_str(), dir.File("NEW.png").c_str()), 0);
     }},
    {"folder",
     [](const TempDirectory& dir, const TempDirectory&) { dir.MakeDirectory("NEW.png"); }},
};

class PlantedEntryTest : public OutputFolderTest,
                         public testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedEntryTest, IsLeftAsItIsAndNothingGoesThroughIt) {
    TempDirectory elsewhere;
    elsewhere.Write("TARGET", "theirs");
    GetParam().plant(dir_, elsewhere);
    const std::vector<std::string> before = dir_.List();
    Open(first_);
    for (const bool replace : {false, true}) {
        OutputFile file;
        std::string leftName;
        EXPECT_EQ(WriteOutputFile(first_, "new.PNG", kBytes, replace, file, leftName),
                  replace ? OutputResult::NotReplaceable : OutputResult::Exists);
    }
    EXPECT_FALSE(RemoveOutputFile(first_, "NEW.png"));
    EXPECT_EQ(dir_.List(), before);
    EXPECT_EQ(elsewhere.List(), std::vector<std::string>{"TARGET"});
    EXPECT_EQ(elsewhere.Read("TARGET"), "theirs");
}

INSTANTIATE_TEST_SUITE_P(Entries, PlantedEntryTest, testing::ValuesIn(kPlanted), ParamName());

// A link planted under a temporary name is no leftover of a run: it stays as it is, the file
// it points at is not written, and the new file takes the next temporary name.
TEST_F(OutputFolderTest, ALinkUnderATemporaryNameIsNeverWrittenThrough) {
    TempDirectory elsewhere;
    elsewhere.Write("TARGET", "theirs");
    ASSERT_EQ(symlink(elsewhere.File("TARGET").c_str(), dir_.File("PICTURE.$00").c_str()), 0);
    InjectNoUnnamedFiles();
    Open(first_);
    OutputFile file;
    std::string leftName;
    EXPECT_EQ(WriteOutputFile(first_, "PICTURE.png", kBytes, true, file, leftName),
              OutputResult::Written);
    EXPECT_EQ(file.temporary, "PICTURE.$01");
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"PICTURE.$00", "PICTURE.png"}));
    EXPECT_EQ(dir_.Read("PICTURE.png"), "new");
    char target[4096] = {};
    EXPECT_GT(readlink(dir_.File("PICTURE.$00").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), elsewhere.File("TARGET"));
    EXPECT_EQ(elsewhere.Read("TARGET"), "theirs");
    ClearFileFaults();
}

TEST_F(OutputFolderTest, LeftoversAreTheTemporaryNamesOfTheFileInAnyLetterCase) {
    for (const char* name : {"PICTURE.$07", "picture.$00", "PICTURE.$1", "PICTURE.$ab",
                             "PICTURE.$000", "PICTURE.png.$00", "OTHER.$00"}) {
        dir_.Write(name, "left");
    }
    Open(first_);
    EXPECT_EQ(LeftoversOf(first_, "Picture.PNG"),
              (std::vector<std::string>{"PICTURE.$07", "picture.$00"}));
    EXPECT_EQ(LeftoversOf(first_, "PICTURE"), LeftoversOf(first_, "Picture.PNG"));
    EXPECT_TRUE(RemoveOutputFile(first_, "PICTURE.png"));
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"OTHER.$00", "PICTURE.$000", "PICTURE.$1",
                                                     "PICTURE.$ab", "PICTURE.png.$00"}));
    EXPECT_EQ(FindEntry(first_, "picture.png"), "");
    EXPECT_EQ(FindEntry(first_, "other.$00"), "OTHER.$00");
}

// Every file call of a write failing in turn, for a new file and for a replacement, with and
// without nameless files: the new file is in place whole or the folder is as it was, and a
// failure says why. A failed create has a way round (another name); a failed close leaves
// a file that has taken its name, whole, but fails the write, since the data may not have
// reached it; any other failure fails the write.
struct FailingCallCase {
    const char* name;
    bool replacement;
    bool nameless;  // where the file system makes files without a name
};

class OutputFolderFaultTest : public OutputFolderTest,
                              public testing::WithParamInterface<FailingCallCase> {
protected:
    // Writes the file with the nth call of kind op failing (none when nth is 0), from the
    // folder as the test began.
    OutputResult WriteFailingAt(FileOp op, int nth, OutputFile& file, std::string& leftName) {
        dir_.Write("PICTURE.png", "old");
        unlink(dir_.File("NEW.png").c_str());
        ClearFileFaults();
        if (!GetParam().nameless) InjectNoUnnamedFiles();
        OutputFolder folder;
        std::string problem;
        EXPECT_TRUE(OpenOutputFolder(dir_.path(), false, folder, problem)) << problem;
        if (nth > 0) InjectFileFault(op, nth, FaultKind::NoRoom);
        const OutputResult result = WriteOutputFile(folder, Name(), kBytes, true, file, leftName);
        calls_ = FileOpCount(op);
        ClearFileFaults();
        CloseOutputFolder(folder);
        return result;
    }
    std::string Name() const { return GetParam().replacement ? "PICTURE.png" : "NEW.png"; }

    int calls_ = 0;  // of the kind asked for, by the last write
};

TEST_P(OutputFolderFaultTest, TheFileIsInPlaceWholeOrTheFolderIsAsItWas) {
    const std::vector<std::string> before = dir_.List();
    const std::vector<std::string> after =
        GetParam().replacement ? before : std::vector<std::string>{"NEW.png", "PICTURE.png"};
    for (const FileOp op : {FileOp::Open, FileOp::Write, FileOp::Close,
                            FileOp::Rename, FileOp::Replace, FileOp::Mode, FileOp::Remove}) {
        OutputFile file;
        std::string leftName;
        ASSERT_EQ(WriteFailingAt(op, 0, file, leftName), OutputResult::Written);
        const int calls = calls_;
        for (int nth = 1; nth <= calls; ++nth) {
            const OutputResult result = WriteFailingAt(op, nth, file, leftName);
            SCOPED_TRACE("call " + std::to_string(nth) + " of kind " +
                         std::to_string(static_cast<int>(op)));
            const bool inPlace = dir_.Read(Name()) == "new";
            EXPECT_EQ(dir_.List(), inPlace ? after : before);
            EXPECT_EQ(dir_.Read("PICTURE.png"), GetParam().replacement && inPlace ? "new" : "old");
            EXPECT_EQ(leftName, "");
            if (result == OutputResult::Written) {
                EXPECT_TRUE(inPlace);
                EXPECT_EQ(op, FileOp::Open);
                continue;
            }
            EXPECT_EQ(file.why, "is the disk full?");
            if (op != FileOp::Close) {
                EXPECT_FALSE(inPlace);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, OutputFolderFaultTest,
                         testing::Values(FailingCallCase{"new_file", false, true},
                                         FailingCallCase{"new_file_named", false, false},
                                         FailingCallCase{"replacement", true, true},
                                         FailingCallCase{"replacement_named", true, false}),
                         ParamName());

// A disk that fills while the file is written, as the host reports it: the file never takes
// its name and the one it would replace stays whole. Run in a child, whose largest file size
// stands for the full disk; a stream that kept bytes back until after the rename would fail.
TEST_F(OutputFolderTest, AFileTooLargeForTheDiskNeverReplacesTheOldOne) {
    const std::vector<BYTE> large(3000, 'x');
    for (const bool nameless : {true, false}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
            if (!nameless) InjectNoUnnamedFiles();
            OutputFolder folder;
            std::string problem;
            if (!OpenOutputFolder(dir_.path(), false, folder, problem)) _exit(3);
            OutputFile file;
            std::string leftName;
            const OutputResult result =
                WriteOutputFile(folder, "PICTURE.png", large, true, file, leftName);
            _exit(result == OutputResult::WriteFailed && leftName.empty() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(dir_.List(), std::vector<std::string>{"PICTURE.png"});
        EXPECT_EQ(dir_.Read("PICTURE.png"), "old");
    }
}

// A write that fails and whose temporary file cannot be removed either says which file it
// left; the next run, finding it unlocked, removes it.
TEST_F(OutputFolderTest, ATemporaryFileThatCannotBeRemovedIsNamedAndGoesNextRun) {
    InjectNoUnnamedFiles();
    InjectFileFault(FileOp::Write, 1, FaultKind::Fail);
    InjectFileFault(FileOp::Remove, 1, FaultKind::Fail);
    Open(first_);
    OutputFile file;
    std::string leftName;
    EXPECT_EQ(WriteOutputFile(first_, "PICTURE.png", kBytes, true, file, leftName),
              OutputResult::NotRemoved);
    EXPECT_EQ(leftName, "PICTURE.$00");
    EXPECT_FALSE(file.why.empty());
    EXPECT_EQ(dir_.Read("PICTURE.png"), "old");
    ClearFileFaults();
    Open(second_);
    EXPECT_EQ(WriteOutputFile(second_, "PICTURE.png", kBytes, true, file, leftName),
              OutputResult::Written);
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"PICTURE.png"});
    EXPECT_EQ(dir_.Read("PICTURE.png"), "new");
}

// A kill at any file call of a replacement leaves the old file or the new one, never a part,
// and the run after it leaves only the file.
// The first run is killed: every file call from the nth on does nothing and fails.
void ReplaceKilledAt(const std::string& folderPath, bool nameless, int nth) {
    ClearFileFaults();
    if (!nameless) InjectNoUnnamedFiles();
    if (nth > 0) InjectFileCrash(nth);
    OutputFolder folder;
    std::string problem;
    if (OpenOutputFolder(folderPath, false, folder, problem)) {
        OutputFile file;
        std::string leftName;
        WriteOutputFile(folder, "PICTURE.png", kBytes, true, file, leftName);
    }
    CloseOutputFolder(folder);
}

TEST_F(OutputFolderTest, AKillAnywhereLeavesTheOldFileOrTheNewAndTheNextRunTidiesUp) {
    for (const bool nameless : {true, false}) {
        ReplaceKilledAt(dir_.path(), nameless, 0);
        const int calls = FileCallCount();
        ASSERT_GT(calls, 0);
        for (int nth = 1; nth <= calls; ++nth) {
            dir_.Write("PICTURE.png", "old");
            ReplaceKilledAt(dir_.path(), nameless, nth);
            const std::string at = "crash at call " + std::to_string(nth);
            const std::string content = dir_.Read("PICTURE.png");
            EXPECT_TRUE(content == "old" || content == "new") << at << ": " << content;
            ClearFileFaults();
            Open(second_);
            OutputFile file;
            std::string leftName;
            EXPECT_EQ(WriteOutputFile(second_, "PICTURE.png", kBytes, true, file, leftName),
                      OutputResult::Written)
                << at;
            CloseOutputFolder(second_);
            EXPECT_EQ(dir_.List(), std::vector<std::string>{"PICTURE.png"}) << at;
            EXPECT_EQ(dir_.Read("PICTURE.png"), "new") << at;
        }
    }
    ClearFileFaults();
}

struct ReadCase {
    const char* name;
    const char* file;
    size_t limit;
    bool read;
};

class ReadFolderFileTest : public OutputFolderTest,
                           public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadFolderFileTest, ReadsAWholeOrdinaryFileWithinItsLimit) {
    dir_.Write("index.csv", "0123456789");
    ASSERT_EQ(symlink(dir_.File("index.csv").c_str(), dir_.File("LINK.csv").c_str()), 0);
    dir_.MakeDirectory("SUB.csv");
    Open(first_);
    std::string text = "before";
    EXPECT_EQ(ReadFolderFile(first_, GetParam().file, GetParam().limit, text), GetParam().read);
    if (GetParam().read) {
        EXPECT_EQ(text, "0123456789");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadFolderFileTest,
                         testing::Values(ReadCase{"within", "index.csv", 100, true},
                                         ReadCase{"exactly_the_limit", "index.csv", 10, true},
                                         ReadCase{"one_byte_over", "index.csv", 9, false},
                                         ReadCase{"missing", "none.csv", 100, false},
                                         ReadCase{"through_a_link", "LINK.csv", 100, false},
                                         ReadCase{"a_folder", "SUB.csv", 100, false}),
                         ParamName());

TEST_F(OutputFolderTest, AMissingFolderIsMadeOnlyWhenAskedAndAFileIsNoFolder) {
    OutputFolder folder;
    std::string problem = "stale";
    EXPECT_FALSE(OpenOutputFolder(dir_.File("OUT"), false, folder, problem));
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(dir_.Has("OUT"));
    ASSERT_TRUE(OpenOutputFolder(dir_.File("OUT"), true, folder, problem)) << problem;
    CloseOutputFolder(folder);
    EXPECT_TRUE(dir_.Has("OUT"));
    EXPECT_FALSE(OpenOutputFolder(dir_.File("PICTURE.png"), true, folder, problem));
    EXPECT_NE(problem, "");
    EXPECT_EQ(dir_.Read("PICTURE.png"), "old");
}

// A folder run's output folders are reached beneath its folder, never through a link.
TEST_F(OutputFolderTest, APlaceBeneathARunsFolderIsNeverALink) {
    TempDirectory elsewhere;
    ASSERT_EQ(symlink(elsewhere.path().c_str(), dir_.File("LINKED").c_str()), 0);
    dir_.MakeDirectory("Real");
    Open(first_);
    OutputFolder folder;
    std::string problem;
    EXPECT_FALSE(OpenOutputPlace({dir_.File("LINKED"), &first_, "linked"}, true, folder, problem));
    EXPECT_EQ(problem, "is a link or a file, not a folder; nothing is written through it");
    EXPECT_FALSE(OpenOutputPlace({dir_.File("PICTURE.png"), &first_, "picture.PNG"}, true, folder,
                                 problem));
    EXPECT_EQ(problem, "is a link or a file, not a folder; nothing is written through it");
    ASSERT_TRUE(OpenOutputPlace({dir_.File("REAL"), &first_, "REAL"}, false, folder, problem))
        << problem;
    OutputFile file;
    std::string leftName;
    EXPECT_EQ(WriteOutputFile(folder, "A.png", kBytes, false, file, leftName),
              OutputResult::Written);
    CloseOutputFolder(folder);
    EXPECT_EQ(dir_.List("Real"), std::vector<std::string>{"A.png"});
    EXPECT_TRUE(elsewhere.List().empty());
}

// Run as an ordinary user, because the superuser may write any file whatever its mode.
TEST_F(OutputFolderTest, AFileTheUserMayNotWriteIsNeverReplaced) {
    ASSERT_EQ(chmod(dir_.File("PICTURE.png").c_str(), 0444), 0);
    ASSERT_TRUE(GiveToUnprivilegedUser(dir_.path()));
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        OutputFolder folder;
        std::string problem;
        if (!OpenOutputFolder(dir_.path(), false, folder, problem)) return false;
        OutputFile file;
        std::string leftName;
        const OutputResult result =
            WriteOutputFile(folder, "PICTURE.png", kBytes, true, file, leftName);
        CloseOutputFolder(folder);
        return result == OutputResult::NotReplaceable;
    }));
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"PICTURE.png"});
    EXPECT_EQ(dir_.Read("PICTURE.png"), "old");
}

}  // namespace
