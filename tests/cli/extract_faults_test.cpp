// artwheel-extract's work under every failure its file calls can meet: each open, write,
// rename, close and sync that fails in turn, with or without unnamed files, with or without
// the SVG drawings. A run that
// does not finish says so, nothing half-written or temporary stays, and each file that did
// take its name is whole; a run killed at any call and run again ends whole.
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
    bool noWayRound;  // every failure of this kind fails the run (a sync, a write)
    bool svg = false;  // the drawings too
};

class ExtractFaultsFixture : public testing::Test {
protected:
    void SetUp() override {
        library_ = WriteAnimalsLibrary(directory_.path()).dataPath;
        out_ = directory_.File("OUT");
    }
    void TearDown() override { ClearFileFaults(); }

    // One extract into a fresh OUT folder, with the nth call of kind op failing.
    JobOutcome ExtractWith(FileOp op, int nth, FaultKind kind, bool unnamedFiles,
                           bool svg = false) {
        std::filesystem::remove_all(out_);
        ClearFileFaults();
        if (!unnamedFiles) InjectNoUnnamedFiles();
        if (nth != 0) InjectFileFault(op, nth, kind);
        messages_.clear();
        KeepMessagesIn(&messages_);
        ExtractOptions options;
        options.svg = svg;
        const JobOutcome outcome = ExtractLibrary(library_, out_, options);
        KeepMessagesIn(nullptr);
        reported_ = messages_.find(std::string(CommandName()) + ": ") != std::string::npos;
        return outcome;
    }

    TempDirectory directory_;
    std::string library_;
    std::string out_;
    std::string messages_;
    bool reported_ = false;
};

class ExtractFaultsTest : public ExtractFaultsFixture,
                          public testing::WithParamInterface<FaultCase> {
protected:
    JobOutcome Extract(int nth) {
        return ExtractWith(GetParam().op, nth, FaultKind::Fail, GetParam().unnamedFiles,
                           GetParam().svg);
    }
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
        if (GetParam().noWayRound) {
            EXPECT_EQ(outcome, JobOutcome::Failed);
        }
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

// With and without unnamed files, with and without the drawings.
struct FilesCase {
    const char* name;
    bool unnamedFiles;
    bool svg;
};

const FilesCase kFilesCases[] = {
    {"unnamed", true, false},
    {"named", false, false},
    {"unnamed_svg", true, true},
    {"named_svg", false, true},
};

// A failed close of any file the run writes fails the run and names that file: the data
// may not have reached it.
class ExtractCloseTest : public ExtractFaultsFixture,
                         public testing::WithParamInterface<FilesCase> {
protected:
    JobOutcome Extract(int nth) {
        return ExtractWith(FileOp::Close, nth, FaultKind::Fail, GetParam().unnamedFiles,
                           GetParam().svg);
    }
};

TEST_P(ExtractCloseTest, AFailedCloseOfEachFileItWritesFailsTheRunAndNamesIt) {
    ASSERT_EQ(Extract(0), JobOutcome::Done);
    std::map<std::string, bool> named = {
        {"0-CAT.png", false}, {"1-DOG.png", false}, {"2-OWL.png", false}, {"index.csv", false}};
    if (GetParam().svg) {
        for (const char* drawing : {"0-CAT.svg", "1-DOG.svg", "2-OWL.svg"}) named[drawing] = false;
    }
    const int calls = FileOpCount(FileOp::Close);
    for (int nth = 1; nth <= calls; ++nth) {
        if (Extract(nth) == JobOutcome::Done) continue;
        for (auto& [file, found] : named) {
            found =
                found || messages_.find("OUT/" + file + ": writing failed (") != std::string::npos;
        }
    }
    for (const auto& [file, found] : named) EXPECT_TRUE(found) << file;
}

INSTANTIATE_TEST_SUITE_P(Files, ExtractCloseTest, testing::ValuesIn(kFilesCases), ParamName());

const FaultCase kCases[] = {
    {"open", FileOp::Open, true, false},     {"open_named", FileOp::Open, false, false},
    {"write", FileOp::Write, true, true},    {"write_named", FileOp::Write, false, true},
    {"rename", FileOp::Rename, true, false}, {"rename_named", FileOp::Rename, false, false},
    {"close", FileOp::Close, true, false},   {"close_named", FileOp::Close, false, false},
    {"sync", FileOp::Sync, true, true},
    {"open_svg", FileOp::Open, true, false, true},
    {"open_named_svg", FileOp::Open, false, false, true},
    {"write_svg", FileOp::Write, true, true, true},
    {"write_named_svg", FileOp::Write, false, true, true},
    {"rename_svg", FileOp::Rename, true, false, true},
    {"rename_named_svg", FileOp::Rename, false, false, true},
    {"close_svg", FileOp::Close, true, false, true},
    {"close_named_svg", FileOp::Close, false, false, true},
    {"sync_svg", FileOp::Sync, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Calls, ExtractFaultsTest, testing::ValuesIn(kCases), ParamName());

// A forced run over an earlier extract of a library that has since lost pictures, killed at
// each of its file calls in turn and then run again, as a user would: the folder ends
// holding exactly the library's pictures and its index, whatever the first run left.
class ExtractKilledTest : public ExtractFaultsFixture,
                          public testing::WithParamInterface<FilesCase> {
protected:
    // The earlier extract of twelve pictures, then the library as it is now: nine. With the
    // drawings, which double the calls, six and then four, so that the sweep stays short.
    void SetUp() override {
        ExtractFaultsFixture::SetUp();
        std::vector<Bytes> pictures;
        std::vector<std::string> names;
        for (int i = 0; i < (GetParam().svg ? 6 : 12); ++i) {
            pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
            names.push_back("N" + std::to_string(i));
        }
        library_ =
            WriteSmallLibrary(directory_.path(), "SHRUNK", OldPrintShop, pictures, names).dataPath;
        ASSERT_EQ(ExtractWith(FileOp::Open, 0, FaultKind::Fail, true, GetParam().svg),
                  JobOutcome::Done);
        earlier_ = Contents();
        pictures.resize(GetParam().svg ? 4 : 9);
        names.resize(pictures.size());
        WriteSmallLibrary(directory_.path(), "SHRUNK", OldPrintShop, pictures, names);
        ASSERT_EQ(ForcedRun(0), JobOutcome::Done);
        whole_ = Contents();
    }

    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(out_)) {
            const std::string name = entry.path().filename().string();
            files[name] = directory_.Read("OUT/" + name);
        }
        return files;
    }
    void PutBack(const std::map<std::string, std::string>& files) {
        std::filesystem::remove_all(out_);
        std::filesystem::create_directory(out_);
        for (const auto& [name, bytes] : files) directory_.Write("OUT/" + name, bytes);
    }
    // A --force run over the earlier extract, killed at call crashAt (0: never).
    JobOutcome ForcedRun(int crashAt) {
        PutBack(earlier_);
        ClearFileFaults();
        if (!GetParam().unnamedFiles) InjectNoUnnamedFiles();
        if (crashAt != 0) InjectFileCrash(crashAt);
        messages_.clear();
        ExtractOptions options;
        options.force = true;
        options.svg = GetParam().svg;
        KeepMessagesIn(&messages_);
        const JobOutcome outcome = ExtractLibrary(library_, out_, options);
        KeepMessagesIn(nullptr);
        return outcome;
    }

    std::map<std::string, std::string> earlier_;
    std::map<std::string, std::string> whole_;
};

TEST_P(ExtractKilledTest, RunAgainAfterAKillAtAnyCallLeavesExactlyTheLibrary) {
    ASSERT_EQ(whole_.size(), GetParam().svg ? 9u : 10u);
    const int calls = FileCallCount();
    for (int crashAt = 1; crashAt <= calls; ++crashAt) {
        SCOPED_TRACE("killed at call " + std::to_string(crashAt));
        ForcedRun(crashAt);
        ClearFileFaults();
        if (!GetParam().unnamedFiles) InjectNoUnnamedFiles();
        ExtractOptions options;
        options.force = true;
        options.svg = GetParam().svg;
        messages_.clear();
        KeepMessagesIn(&messages_);
        EXPECT_EQ(ExtractLibrary(library_, out_, options), JobOutcome::Done) << messages_;
        KeepMessagesIn(nullptr);
        EXPECT_EQ(Contents(), whole_);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ExtractKilledTest, testing::ValuesIn(kFilesCases), ParamName());

// A file the failed run made but cannot take back stays, and the message names it: no
// picture is left without either its index line or a word about it.
class ExtractUndoTest : public ExtractFaultsFixture {};

TEST_F(ExtractUndoTest, AFileTheFailedRunCannotTakeBackIsNamed) {
    ClearFileFaults();
    InjectFileFault(FileOp::Write, 2, FaultKind::Fail);   // the second picture's
    InjectFileFault(FileOp::Remove, 1, FaultKind::Fail);  // taking back the first
    KeepMessagesIn(&messages_);
    EXPECT_EQ(ExtractLibrary(library_, out_, {}), JobOutcome::Failed);
    KeepMessagesIn(nullptr);
    EXPECT_NE(messages_.find("OUT/1-DOG.png: writing failed (Input/output error)\n"),
              std::string::npos)
        << messages_;
    EXPECT_NE(messages_.find("OUT: these files were written before the failure: 0-CAT.png\n"),
              std::string::npos)
        << messages_;
    EXPECT_EQ(directory_.List("OUT"), std::vector<std::string>{"0-CAT.png"});
}

// A failed write says "is the disk full?" only when the disk or quota is full; any other
// failure gives the system's own reason.
struct ReasonCase {
    const char* name;
    FileOp op;
    FaultKind kind;
    const char* reason;
};

class ExtractFailureReasonTest : public ExtractFaultsFixture,
                                 public testing::WithParamInterface<ReasonCase> {};

TEST_P(ExtractFailureReasonTest, TheMessageGivesTheSystemsReason) {
    EXPECT_EQ(ExtractWith(GetParam().op, 1, GetParam().kind, true), JobOutcome::Failed);
    EXPECT_NE(messages_.find(GetParam().reason), std::string::npos) << messages_;
    if (GetParam().kind != FaultKind::NoRoom) {
        EXPECT_EQ(messages_.find("disk full"), std::string::npos) << messages_;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ExtractFailureReasonTest,
    testing::Values(
        ReasonCase{"write_no_room", FileOp::Write, FaultKind::NoRoom,
                   "OUT/0-CAT.png: writing failed (is the disk full?); nothing was replaced"},
        ReasonCase{"write_failed", FileOp::Write, FaultKind::Fail,
                   "OUT/0-CAT.png: writing failed (Input/output error); nothing was replaced"},
        ReasonCase{"sync_no_room", FileOp::Sync, FaultKind::NoRoom,
                   "OUT: the files could not be made durable (is the disk full?)"},
        ReasonCase{"sync_failed", FileOp::Sync, FaultKind::Fail,
                   "OUT: the files could not be made durable (Input/output error)"}),
    ParamName());

}  // namespace
