// Interrupted deletes decided from the files alone: every set of files a kill can leave in
// the middle of a delete is finished or undone with no picture lost and every picture under
// its own name; files no delete can have left are left alone; and the detector the
// command-line programs refuse such a library by.
#include "core/interrupted_delete.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/picture_records.h"
#include "platform/file_faults.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/unprivileged_child.h"

namespace {

const Bytes& Pictures() {
    static const Bytes pictures = DataFileBytes(OldPrintShop, ThreePatternedPictures());
    return pictures;
}
const Bytes& Names() {
    static const Bytes names = NamesFileBytes({"CAT", "DOG", "OWL"});
    return names;
}
// The pair once DOG, the second picture, is deleted.
Bytes PicturesAfter() {
    const std::vector<Bytes> three = ThreePatternedPictures();
    return DataFileBytes(OldPrintShop, {three[0], three[2]});
}
Bytes NamesAfter() { return NamesFileBytes({"CAT", "OWL"}); }

using Content = std::optional<Bytes>;  // nothing: the file does not stand

struct RecoveryCase {
    const char* name;
    Content data, names, dataBackup, namesBackup;  // as the kill left them
    DeleteRecovery recovery;
    // Afterwards (no backup stands unless nothing was decided).
    bool after;  // the library as after the delete, else as before it
};

const RecoveryCase kCases[] = {
    {"data_moved_aside", {}, Names(), Pictures(), {}, DeleteRecovery::Undone, false},
    {"both_moved_aside", {}, {}, Pictures(), Names(), DeleteRecovery::Undone, false},
    {"new_data_file_empty", Bytes{}, {}, Pictures(), Names(), DeleteRecovery::Undone, false},
    {"new_pair_empty", Bytes{}, Bytes{}, Pictures(), Names(), DeleteRecovery::Undone, false},
    {"new_data_file_cut_inside_a_record", Truncated(PicturesAfter(), 700), Bytes{}, Pictures(),
     Names(), DeleteRecovery::Undone, false},
    {"last_name_missing", PicturesAfter(), Truncated(NamesAfter(), 16), Pictures(), Names(),
     DeleteRecovery::Undone, false},
    {"last_name_cut_short", PicturesAfter(), Truncated(NamesAfter(), 25), Pictures(), Names(),
     DeleteRecovery::Undone, false},
    {"last_picture_missing", Truncated(PicturesAfter(), 572), NamesAfter(), Pictures(), Names(),
     DeleteRecovery::Undone, false},
    {"new_pair_whole", PicturesAfter(), NamesAfter(), Pictures(), Names(),
     DeleteRecovery::Finished, true},
    {"names_backup_removed", PicturesAfter(), NamesAfter(), Pictures(), {},
     DeleteRecovery::Finished, true},
    // Without the same record each: OWL's picture went with DOG's name.
    {"pictures_and_names_out_of_step",
     DataFileBytes(OldPrintShop, {ThreePatternedPictures()[0], ThreePatternedPictures()[1]}),
     NamesAfter(), Pictures(), Names(), DeleteRecovery::Undone, false},
    // The order a delete that moves the names first would leave.
    {"only_names_moved_aside", Pictures(), {}, {}, Names(), DeleteRecovery::Undone, false},
    // A put-back whose new picture file could not be removed, after the names took their
    // name back: the pictures file is whole without DOG, but the names are all three.
    {"put_back_restored_the_names", PicturesAfter(), Names(), Pictures(), {},
     DeleteRecovery::Undone, false},
    {"put_back_restored_the_pictures", Pictures(), NamesAfter(), {}, Names(),
     DeleteRecovery::Undone, false},
    // A finish whose data backup went after its names backup could not.
    {"data_backup_removed", PicturesAfter(), NamesAfter(), {}, Names(),
     DeleteRecovery::Finished, true},
};

class RecoveryTest : public testing::TestWithParam<RecoveryCase> {
protected:
    void SetUp() override { ClearFileFaults(); }
    void TearDown() override { ClearFileFaults(); }

    void Put(const char* name, const Content& content) {
        if (content) WriteFileBytes(directory_.File(name), *content);
    }
    void PutAll(const RecoveryCase& c) {
        Put("ANIMALS.DAT", c.data);
        Put("ANIMALS.NAM", c.names);
        Put("ANIMALS.DA$", c.dataBackup);
        Put("ANIMALS.NA$", c.namesBackup);
    }

    TempDirectory directory_;
};

TEST_P(RecoveryTest, FinishesOrUndoesWithEveryPictureUnderItsName) {
    const RecoveryCase& c = GetParam();
    PutAll(c);
    char found[kPathCapacity] = {};
    EXPECT_TRUE(InterruptedDeleteStands(directory_.File("ANIMALS.DAT").c_str(), found,
                                        sizeof found));
    EXPECT_EQ(found, directory_.File(c.dataBackup ? "ANIMALS.DA$" : "ANIMALS.NA$"));

    InterruptedDelete files;
    EXPECT_EQ(RecoverInterruptedDelete(directory_.File("ANIMALS.DAT").c_str(), &files),
              c.recovery);
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
    EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.DAT")),
              c.after ? PicturesAfter() : Pictures());
    EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.NAM")), c.after ? NamesAfter() : Names());
    EXPECT_EQ(files.data, directory_.File("ANIMALS.DAT"));
    EXPECT_EQ(files.dataBackup, directory_.File("ANIMALS.DA$"));
    EXPECT_FALSE(InterruptedDeleteStands(directory_.File("ANIMALS.DAT").c_str(), nullptr, 0));
}

// A kill during the recovery itself: the files it leaves are settled the same way by the
// next recovery.
TEST_P(RecoveryTest, AKillDuringTheRecoveryIsSettledByTheNext) {
    const RecoveryCase& c = GetParam();
    PutAll(c);
    InterruptedDelete files;
    ClearFileFaults();
    RecoverInterruptedDelete(directory_.File("ANIMALS.DAT").c_str(), &files);
    const int calls = FileCallCount();
    for (int nth = 1; nth <= calls; ++nth) {
        SCOPED_TRACE("killed at call " + std::to_string(nth));
        for (const std::string& name : directory_.List()) {
            std::remove(directory_.File(name).c_str());
        }
        PutAll(c);
        ClearFileFaults();
        InjectFileCrash(nth);
        RecoverInterruptedDelete(directory_.File("ANIMALS.DAT").c_str(), &files);
        ClearFileFaults();
        const DeleteRecovery next =
            RecoverInterruptedDelete(directory_.File("ANIMALS.DAT").c_str(), &files);
        EXPECT_NE(next, DeleteRecovery::Undecided);
        EXPECT_NE(next, DeleteRecovery::Failed);
        EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.DAT")),
                  c.after ? PicturesAfter() : Pictures());
        EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.NAM")), c.after ? NamesAfter() : Names());
        EXPECT_EQ(directory_.List().size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(KillPoints, RecoveryTest, testing::ValuesIn(kCases), ParamName());

class InterruptedDeleteTest : public testing::Test {
protected:
    void SetUp() override { ClearFileFaults(); }
    void TearDown() override { ClearFileFaults(); }

    std::string File(const char* name) const { return directory_.File(name); }
    DeleteRecovery Recover(const std::string& chosen) {
        return RecoverInterruptedDelete(chosen.c_str(), &files_);
    }

    TempDirectory directory_;
    InterruptedDelete files_;
};

// CAT, DOG and OWL where DOG shares all but the first byte with another picture, EMU, or all
// but the last with YAK: a new picture file that only looks like the backup without a record
// once the shared bytes are taken for whole records.
Bytes WithByte(Bytes picture, size_t at, uint8_t value) {
    picture[at] = value;
    return picture;
}
Bytes Emu() {
    const Bytes dog = ThreePatternedPictures()[1];
    return WithByte(dog, 0, static_cast<uint8_t>(~(dog[0] ^ ThreePatternedPictures()[0][0])));
}
Bytes Yak() {
    const Bytes dog = ThreePatternedPictures()[1];
    const uint8_t last = ThreePatternedPictures()[2][kSmallPictureSize - 1];
    return WithByte(dog, kSmallPictureSize - 1, static_cast<uint8_t>(~(dog.back() ^ last)));
}

// Files that no delete of this library leaves: a stranger under the backup name, a new file
// holding a picture the backups do not, the names gone with no backup. Nothing changes, and
// what stands is reported; beside the library's two files they are strays, else nothing is
// decided.
TEST_F(InterruptedDeleteTest, FilesNoDeleteLeavesAreLeftAlone) {
    struct Case {
        const char* what;
        Content data, names, dataBackup, namesBackup;
        DeleteRecovery recovery;
    };
    const std::vector<Bytes> three = ThreePatternedPictures();
    const Case cases[] = {
        {"a stranger under the backup name", Pictures(), Names(), Bytes{'x', 'y'}, {},
         DeleteRecovery::Stray},
        {"a stranger under the names backup name", Pictures(), Names(), {}, Bytes{'x', 'y'},
         DeleteRecovery::Stray},
        {"a new picture found nowhere else", PatternedSmallPicture(9), NamesFileBytes({"EMU"}),
         Pictures(), Names(), DeleteRecovery::Stray},
        {"a names file found nowhere else", {}, NamesFileBytes({"EMU"}), Pictures(), Names(),
         DeleteRecovery::Undecided},
        {"the names gone", PicturesAfter(), {}, Pictures(), {}, DeleteRecovery::Undecided},
        // EMU's last 571 bytes are DOG's and OWL follows: CAT looks removed once the 571
        // bytes count as DOG's whole record.
        {"a picture sharing its last 571 bytes with the one after the removed one",
         DataFileBytes(OldPrintShop, {Emu(), three[2]}), NamesFileBytes({"DOG", "OWL"}),
         Pictures(), Names(), DeleteRecovery::Stray},
        // YAK's first 571 bytes are DOG's: OWL looks removed once they count as DOG's record.
        {"a picture sharing its first 571 bytes with the one it follows",
         DataFileBytes(OldPrintShop, {three[0], Yak()}), NamesFileBytes({"CAT", "DOG"}),
         Pictures(), Names(), DeleteRecovery::Stray},
        {"a picture sharing its last 571 bytes, the names backup removed",
         DataFileBytes(OldPrintShop, {Emu(), three[2]}), NamesFileBytes({"DOG", "OWL"}),
         Pictures(), {}, DeleteRecovery::Stray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : directory_.List()) std::remove(File(name.c_str()).c_str());
        const std::pair<const char*, const Content*> files[] = {{"ANIMALS.DAT", &c.data},
                                                              {"ANIMALS.NAM", &c.names},
                                                              {"ANIMALS.DA$", &c.dataBackup},
                                                              {"ANIMALS.NA$", &c.namesBackup}};
        for (const auto& [name, content] : files) {
            if (*content) WriteFileBytes(File(name), **content);
        }
        InterruptedDelete classified;
        EXPECT_EQ(ClassifyDeleteBackups(File("ANIMALS.DAT").c_str(), &classified),
                  c.recovery == DeleteRecovery::Stray ? DeleteBackups::Stray
                                                      : DeleteBackups::Interrupted);
        EXPECT_EQ(Recover(File("ANIMALS.DAT")), c.recovery);
        for (const auto& [name, content] : files) {
            EXPECT_EQ(ReadFileBytes(File(name)), content->value_or(Bytes{})) << name;
            EXPECT_EQ(FileOnDisk(File(name)), content->has_value()) << name;
        }
        EXPECT_EQ(files_.after.data, c.data.has_value());
        EXPECT_EQ(files_.after.dataBackup, c.dataBackup.has_value());
        EXPECT_EQ(files_.after.namesBackup, c.namesBackup.has_value());
    }
}

// What stands beside a library, told without changing it: nothing, the remains of a delete,
// a stray, or a delete another program is running (the backups' lock not had).
TEST_F(InterruptedDeleteTest, WhatStandsBesideALibraryIsToldWithoutAChange) {
    struct Case {
        const char* what;
        Content dataBackup, namesBackup;
        bool locked;
        DeleteBackups backups;
        const char* named;  // the backups that stand, as a message names them
    };
    const Case cases[] = {
        {"no backup", {}, {}, false, DeleteBackups::None, ""},
        {"both moved aside", Pictures(), Names(), false, DeleteBackups::Interrupted,
         "ANIMALS.DA$ and @/ANIMALS.NA$"},
        {"a stranger", {}, Bytes{'x'}, false, DeleteBackups::Stray, "ANIMALS.NA$"},
        {"a delete running", Pictures(), Names(), true, DeleteBackups::Running,
         "ANIMALS.DA$ and @/ANIMALS.NA$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : directory_.List()) std::remove(File(name.c_str()).c_str());
        WriteFileBytes(File("ANIMALS.DAT"), Pictures());
        WriteFileBytes(File("ANIMALS.NAM"), Names());
        if (c.dataBackup) WriteFileBytes(File("ANIMALS.DA$"), *c.dataBackup);
        if (c.namesBackup) WriteFileBytes(File("ANIMALS.NA$"), *c.namesBackup);
        ClearFileFaults();
        if (c.locked) InjectFileFault(FileOp::Lock, 1, FaultKind::Fail);
        InterruptedDelete files;
        EXPECT_EQ(ClassifyDeleteBackups(File("ANIMALS.DAT").c_str(), &files), c.backups);
        ClearFileFaults();
        if (c.backups != DeleteBackups::None) {
            char named[2 * kPathCapacity] = {};
            NameStandingBackups(files, named, sizeof named);
            std::string expected = directory_.path() + "/" + c.named;
            const size_t at = expected.find('@');
            if (at != std::string::npos) expected.replace(at, 1, directory_.path());
            EXPECT_EQ(named, expected);
        }
        EXPECT_EQ(ReadFileBytes(File("ANIMALS.DAT")), Pictures());
        EXPECT_EQ(ReadFileBytes(File("ANIMALS.NAM")), Names());
        EXPECT_EQ(directory_.List().size(), 2u + (c.dataBackup ? 1 : 0) + (c.namesBackup ? 1 : 0));
    }
}

// The library is found from any of its files, a backup chosen itself included, and the
// files keep the letter case they had; other formats have no deletes.
TEST_F(InterruptedDeleteTest, FoundFromAnyOfItsFilesInAnyLetterCase) {
    for (const char* chosen : {"animals.da$", "ANIMALS.NA$", "Animals.Dat", "animals"}) {
        SCOPED_TRACE(chosen);
        WriteFileBytes(File("animals.da$"), Pictures());
        WriteFileBytes(File("animals.na$"), Names());
        char found[kPathCapacity] = {};
        EXPECT_TRUE(InterruptedDeleteStands(File(chosen).c_str(), found, sizeof found));
        EXPECT_EQ(found, File("animals.da$"));
        EXPECT_EQ(Recover(File(chosen)), DeleteRecovery::Undone);
        EXPECT_EQ(directory_.List(), (std::vector<std::string>{"animals.dat", "animals.nam"}));
        EXPECT_EQ(ReadFileBytes(File("animals.dat")), Pictures());
        std::remove(File("animals.dat").c_str());
        std::remove(File("animals.nam").c_str());
    }
    WriteFileBytes(File("ANIMALS.DA$"), Pictures());
    for (const char* other : {"ANIMALS.POG", "ANIMALS.SDR", "ANIMALS.GPH"}) {
        EXPECT_FALSE(InterruptedDeleteStands(File(other).c_str(), nullptr, 0)) << other;
        EXPECT_EQ(Recover(File(other)), DeleteRecovery::None) << other;
    }
    EXPECT_EQ(Recover(File("OTHER.DAT")), DeleteRecovery::None);
    char small[8] = {};
    EXPECT_TRUE(InterruptedDeleteStands(File("ANIMALS.DAT").c_str(), small, sizeof small));
    EXPECT_EQ(std::string(small), File("ANIMALS.DA$").substr(0, 7));  // cut, never overrun
}

// Pictures the names file does not count and a partial name record are carried by the
// delete; a pair that carries them is whole.
TEST_F(InterruptedDeleteTest, TheRestBeyondTheNamedRecordsCounts) {
    const Bytes pictures = DataFileBytes(OldPrintShop, {PatternedSmallPicture(1),
                                                        PatternedSmallPicture(2),
                                                        PatternedSmallPicture(3)});
    const Bytes names = Concatenated({NamesFileBytes({"CAT", "DOG"}), Bytes{'x', 'y'}});
    const Bytes picturesAfter =
        DataFileBytes(OldPrintShop, {PatternedSmallPicture(2), PatternedSmallPicture(3)});
    const Bytes namesAfter = Concatenated({NamesFileBytes({"DOG"}), Bytes{'x', 'y'}});
    WriteFileBytes(File("ANIMALS.DA$"), pictures);
    WriteFileBytes(File("ANIMALS.NA$"), names);
    WriteFileBytes(File("ANIMALS.DAT"), picturesAfter);
    WriteFileBytes(File("ANIMALS.NAM"), namesAfter);
    EXPECT_EQ(Recover(File("ANIMALS.DAT")), DeleteRecovery::Finished);
    EXPECT_EQ(ReadFileBytes(File("ANIMALS.DAT")), picturesAfter);
    EXPECT_EQ(ReadFileBytes(File("ANIMALS.NAM")), namesAfter);
    EXPECT_EQ(directory_.List().size(), 2u);
}

TEST_F(InterruptedDeleteTest, AFileThatCannotBeChangedIsReported) {
    WriteFileBytes(File("ANIMALS.DA$"), Pictures());
    WriteFileBytes(File("ANIMALS.NA$"), Names());
    InjectFileFault(FileOp::Rename, 2, FaultKind::Fail);  // the data backup's
    EXPECT_EQ(Recover(File("ANIMALS.DAT")), DeleteRecovery::Failed);
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DA$", "ANIMALS.NAM"}));
    EXPECT_TRUE(files_.after.dataBackup);
    EXPECT_TRUE(files_.after.names);
    EXPECT_FALSE(files_.after.data);
    EXPECT_EQ(files_.names, File("ANIMALS.NAM"));
    ClearFileFaults();
    EXPECT_EQ(Recover(File("ANIMALS.DAT")), DeleteRecovery::Undone);
    EXPECT_EQ(ReadFileBytes(File("ANIMALS.DAT")), Pictures());
}

// A library reached through links is deleted beside the files the links lead to, so its
// backups are found there, even while the link to the moved-aside file leads nowhere.
TEST_F(InterruptedDeleteTest, BackupsStandBesideTheFilesLinksLeadTo) {
    directory_.MakeDirectory("shelf");
    WriteFileBytes(File("shelf/BIRDS.DA$"), Pictures());
    WriteFileBytes(File("shelf/BIRDS.NAM"), Names());
    std::filesystem::create_symlink("shelf/BIRDS.DAT", File("ANIMALS.DAT"));
    std::filesystem::create_symlink("shelf/BIRDS.NAM", File("ANIMALS.NAM"));
    char found[kPathCapacity] = {};
    EXPECT_TRUE(InterruptedDeleteStands(File("ANIMALS.DAT").c_str(), found, sizeof found));
    EXPECT_EQ(std::filesystem::weakly_canonical(found),
              std::filesystem::weakly_canonical(File("shelf/BIRDS.DA$")));
    EXPECT_EQ(Recover(File("ANIMALS.NAM")), DeleteRecovery::Undone);
    EXPECT_EQ(directory_.List("shelf"), (std::vector<std::string>{"BIRDS.DAT", "BIRDS.NAM"}));
    EXPECT_TRUE(std::filesystem::is_symlink(File("ANIMALS.DAT")));
    EXPECT_EQ(ReadFileBytes(File("ANIMALS.DAT")), Pictures());

    // Both files moved aside: both links lead nowhere, and still tell where.
    ASSERT_EQ(std::rename(File("shelf/BIRDS.DAT").c_str(), File("shelf/BIRDS.DA$").c_str()), 0);
    ASSERT_EQ(std::rename(File("shelf/BIRDS.NAM").c_str(), File("shelf/BIRDS.NA$").c_str()), 0);
    EXPECT_TRUE(InterruptedDeleteStands(File("ANIMALS.DAT").c_str(), nullptr, 0));
    EXPECT_EQ(Recover(File("ANIMALS.DAT")), DeleteRecovery::Undone);
    EXPECT_EQ(ReadFileBytes(File("ANIMALS.DAT")), Pictures());
    EXPECT_EQ(ReadFileBytes(File("ANIMALS.NAM")), Names());
    EXPECT_TRUE(std::filesystem::is_symlink(File("ANIMALS.NAM")));
}

// A delete still running elsewhere holds its files locked: they are left to it.
TEST_F(InterruptedDeleteTest, FilesAnotherProgramHoldsAreLeftToIt) {
    WriteFileBytes(File("ANIMALS.DA$"), Pictures());
    WriteFileBytes(File("ANIMALS.NAM"), Names());
    InjectFileFault(FileOp::Lock, 2, FaultKind::Fail);  // the data backup's
    EXPECT_EQ(Recover(File("ANIMALS.DAT")), DeleteRecovery::Busy);
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DA$", "ANIMALS.NAM"}));
    ClearFileFaults();
    EXPECT_EQ(Recover(File("ANIMALS.DAT")), DeleteRecovery::Undone);
}

// A user who may not change the files or their folder gets them left as they are. Run as an
// ordinary user, since the superuser may change any file.
TEST_F(InterruptedDeleteTest, FilesThisUserMayNotChangeAreLeftAlone) {
    directory_.MakeDirectory("shelf");
    const std::string shelf = File("shelf");
    ASSERT_EQ(chmod(directory_.path().c_str(), 0755), 0);
    struct Case {
        const char* what;
        mode_t folder;
        mode_t backup;
    };
    for (const Case& c : {Case{"a read-only folder", 0555, 0644},
                          Case{"a read-only backup", 0755, 0444}}) {
        SCOPED_TRACE(c.what);
        chmod(shelf.c_str(), 0755);
        std::filesystem::remove_all(shelf);
        directory_.MakeDirectory("shelf");
        WriteFileBytes(shelf + "/ANIMALS.DA$", Pictures());
        WriteFileBytes(shelf + "/ANIMALS.NA$", Names());
        ASSERT_TRUE(GiveToUnprivilegedUser(shelf));
        ASSERT_EQ(chmod((shelf + "/ANIMALS.DA$").c_str(), c.backup), 0);
        ASSERT_EQ(chmod(shelf.c_str(), c.folder), 0);
        const std::string chosen = shelf + "/ANIMALS.DAT";
        EXPECT_TRUE(RunAsUnprivilegedUser([&] {
            InterruptedDelete files;
            return RecoverInterruptedDelete(chosen.c_str(), &files) ==
                   DeleteRecovery::Forbidden;
        }));
        chmod(shelf.c_str(), 0755);
        EXPECT_EQ(directory_.List("shelf"),
                  (std::vector<std::string>{"ANIMALS.DA$", "ANIMALS.NA$"}));
    }
}

TEST(BackupPathTest, TheLastCharacterBecomesADollarSign) {
    char backup[16] = "unchanged";
    EXPECT_TRUE(BuildBackupPath(backup, sizeof backup, "C:\\ART\\X.DAT"));
    EXPECT_STREQ(backup, "C:\\ART\\X.DA$");
    EXPECT_FALSE(BuildBackupPath(backup, sizeof backup, ""));
    EXPECT_FALSE(BuildBackupPath(backup, 12, "C:\\ART\\X.NAM"));  // no room for the terminator
    EXPECT_STREQ(backup, "C:\\ART\\X.DA$");
}

}  // namespace
