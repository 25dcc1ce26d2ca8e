// Appending pictures and names without a window: each target out of step is evened first
// so every picture keeps its own name, a target the user may not write or another program
// holds is refused untouched, and so is one a delete is rewriting; a failed append leaves
// both files as they were, and a file it made is gone again.
#include "core/append_pictures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/names_table.h"
#include "common/picture_records.h"
#include "core/interrupted_append.h"
#include "core/library_formats.h"
#include "platform/dos.h"
#include "platform/file_faults.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/unprivileged_child.h"

namespace {

const Bytes kWhite = SmallPicture(0);
const Bytes kEmptyName(kNameRecordSize, 0);

Bytes Picture(uint8_t seed) { return PatternedSmallPicture(seed); }
Bytes Name(const std::string& text) { return NameRecord(text, 0); }

// The two records every case appends.
const Bytes kNewPictures = Concatenated({Picture(50), Picture(51)});
const Bytes kNewNames = Concatenated({Name("EMU"), Name("YAK")});

class AppendPicturesTest : public testing::Test {
protected:
    void SetUp() override { ClearFileFaults(); }
    void TearDown() override { ClearFileFaults(); }

    // Kept for the test's length: a refusal points at the path it was given.
    const std::string& Data() const { return data_; }
    const std::string& Names() const { return names_; }
    AppendResult Append() {
        return AppendPictures(Data().c_str(), Names().c_str(), kNewPictures.data(),
                              kNewNames.data(), 2);
    }
    // A missing file stays missing.
    void WriteTarget(const std::optional<Bytes>& data, const std::optional<Bytes>& names) {
        if (data) WriteFileBytes(Data(), *data);
        if (names) WriteFileBytes(Names(), *names);
    }

    TempDirectory dir_;
    const std::string data_ = dir_.File("BIRDS.DAT");
    const std::string names_ = dir_.File("BIRDS.NAM");
};

struct OutOfStepCase {
    const char* name;
    std::optional<Bytes> data;  // the target before; nothing when the file is missing
    std::optional<Bytes> names;
    Bytes dataAfter;  // before the two new records
    Bytes namesAfter;
    AppendResult evening;  // only the evening fields are compared
};

AppendResult Evening(bool picture, bool name, uint32_t emptyNames, uint32_t whitePictures,
                     uint32_t stray) {
    AppendResult result;
    result.pictureCompleted = picture;
    result.nameCompleted = name;
    result.emptyNames = emptyNames;
    result.whitePictures = whitePictures;
    result.strayNameBytes = stray;
    return result;
}

const Bytes kTwo = Concatenated({Picture(1), Picture(2)});
const Bytes kTwoNames = Concatenated({Name("ROBIN"), Name("WREN")});

const OutOfStepCase kOutOfStep[] = {
    {"a_new_pair", std::nullopt, std::nullopt, {}, {}, Evening(false, false, 0, 0, 0)},
    {"in_step", kTwo, kTwoNames, kTwo, kTwoNames, Evening(false, false, 0, 0, 0)},
    {"more_pictures_than_names", kTwo, Name("ROBIN"), kTwo,
     Concatenated({Name("ROBIN"), kEmptyName}), Evening(false, false, 1, 0, 0)},
    {"more_names_than_pictures", Picture(1), kTwoNames, Concatenated({Picture(1), kWhite}),
     kTwoNames, Evening(false, false, 0, 1, 0)},
    {"pictures_without_a_names_file", kTwo, std::nullopt, kTwo,
     Concatenated({kEmptyName, kEmptyName}), Evening(false, false, 2, 0, 0)},
    {"names_without_a_picture_file", std::nullopt, kTwoNames, Concatenated({kWhite, kWhite}),
     kTwoNames, Evening(false, false, 0, 2, 0)},
    {"a_partial_last_picture", Concatenated({Picture(1), Truncated(Picture(2), 100)}), kTwoNames,
     Concatenated({Picture(1), Truncated(Picture(2), 100), Bytes(kSmallPictureSize - 100, 0)}),
     kTwoNames, Evening(true, false, 0, 0, 0)},
    {"a_partial_last_name_of_a_picture", kTwo,
     Concatenated({Name("ROBIN"), Truncated(Name("WREN"), 3)}), kTwo,
     Concatenated({Name("ROBIN"), Truncated(Name("WREN"), 3), Bytes(kNameRecordSize - 3, 0)}),
     Evening(false, true, 0, 0, 0)},
    {"stray_name_bytes_beyond_every_picture", Picture(1),
     Concatenated({Name("ROBIN"), Bytes(5, 'x')}), Picture(1), Name("ROBIN"),
     Evening(false, false, 0, 0, 5)},
    {"both_partial", Concatenated({Picture(1), Truncated(Picture(2), 1)}),
     Concatenated({Name("ROBIN"), Bytes(1, 'W')}),
     Concatenated({Picture(1), Truncated(Picture(2), 1), Bytes(kSmallPictureSize - 1, 0)}),
     Concatenated({Name("ROBIN"), Bytes(1, 'W'), Bytes(kNameRecordSize - 1, 0)}),
     Evening(true, true, 0, 0, 0)},
};

class OutOfStepTest : public AppendPicturesTest,
                      public testing::WithParamInterface<OutOfStepCase> {};

TEST_P(OutOfStepTest, IsEvenedBeforeTheNewRecordsGoIn) {
    const OutOfStepCase& c = GetParam();
    WriteTarget(c.data, c.names);
    const AppendResult result = Append();
    EXPECT_EQ(result.outcome, AppendOutcome::Appended);
    EXPECT_EQ(ReadFileBytes(Data()), Concatenated({c.dataAfter, kNewPictures}));
    EXPECT_EQ(ReadFileBytes(Names()), Concatenated({c.namesAfter, kNewNames}));
    EXPECT_EQ(result.pictureCompleted, c.evening.pictureCompleted);
    EXPECT_EQ(result.nameCompleted, c.evening.nameCompleted);
    EXPECT_EQ(result.emptyNames, c.evening.emptyNames);
    EXPECT_EQ(result.whitePictures, c.evening.whitePictures);
    EXPECT_EQ(result.strayNameBytes, c.evening.strayNameBytes);
    EXPECT_EQ(WasEvened(result), c.data.value_or(Bytes{}) != c.dataAfter ||
                                     c.names.value_or(Bytes{}) != c.namesAfter);
}

INSTANTIATE_TEST_SUITE_P(Targets, OutOfStepTest, testing::ValuesIn(kOutOfStep), ParamName());

// Every file call of an append to each out-of-step target made to fail in turn: the target
// is as before, stray bytes included, or appended whole.
TEST_P(OutOfStepTest, AFailedAppendLeavesTheTargetAsItWas) {
    const OutOfStepCase& c = GetParam();
    const auto fresh = [&] {
        std::filesystem::remove(Data());
        std::filesystem::remove(Names());
        WriteTarget(c.data, c.names);
        ClearFileFaults();
    };
    fresh();
    Append();
    for (const FileOp op : {FileOp::Open, FileOp::Read, FileOp::Write, FileOp::Seek,
                            FileOp::Sync, FileOp::Close, FileOp::Lock}) {
        const int calls = FileOpCount(op);
        for (int nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(std::to_string(static_cast<int>(op)) + " #" + std::to_string(nth));
            fresh();
            InjectFileFault(op, nth, op == FileOp::Write ? FaultKind::Shorten : FaultKind::Fail);
            const AppendResult result = Append();
            if (result.outcome == AppendOutcome::Appended) {
                EXPECT_EQ(ReadFileBytes(Names()), Concatenated({c.namesAfter, kNewNames}));
                continue;
            }
            EXPECT_TRUE(result.dataCutBack && result.namesCutBack);
            EXPECT_EQ(ReadFileBytes(Data()), c.data.value_or(Bytes{}));
            EXPECT_EQ(ReadFileBytes(Names()), c.names.value_or(Bytes{}));
            // A file the failed append made is gone again. (A lock not had leaves a file
            // it could not lock, which may be another program's.)
            if (result.outcome == AppendOutcome::Failed) {
                EXPECT_EQ(FileOnDisk(Data()), c.data.has_value());
                EXPECT_EQ(FileOnDisk(Names()), c.names.has_value());
            }
        }
    }
}

// A .POG or .SHP pair is made new only: the format's header and each record's framing zero,
// under an intent record of its own (DEMO.DAT's and DEMO.POG's are never one file); a pair
// that stands is refused untouched; a failure at any file call leaves nothing.
class FramedAppendTest : public testing::TestWithParam<LibraryFormat> {
protected:
    void SetUp() override { ClearFileFaults(); }
    void TearDown() override { ClearFileFaults(); }
    AppendResult Append() {
        return AppendPictures(data_.c_str(), names_.c_str(), kNewPictures.data(),
                              kNewNames.data(), 2);
    }

    TempDirectory dir_;
    const std::string data_ = dir_.File(std::string("DEMO") + DataExtension(GetParam()));
    const std::string names_ = dir_.File(std::string("DEMO") + NamesExtension(GetParam()));
};

TEST_P(FramedAppendTest, MakesANewPairOnlyAndAFailureLeavesNothing) {
    char own[kPathCapacity];
    char oldPrintShop[kPathCapacity];
    ASSERT_TRUE(BuildAppendIntentPath(data_.c_str(), own, sizeof own));
    ASSERT_TRUE(BuildAppendIntentPath(dir_.File("DEMO.DAT").c_str(), oldPrintShop,
                                      sizeof oldPrintShop));
    EXPECT_STRNE(own, oldPrintShop);

    const Bytes made = DataFileBytes(GetParam(), {Picture(50), Picture(51)}, 0);
    EXPECT_EQ(Append().outcome, AppendOutcome::Appended);
    EXPECT_EQ(ReadFileBytes(data_), made);
    EXPECT_EQ(ReadFileBytes(names_), kNewNames);
    EXPECT_EQ(dir_.List().size(), 2u);  // no record stays

    const AppendResult again = Append();
    EXPECT_EQ(again.outcome, AppendOutcome::Refused);
    EXPECT_EQ(again.refusal, AppendRefusal::Exists);
    EXPECT_EQ(ReadFileBytes(data_), made);
    EXPECT_EQ(ReadFileBytes(names_), kNewNames);

    for (const FileOp op : {FileOp::Open, FileOp::Write, FileOp::Seek, FileOp::Sync,
                            FileOp::Close, FileOp::Lock}) {
        const int calls = [&] {
            std::filesystem::remove(data_);
            std::filesystem::remove(names_);
            ClearFileFaults();
            Append();
            return FileOpCount(op);
        }();
        for (int nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(std::to_string(static_cast<int>(op)) + " #" + std::to_string(nth));
            std::filesystem::remove(data_);
            std::filesystem::remove(names_);
            ClearFileFaults();
            InjectFileFault(op, nth, op == FileOp::Write ? FaultKind::Shorten : FaultKind::Fail);
            const AppendResult result = Append();
            ClearFileFaults();
            if (result.outcome == AppendOutcome::Appended) {
                EXPECT_EQ(ReadFileBytes(data_), made);
                continue;
            }
            EXPECT_TRUE(result.dataCutBack && result.namesCutBack);
            if (result.outcome == AppendOutcome::Failed) {
                EXPECT_FALSE(FileOnDisk(data_));
                EXPECT_FALSE(FileOnDisk(names_));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FramedAppendTest, testing::Values(NewPrintShop, OldPrintMaster));

// 4,094 names and 15 stray bytes: the stray bytes name no picture, so the names file still
// has room for one more record; at 4,095 names it has none.
TEST_F(AppendPicturesTest, ANamesFileOfWholeRecordsAndStrayBytesStillTakesAPicture) {
    const size_t records = 4094;
    WriteTarget(Bytes(records * kSmallPictureSize, 1),
                Concatenated({Bytes(records * kNameRecordSize, 'N'), Bytes(15, 'x')}));
    ASSERT_EQ(ReadFileBytes(Names()).size(), 65519u);
    const AppendResult saved = AppendPictures(Data().c_str(), Names().c_str(),
                                              kNewPictures.data(), kNewNames.data(), 1);
    EXPECT_EQ(saved.outcome, AppendOutcome::Appended);
    EXPECT_EQ(ReadFileBytes(Names()).size(), (records + 1) * kNameRecordSize);
    EXPECT_EQ(ReadFileBytes(Data()).size(), (records + 1) * kSmallPictureSize);

    const AppendResult full = AppendPictures(Data().c_str(), Names().c_str(),
                                             kNewPictures.data(), kNewNames.data(), 1);
    EXPECT_EQ(full.outcome, AppendOutcome::Refused);
    EXPECT_EQ(full.refusal, AppendRefusal::Full);
    EXPECT_EQ(std::string(full.file), Names());
    EXPECT_EQ(ReadFileBytes(Names()).size(), (records + 1) * kNameRecordSize);
}

// A names file of 4,095 records is full whatever the pictures beside it: one more name would
// make it too long to open, even where the picture file holds a single picture.
TEST_F(AppendPicturesTest, AFullNamesFileRefusesAPictureHoweverFewPicturesStandBesideIt) {
    for (const size_t pictures : {size_t{4095}, size_t{1}, size_t{0}}) {
        SCOPED_TRACE(pictures);
        WriteTarget(Bytes(pictures * kSmallPictureSize, 1), Bytes(4095 * kNameRecordSize, 'N'));
        ASSERT_EQ(ReadFileBytes(Names()).size(), 65520u);
        for (const AppendResult& full :
             {CheckAppendTargets(Data().c_str(), Names().c_str(), 1),
              AppendPictures(Data().c_str(), Names().c_str(), kNewPictures.data(),
                             kNewNames.data(), 1)}) {
            EXPECT_EQ(full.outcome, AppendOutcome::Refused);
            EXPECT_EQ(full.refusal, AppendRefusal::Full);
        }
        EXPECT_EQ(ReadFileBytes(Names()).size(), 65520u);
        EXPECT_EQ(ReadFileBytes(Data()).size(), pictures * kSmallPictureSize);
    }
}

// Many pictures at once, as a command-line packer appends them.
TEST_F(AppendPicturesTest, ManyPicturesGoInAtOnceInOrder) {
    Bytes pictures;
    Bytes names;
    for (uint8_t i = 0; i < 40; ++i) {
        pictures = Concatenated({pictures, Picture(i)});
        names = Concatenated({names, Name("P" + std::to_string(i))});
    }
    const AppendResult result =
        AppendPictures(Data().c_str(), Names().c_str(), pictures.data(), names.data(), 40);
    EXPECT_EQ(result.outcome, AppendOutcome::Appended);
    EXPECT_FALSE(WasEvened(result));
    EXPECT_EQ(ReadFileBytes(Data()), pictures);
    EXPECT_EQ(ReadFileBytes(Names()), names);
}

// Another program's lock on either file refuses the append, naming that file.
TEST_F(AppendPicturesTest, AFileAnotherOpenHoldsIsRefusedUntouched) {
    WriteTarget(kTwo, kTwoNames);
    DosStream* other = StreamOpen(Names().c_str(), "rb+");
    ASSERT_EQ(StreamLock(other, kDosLockShared), 0);
    const AppendResult result = Append();
    EXPECT_EQ(result.outcome, AppendOutcome::Refused);
    EXPECT_EQ(result.refusal, AppendRefusal::Busy);
    EXPECT_EQ(std::string(result.file), Names());
    StreamClose(other);
    EXPECT_EQ(ReadFileBytes(Data()), kTwo);
    EXPECT_EQ(ReadFileBytes(Names()), kTwoNames);
}

// What the target folder holds, by name, and each file's bytes.
std::vector<std::pair<std::string, Bytes>> FolderContents(const TempDirectory& dir,
                                                          const std::string& folder = "") {
    std::vector<std::pair<std::string, Bytes>> contents;
    for (const std::string& name : dir.List(folder)) {
        const std::string path = dir.File(folder.empty() ? name : folder + "/" + name);
        contents.emplace_back(name, std::filesystem::is_regular_file(path) ? ReadFileBytes(path)
                                                                           : Bytes{});
    }
    return contents;
}

struct BackupCase {
    const char* name;
    const char* backup;  // the delete's backup beside the pair, as the file system spells it
    bool pairStands;     // a kill after both renames leaves only the backups
    DeleteBackups backups;  // what they are, for the message
};

const BackupCase kBackups[] = {
    {"data_backup", "BIRDS.DA$", true, DeleteBackups::Interrupted},
    // Pictures under the names backup's name: no backup of this pair.
    {"names_backup_in_lower_case", "birds.na$", true, DeleteBackups::Stray},
    {"backups_alone", "BIRDS.DA$", false, DeleteBackups::Interrupted},
};

class DeleteBackupTest : public AppendPicturesTest,
                         public testing::WithParamInterface<BackupCase> {};

// A pair that a delete is rewriting, or left half rewritten, is the delete's to finish or
// undo: the append is refused, naming the backup, and not a file changes or appears.
TEST_P(DeleteBackupTest, RefusesThePairUntouched) {
    const BackupCase& c = GetParam();
    if (c.pairStands) WriteTarget(kTwo, kTwoNames);
    WriteFileBytes(dir_.File(c.backup), kTwo);
    if (!c.pairStands) WriteFileBytes(dir_.File("BIRDS.NA$"), kTwoNames);
    const auto before = FolderContents(dir_);

    for (const AppendResult& result :
         {CheckAppendTargets(Data().c_str(), Names().c_str(), 2), Append()}) {
        EXPECT_EQ(result.outcome, AppendOutcome::Refused);
        EXPECT_EQ(result.refusal, AppendRefusal::Busy);
        EXPECT_EQ(std::string(result.file), Data());
        EXPECT_EQ(std::string(result.deleteBackup),
                  dir_.File(c.pairStands ? c.backup : "BIRDS.DA$"));
        EXPECT_EQ(result.deleteBackups, c.backups);
    }
    EXPECT_EQ(FolderContents(dir_), before);
}

INSTANTIATE_TEST_SUITE_P(Backups, DeleteBackupTest, testing::ValuesIn(kBackups), ParamName());

// A delete works beside the files that links lead to, so its backups stand there.
TEST_F(AppendPicturesTest, ADeleteBackupWhereTheLinksLeadRefusesThePair) {
    dir_.MakeDirectory("REAL");
    WriteFileBytes(dir_.File("REAL/ANY.DAT"), kTwo);
    WriteFileBytes(dir_.File("REAL/ANY.NAM"), kTwoNames);
    WriteFileBytes(dir_.File("REAL/ANY.NA$"), kTwoNames);
    std::filesystem::create_symlink(dir_.File("REAL/ANY.DAT"), Data());
    std::filesystem::create_symlink(dir_.File("REAL/ANY.NAM"), Names());
    const AppendResult result = Append();
    EXPECT_EQ(result.outcome, AppendOutcome::Refused);
    EXPECT_EQ(std::string(result.deleteBackup), dir_.File("REAL/ANY.NA$"));
    EXPECT_EQ(ReadFileBytes(dir_.File("REAL/ANY.DAT")), kTwo);
    EXPECT_EQ(ReadFileBytes(dir_.File("REAL/ANY.NAM")), kTwoNames);
}

// How many descriptors of the process pid have the file at path open.
int OpenCount(pid_t pid, const std::string& path) {
    const std::filesystem::path real = std::filesystem::canonical(path);
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
        if (std::filesystem::read_symlink(entry.path(), error) == real) ++count;
    }
    return count;
}

// A delete moves the pair aside and creates its new files before it locks them, so a save
// that looked before the move may come to hold the delete's files. Here a forked program's
// lock on the names file keeps the append between its first look and its locks while a
// delete's backup appears: once it holds both files it looks again and is refused.
TEST_F(AppendPicturesTest, ADeleteBackupThatAppearsBeforeTheLocksAreHadRefusesThePair) {
    WriteTarget(kTwo, kTwoNames);
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    const pid_t appender = getpid();
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        DosStream* names = StreamOpen(Names().c_str(), "rb+");
        const bool held = names != nullptr && StreamLock(names, kDosLockExclusive) == 0;
        if (write(locked[1], held ? "y" : "n", 1) != 1 || !held) _exit(1);
        // The append opens the names file only once its first look found no backup.
        bool waiting = false;
        for (int i = 0; i < 5000 && !waiting; ++i) {
            waiting = OpenCount(appender, Names()) >= 1;
            if (!waiting) usleep(1000);
        }
        WriteFileBytes(dir_.File("BIRDS.DA$"), kTwo);
        StreamClose(names);
        _exit(waiting ? 0 : 1);
    }
    char held = 0;
    ASSERT_EQ(read(locked[0], &held, 1), 1);
    close(locked[0]);
    close(locked[1]);
    ASSERT_EQ(held, 'y');
    const AppendResult result = Append();
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(result.outcome, AppendOutcome::Refused);
    EXPECT_EQ(result.refusal, AppendRefusal::Busy);
    EXPECT_EQ(std::string(result.deleteBackup), dir_.File("BIRDS.DA$"));
    // Told once the append let go of the pair: its own locks would read as a running delete.
    EXPECT_EQ(result.deleteBackups, DeleteBackups::Interrupted);
    EXPECT_EQ(ReadFileBytes(Data()), kTwo);
    EXPECT_EQ(ReadFileBytes(Names()), kTwoNames);
    EXPECT_EQ(ReadFileBytes(dir_.File("BIRDS.DA$")), kTwo);
}

struct RightsCase {
    const char* name;
    mode_t data;  // 0: the file is missing
    mode_t names;
    mode_t folder;
    AppendRefusal refusal;
    const char* file;  // the one named
};

const RightsCase kRights[] = {
    {"read_only_pictures", 0444, 0644, 0755, AppendRefusal::FileNotWritable, "BIRDS.DAT"},
    {"read_only_names", 0644, 0444, 0755, AppendRefusal::FileNotWritable, "BIRDS.NAM"},
    {"new_names_in_a_read_only_folder", 0644, 0, 0555, AppendRefusal::FolderNotWritable,
     "BIRDS.NAM"},
    // The intent record that stands while the pair is written needs the folder too.
    {"pair_in_a_read_only_folder", 0644, 0644, 0555, AppendRefusal::FolderNotWritable,
     "BIRDS.DAT"},
    {"private_pair", 0600, 0600, 0700, AppendRefusal::None, nullptr},
};

class AppendRightsTest : public AppendPicturesTest,
                         public testing::WithParamInterface<RightsCase> {};

// In a child that is an ordinary user: refused before anything changes, or appended.
TEST_P(AppendRightsTest, FollowTheUsersRights) {
    const RightsCase& c = GetParam();
    const std::string folder = dir_.File("SHELF");
    dir_.MakeDirectory("SHELF");
    const std::string data = folder + "/BIRDS.DAT";
    const std::string names = folder + "/BIRDS.NAM";
    WriteFileBytes(data, kTwo);
    if (c.names != 0) WriteFileBytes(names, kTwoNames);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_TRUE(GiveToUnprivilegedUser(folder));
    ASSERT_EQ(chmod(data.c_str(), c.data), 0);
    if (c.names != 0) {
        ASSERT_EQ(chmod(names.c_str(), c.names), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), c.folder), 0);
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        const AppendResult result = AppendPictures(data.c_str(), names.c_str(),
                                                   kNewPictures.data(), kNewNames.data(), 2);
        if (c.refusal == AppendRefusal::None) return result.outcome == AppendOutcome::Appended;
        return result.outcome == AppendOutcome::Refused && result.refusal == c.refusal &&
               std::string(result.file) == folder + "/" + c.file;
    }));
    chmod(folder.c_str(), 0755);
    const bool appended = c.refusal == AppendRefusal::None;
    EXPECT_EQ(ReadFileBytes(data), appended ? Concatenated({kTwo, kNewPictures}) : kTwo);
    if (c.names != 0) {
        EXPECT_EQ(ReadFileBytes(names), appended ? Concatenated({kTwoNames, kNewNames}) : kTwoNames);
    } else {
        EXPECT_FALSE(FileOnDisk(names));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AppendRightsTest, testing::ValuesIn(kRights), ParamName());

// ---- Kills, syncs and the intent record ------------------------------------------------

struct KillCase {
    const char* name;
    std::optional<Bytes> data;  // the target before; nothing when the file is missing
    std::optional<Bytes> names;
    bool namesNoRoom;  // the names write finds the disk full, so kills land in the cut-back
};

const KillCase kKills[] = {
    {"onto_a_pair", kTwo, kTwoNames, false},
    {"a_new_pair", std::nullopt, std::nullopt, false},
    {"onto_names_alone", std::nullopt, kTwoNames, false},
    {"onto_pictures_alone", kTwo, std::nullopt, false},
    {"onto_unnamed_pictures", kTwo, Name("ROBIN"), false},
    {"over_stray_name_bytes", Picture(1), Concatenated({Name("ROBIN"), Bytes(5, 'x')}), false},
    {"on_a_full_disk", kTwo, kTwoNames, true},
    {"a_new_pair_on_a_full_disk", std::nullopt, std::nullopt, true},
};

class KilledAppendTest : public AppendPicturesTest,
                         public testing::WithParamInterface<KillCase> {
protected:
    void Fresh() {
        for (const std::string& name : dir_.List()) std::filesystem::remove(dir_.File(name));
        ClearFileFaults();
        WriteTarget(GetParam().data, GetParam().names);
    }
    void FailNamesWrite() {
        if (GetParam().namesNoRoom) InjectFileFault(FileOp::Write, 4, FaultKind::NoRoom);
    }
    // The file as it stands, nothing when it is missing.
    static std::optional<Bytes> Held(const std::string& path) {
        if (!FileOnDisk(path)) return std::nullopt;
        return ReadFileBytes(path);
    }
};

// Killed at every file call (on a full disk too, where the kill lands in the cut-back) and
// then run again: the pair holds every picture once, each with its own name (twice only where
// the killed append had written everything), and nothing else stands beside it.
TEST_P(KilledAppendTest, TheRetryGivesEveryPictureOnce) {
    Fresh();
    ASSERT_EQ(Append().outcome, AppendOutcome::Appended);
    const Bytes onceData = ReadFileBytes(Data());
    const Bytes onceNames = ReadFileBytes(Names());
    ASSERT_EQ(Append().outcome, AppendOutcome::Appended);
    const Bytes twiceData = ReadFileBytes(Data());
    const Bytes twiceNames = ReadFileBytes(Names());
    Fresh();
    FailNamesWrite();
    Append();
    const int calls = FileCallCount();
    ASSERT_GT(calls, 3);
    for (int crashAt = 1; crashAt <= calls; ++crashAt) {
        SCOPED_TRACE("killed at file call " + std::to_string(crashAt) + " of " +
                     std::to_string(calls));
        Fresh();
        FailNamesWrite();
        InjectFileCrash(crashAt);
        Append();
        ClearFileFaults();
        const bool finished =
            ReadFileBytes(Data()) == onceData && ReadFileBytes(Names()) == onceNames;
        const bool recordStands = InterruptedAppendStands(Data().c_str(), nullptr, 0);
        // What a load finds once it has settled: the files exactly as before the append (a
        // file it made gone again) or as after it, and the settle says which.
        InterruptedAppend settled;
        const AppendSettle settle = SettleInterruptedAppend(Data().c_str(), Names().c_str(),
                                                            &settled);
        const bool asBefore = Held(Data()) == GetParam().data &&
                              Held(Names()) == GetParam().names;
        const bool asAfter = Held(Data()) == onceData && Held(Names()) == onceNames;
        EXPECT_EQ(settle != AppendSettle::None, recordStands);
        EXPECT_TRUE(settle == AppendSettle::None || settle == AppendSettle::Undone ||
                    settle == AppendSettle::Completed);
        EXPECT_TRUE(settle != AppendSettle::Undone || asBefore);
        EXPECT_TRUE(settle != AppendSettle::Completed || asAfter);
        EXPECT_TRUE(asBefore || asAfter);
        EXPECT_FALSE(InterruptedAppendStands(Data().c_str(), nullptr, 0));
        Fresh();
        FailNamesWrite();
        InjectFileCrash(crashAt);
        Append();
        ClearFileFaults();
        const AppendResult retry = Append();
        EXPECT_EQ(retry.outcome, AppendOutcome::Appended);
        EXPECT_EQ(retry.settle != AppendSettle::None, recordStands);
        EXPECT_TRUE(retry.settle != AppendSettle::Completed || finished);
        EXPECT_EQ(ReadFileBytes(Data()), finished ? twiceData : onceData);
        EXPECT_EQ(ReadFileBytes(Names()), finished ? twiceNames : onceNames);
        EXPECT_EQ(dir_.List(), (std::vector<std::string>{"BIRDS.DAT", "BIRDS.NAM"}));
    }
    RecordProperty("kill_points", calls);
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledAppendTest, testing::ValuesIn(kKills), ParamName());

struct SyncCase {
    const char* name;
    bool pairStands;
    int nth;  // the sync that fails: the record's prelude, its folder, the whole record, the
              // pictures, the names, then the new files' folder, once for each
};

const SyncCase kSyncs[] = {
    {"the_records_prelude", false, 1},
    {"the_records_folder", true, 2},
    {"the_whole_record", false, 3},
    {"the_names", true, 5},
    {"the_new_pictures_folder", false, 6},
    {"the_new_names_folder", false, 7},
};

class AppendSyncTest : public AppendPicturesTest, public testing::WithParamInterface<SyncCase> {};

// Success waits for every sync, the folders' included: one that fails fails the append, which
// leaves the pair as it was (a new pair gone again) and no record beside it.
TEST_P(AppendSyncTest, AFailedSyncFailsTheAppend) {
    const SyncCase& c = GetParam();
    if (c.pairStands) WriteTarget(kTwo, kTwoNames);
    InjectFileFault(FileOp::Sync, c.nth, FaultKind::Fail);
    const AppendResult result = Append();
    EXPECT_EQ(result.outcome, AppendOutcome::Failed);
    EXPECT_TRUE(result.dataCutBack && result.namesCutBack);
    EXPECT_NE(std::string(result.failure.text), "");
    ClearFileFaults();
    const std::vector<std::string> pair = {"BIRDS.DAT", "BIRDS.NAM"};
    EXPECT_EQ(dir_.List(), c.pairStands ? pair : std::vector<std::string>{});
    if (c.pairStands) {
        EXPECT_EQ(ReadFileBytes(Data()), kTwo);
        EXPECT_EQ(ReadFileBytes(Names()), kTwoNames);
    }
}

INSTANTIATE_TEST_SUITE_P(Syncs, AppendSyncTest, testing::ValuesIn(kSyncs), ParamName());

// A record whose append still runs is held locked: a settle leaves it and the pair alone
// until that append ends, then undoes what the record says was being appended.
TEST_F(AppendPicturesTest, ASettleTellsARunningAppendFromAKilledOne) {
    WriteTarget(Concatenated({kTwo, Picture(3)}), kTwoNames);
    AppendIntent intent;
    intent.dataBefore = static_cast<int32_t>(kTwo.size());
    intent.namesBefore = static_cast<int32_t>(kTwoNames.size());
    intent.dataAfter = intent.dataBefore + static_cast<int32_t>(kSmallPictureSize);
    intent.namesAfter = intent.namesBefore + static_cast<int32_t>(kNameRecordSize);
    intent.pictures = 1;
    DosIdentifyFile(Data().c_str(), &intent.dataFile);
    DosIdentifyFile(Names().c_str(), &intent.namesFile);
    char record[kPathCapacity];
    ASSERT_TRUE(BuildAppendIntentPath(Data().c_str(), record, sizeof record));
    EXPECT_EQ(std::string(record), dir_.File("BIRDS.AP$"));
    AppendFailure failure;
    DosStream* running = WriteAppendIntent(record, intent, failure);
    ASSERT_NE(running, nullptr);
    InterruptedAppend settled;
    EXPECT_EQ(SettleInterruptedAppend(Data().c_str(), Names().c_str(), &settled),
              AppendSettle::Busy);
    EXPECT_EQ(ReadFileBytes(Data()), Concatenated({kTwo, Picture(3)}));
    StreamClose(running);  // as a kill releases it
    EXPECT_EQ(SettleInterruptedAppend(Data().c_str(), Names().c_str(), &settled),
              AppendSettle::Undone);
    EXPECT_EQ(settled.pictures, 1u);
    EXPECT_EQ(ReadFileBytes(Data()), kTwo);
    EXPECT_EQ(ReadFileBytes(Names()), kTwoNames);
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"BIRDS.DAT", "BIRDS.NAM"}));
    char text[2 * kPathCapacity];
    DescribeAppendSettle(AppendSettle::Undone, settled, text, sizeof text);
    EXPECT_EQ(std::string(text),
              "an interrupted append of 1 picture was undone: the library is as before it");
}

// The record stands beside the file the links lead to, in whatever letter case it was made,
// so that an append through either spelling finds it.
TEST_F(AppendPicturesTest, TheRecordOfALinkedPairStandsBesideItsRealFiles) {
    dir_.MakeDirectory("REAL");
    WriteFileBytes(dir_.File("REAL/ANY.DAT"), Concatenated({kTwo, Picture(3)}));
    WriteFileBytes(dir_.File("REAL/ANY.NAM"), kTwoNames);
    std::filesystem::create_symlink(dir_.File("REAL/ANY.DAT"), Data());
    std::filesystem::create_symlink(dir_.File("REAL/ANY.NAM"), Names());
    AppendIntent intent;
    intent.dataBefore = static_cast<int32_t>(kTwo.size());
    intent.namesBefore = static_cast<int32_t>(kTwoNames.size());
    intent.dataAfter = intent.dataBefore + static_cast<int32_t>(kSmallPictureSize);
    intent.namesAfter = intent.namesBefore + static_cast<int32_t>(kNameRecordSize);
    DosIdentifyFile(Data().c_str(), &intent.dataFile);
    DosIdentifyFile(Names().c_str(), &intent.namesFile);
    AppendFailure failure;
    StreamClose(WriteAppendIntent(dir_.File("REAL/any.ap$").c_str(), intent, failure));
    char found[kPathCapacity];
    ASSERT_TRUE(InterruptedAppendStands(Data().c_str(), found, sizeof found));
    EXPECT_EQ(std::string(found), dir_.File("REAL/any.ap$"));
    const AppendResult result = Append();
    EXPECT_EQ(result.outcome, AppendOutcome::Appended);
    EXPECT_EQ(result.settle, AppendSettle::Undone);
    EXPECT_EQ(ReadFileBytes(Data()), Concatenated({kTwo, kNewPictures}));
    EXPECT_EQ(ReadFileBytes(Names()), Concatenated({kTwoNames, kNewNames}));
    EXPECT_EQ(dir_.List("REAL"), (std::vector<std::string>{"ANY.DAT", "ANY.NAM"}));
}

}  // namespace
