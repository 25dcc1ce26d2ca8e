// A new pair made for a folder run, its files named only once their bytes and its record are
// on storage: whatever step fails or is killed, the folder holds the whole pair or nothing of
// it, and a reader meanwhile is told an append is running.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/picture_records.h"
#include "core/append_pictures.h"
#include "core/interrupted_append.h"
#include "core/library_formats.h"
#include "platform/dos.h"
#include "platform/file_faults.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"

namespace {

const Bytes kPictures = Concatenated({PatternedSmallPicture(50), PatternedSmallPicture(51)});
const Bytes kNames = Concatenated({NameRecord("EMU", 0), NameRecord("YAK", 0)});

class NewPairTest : public testing::Test {
protected:
    void SetUp() override {
        ClearFileFaults();
        ASSERT_EQ(DosOpenFolder(dir_.path().c_str(), false, &folder_), 0);
    }
    void TearDown() override {
        ClearFileFaults();
        DosCloseFolder(folder_);
    }
    void Prepare(PendingPair& pending, LibraryFormat format = OldPrintShop) {
        data_ = dir_.File(std::string("BIRDS") + DataExtension(format));
        names_ = dir_.File(std::string("BIRDS") + NamesExtension(format));
        ASSERT_TRUE(MayPrepareNewPair(data_.c_str(), names_.c_str()));
        PrepareNewPair(folder_, data_.c_str(), names_.c_str(), kPictures.data(), kNames.data(), 2,
                       false, pending);
    }
    // What the append that waits for storage itself makes of the same records, elsewhere.
    std::vector<Bytes> AppendedElsewhere(LibraryFormat format) const {
        const TempDirectory other;
        const std::string data = other.File(std::string("BIRDS") + DataExtension(format));
        const std::string names = other.File(std::string("BIRDS") + NamesExtension(format));
        AppendPictures(data.c_str(), names.c_str(), kPictures.data(), kNames.data(), 2);
        return {ReadFileBytes(data), ReadFileBytes(names)};
    }
    AppendSettle ReaderSettles() const {
        InterruptedAppend settled;
        return SettleInterruptedAppend(data_.c_str(), names_.c_str(), &settled);
    }

    TempDirectory dir_;
    DosFolder* folder_ = nullptr;
    std::string data_ = dir_.File("BIRDS.DAT");
    std::string names_ = dir_.File("BIRDS.NAM");
};

// Made whole, in each format: nothing stands under the pair's names until it is placed, and
// the pair is byte for byte what the append that waits for storage itself makes.
class NewPairFormatTest : public NewPairTest, public testing::WithParamInterface<LibraryFormat> {};

TEST_P(NewPairFormatTest, IsNamedOnlyWhenPlacedAndIsTheAppendsOwnPair) {
    PendingPair pending;
    Prepare(pending, GetParam());
    ASSERT_EQ(pending.result.outcome, AppendOutcome::Appended);
    EXPECT_FALSE(FileOnDisk(data_));
    EXPECT_FALSE(FileOnDisk(names_));
    ASSERT_TRUE(PlaceNewPair(pending, true));
    FinishNewPair(pending, true);
    EXPECT_EQ(pending.result.outcome, AppendOutcome::Appended);
    const std::vector<Bytes> expected = AppendedElsewhere(GetParam());
    EXPECT_TRUE(ReadFileBytes(data_) == expected[0]);
    EXPECT_TRUE(ReadFileBytes(names_) == expected[1]);
    EXPECT_EQ(dir_.List().size(), 2u) << "the record stays";
}

INSTANTIATE_TEST_SUITE_P(Formats, NewPairFormatTest,
                         testing::Values(OldPrintShop, NewPrintShop, OldPrintMaster),
                         [](const testing::TestParamInfo<LibraryFormat>& format) {
                             return std::string(DataExtension(format.param) + 1);
                         });

// A reader while the pair waits for its run finds an append running, and leaves its record,
// so that the pair is placed as prepared.
TEST_F(NewPairTest, AReaderMeanwhileFindsTheAppendRunningAndLeavesIt) {
    PendingPair pending;
    Prepare(pending);
    EXPECT_EQ(ReaderSettles(), AppendSettle::Busy);
    ASSERT_TRUE(PlaceNewPair(pending, true));
    FinishNewPair(pending, true);
    EXPECT_EQ(pending.result.outcome, AppendOutcome::Appended);
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"BIRDS.DAT", "BIRDS.NAM"}));
}

// Each way the run can fail the pair: the folder is left with nothing of it, and the pair's
// result fails, the files cut back.
struct FailureCase {
    const char* name;
    bool dataSynced;         // the run's sync of the data
    int failedNaming;        // the naming (1 the data file, 2 the names file) that fails; 0 none
    bool folderSynced;       // the run's sync of the folder
};

class NewPairFailureTest : public NewPairTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(NewPairFailureTest, LeavesNothingOfThePair) {
    const FailureCase& failure = GetParam();
    PendingPair pending;
    Prepare(pending);
    ASSERT_EQ(pending.result.outcome, AppendOutcome::Appended);
    if (failure.failedNaming != 0) {
        InjectFileFault(FileOp::Rename, failure.failedNaming, FaultKind::Fail);
    }
    const bool placed = PlaceNewPair(pending, failure.dataSynced);
    EXPECT_EQ(placed, failure.dataSynced && failure.failedNaming == 0);
    FinishNewPair(pending, placed && failure.folderSynced);
    EXPECT_EQ(pending.result.outcome, AppendOutcome::Failed);
    EXPECT_TRUE(pending.result.dataCutBack && pending.result.namesCutBack);
    EXPECT_EQ(dir_.List(), std::vector<std::string>{});
}

const FailureCase kFailures[] = {
    {"the_data_not_on_storage", false, 0, true},
    {"the_data_file_not_named", true, 1, true},
    {"the_names_file_not_named", true, 2, true},
    {"the_folder_not_synced", true, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Failures, NewPairFailureTest, testing::ValuesIn(kFailures), ParamName());

// A file another program put under the pair's name after the checks is that program's: the
// pair is refused as standing and nothing of it is left beside that file.
TEST_F(NewPairTest, ANameTakenMeanwhileRefusesThePairAndKeepsTheOthersFile) {
    PendingPair pending;
    Prepare(pending);
    ASSERT_EQ(pending.result.outcome, AppendOutcome::Appended);
    WriteFileBytes(data_, PatternedSmallPicture(7));
    EXPECT_FALSE(PlaceNewPair(pending, true));
    FinishNewPair(pending, false);
    EXPECT_EQ(pending.result.outcome, AppendOutcome::Refused);
    EXPECT_EQ(pending.result.refusal, AppendRefusal::Exists);
    EXPECT_TRUE(ReadFileBytes(data_) == PatternedSmallPicture(7));
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"BIRDS.DAT"});
}

// A run killed after the pair was prepared, or after it was placed, leaves what the next
// reader settles into nothing or the whole pair, and says which.
struct KillCase {
    const char* name;
    bool placed;             // killed after both files were named
    AppendSettle settle;     // what the reader's settle does
    size_t filesAfter;       // files that stand once settled
};

class NewPairKillTest : public NewPairTest, public testing::WithParamInterface<KillCase> {};

TEST_P(NewPairKillTest, TheNextReaderSettlesTheRemains) {
    const KillCase& kill = GetParam();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PendingPair pending;
        Prepare(pending);
        if (kill.placed) PlaceNewPair(pending, true);
        _exit(pending.result.outcome == AppendOutcome::Appended ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReaderSettles(), kill.settle);
    EXPECT_EQ(dir_.List().size(), kill.filesAfter);
    if (kill.filesAfter != 0) {
        const std::vector<Bytes> expected = AppendedElsewhere(OldPrintShop);
        EXPECT_TRUE(ReadFileBytes(data_) == expected[0]);
        EXPECT_TRUE(ReadFileBytes(names_) == expected[1]);
    }
}

const KillCase kKills[] = {
    {"before_its_files_were_named", false, AppendSettle::Undone, 0},
    {"once_both_files_were_named", true, AppendSettle::Completed, 2},
};

INSTANTIATE_TEST_SUITE_P(Kills, NewPairKillTest, testing::ValuesIn(kKills), ParamName());

}  // namespace
