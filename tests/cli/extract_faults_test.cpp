// artwheel-extract's work under every failure its file calls can meet: each open, write,
// rename, close and sync that fails in turn, with or without unnamed files. A run that
// does not finish says so, nothing half-written or temporary stays, and each file that did
// take its name is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/command_messages.h"
#include "cli/extract_library.h"
#include "platform/file_faults.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/temp_directory.h"

namespace {

struct FaultCase {
    const char* name;
    FileOp op;
    bool unnamedFiles;
};

class ExtractFaultsTest : public testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        library_ = WriteAnimalsLibrary(directory_.path()).dataPath;
        out_ = directory_.File("OUT");
    }
    void TearDown() override { ClearFileFaults(); }

    // One extract into a fresh OUT folder, with the fault the caller armed after the clear.
    JobOutcome Extract(int nth) {
        std::filesystem::remove_all(out_);
        ClearFileFaults();
        if (!GetParam().unnamedFiles) InjectNoUnnamedFiles();
        if (nth != 0) InjectFileFault(GetParam().op, nth, FaultKind::Fail);
        std::string messages;
        KeepMessagesIn(&messages);
        const JobOutcome outcome = ExtractLibrary(library_, out_, {});
        KeepMessagesIn(nullptr);
        reported_ = messages.find(std::string(CommandName()) + ": ") != std::string::npos;
        return outcome;
    }

    TempDirectory directory_;
    std::string library_;
    std::string out_;
    bool reported_ = false;
};

TEST_P(ExtractFaultsTest, EveryUnfinishedRunIsReportedAndLeavesOnlyWholeFiles) {
    ASSERT_EQ(Extract(0), JobOutcome::Done);
    std::map<std::string, std::string> whole;
    for (const auto& entry : std::filesystem::directory_iterator(out_)) {
        const std::string name = entry.path().filename().string();
        whole[name] = directory_.Read("OUT/" + name);
    }
    const int calls = FileOpCount(GetParam().op);
    ASSERT_GT(calls, 0);
    for (int nth = 1; nth <= calls; ++nth) {
        SCOPED_TRACE("failing call " + std::to_string(nth));
        const JobOutcome outcome = Extract(nth);
        // A failure with a way round (an unnamed file the file system refuses, a folder
        // only read that does not close) may still end in every file; any other is reported.
        EXPECT_EQ(outcome == JobOutcome::Done, !reported_);
        if (!std::filesystem::exists(out_)) continue;
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out_)) {
            const std::string name = entry.path().filename().string();
            ASSERT_EQ(whole.count(name), 1u) << name;  // no temporary or half-written file
            EXPECT_EQ(directory_.Read("OUT/" + name), whole[name]) << name;
            ++files;
        }
        if (outcome == JobOutcome::Done) {
            EXPECT_EQ(files, whole.size());
        }
    }
}

const FaultCase kCases[] = {
    {"open", FileOp::Open, true},          {"open_named", FileOp::Open, false},
    {"write", FileOp::Write, true},        {"write_named", FileOp::Write, false},
    {"rename", FileOp::Rename, true},      {"rename_named", FileOp::Rename, false},
    {"close", FileOp::Close, true},        {"sync", FileOp::Sync, true},
};

INSTANTIATE_TEST_SUITE_P(Calls, ExtractFaultsTest, testing::ValuesIn(kCases), ParamName());

}  // namespace
