// The output folder of the command-line programs between runs: two runs replacing the same
// file at once leave each other's unfinished files alone, a killed run's temporary file goes
// with the next run, and replacing never goes through a link.
#include "cli/output_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "tests/support/temp_directory.h"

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

}  // namespace
