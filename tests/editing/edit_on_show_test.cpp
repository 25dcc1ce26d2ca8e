// An edit acts on the picture on the screen and on files the user may change, or not at
// all: files another program rewrote or replaced since loading refuse F8 and Del untouched,
// two processes deleting at once never both act on one picture, a read-only library refuses
// Del, F8 and F9, a private library stays private, and a linked library is edited where
// its files live.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editing/change_text.h"
#include "editing/delete_current_clip.h"
#include "editing/save_to_library.h"
#include "editing/text_entry_proc.h"
#include "library/picture_library.h"
#include "platform/file_faults.h"
#include "tests/editing/editing_fixture.h"
#include "tests/support/param_name.h"
#include "tests/support/unprivileged_child.h"

namespace {

using editing_test::EditingTest;
using editing_test::Records;
using editing_test::TableRecord;

namespace fs = std::filesystem;

const char* const kDeleted = "Picture Deleted";

class EditOnShowTest : public EditingTest {
protected:
    void Rename(const std::string& typed) {
        SimAnswerDialog({{SimDialogAction::Type, kTextEntryEditId, typed},
                         {SimDialogAction::Press, IDOK, ""}});
        ChangeText(window_);
        SimRunUntilIdle();
    }
    void Delete() {
        DeleteCurrentClip(window_);  // the question is answered Yes
        SimRunUntilIdle();
    }
    std::string LastMessage() const {
        const std::vector<std::string> texts = NewBoxTexts();
        return texts.empty() ? std::string() : texts.back();
    }
    // No backup or temporary file stands in the folder.
    void ExpectNoLeftovers(const std::string& folder) const {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find('$'), std::string::npos) << name;
        }
    }
};

// ---- Another writer ----------------------------------------------------------------------

// What another program does to ANIMALS (CAT, DOG, OWL) while picture 1, DOG, is on show.
struct WriterCase {
    const char* name;
    std::function<void(const SmallLibraryPaths&)> write;
    const char* changedFile;  // the extension of the file the message names
};

const Bytes kNewPicture = PatternedSmallPicture(40);

std::vector<Bytes> Animals() { return ThreePatternedPictures(); }

// Written in place, so the files keep their identity and only their records tell.
void WriteInPlace(const SmallLibraryPaths& library, const std::vector<Bytes>& pictures,
                  const std::vector<std::string>& names) {
    WriteFileBytes(library.dataPath, DataFileBytes(OldPrintShop, pictures));
    WriteFileBytes(library.namesPath, NamesFileBytes(names));
}

const WriterCase kWriters[] = {
    {"picture_deleted_before_the_shown_one",
     [](const SmallLibraryPaths& library) {
         WriteInPlace(library, {Animals()[1], Animals()[2], kNewPicture}, {"DOG", "OWL", "YAK"});
     },
     ".DAT"},
    {"records_shifted_by_one_put_first",
     [](const SmallLibraryPaths& library) {
         WriteInPlace(library, {kNewPicture, Animals()[0], Animals()[1], Animals()[2]},
                      {"YAK", "CAT", "DOG", "OWL"});
     },
     ".DAT"},
    {"only_the_name_changed",
     [](const SmallLibraryPaths& library) {
         WriteInPlace(library, Animals(), {"CAT", "YAK", "OWL"});
     },
     ".NAM"},
    {"files_replaced_by_rename_with_the_same_records",
     [](const SmallLibraryPaths& library) {
         for (const std::string& path : {library.dataPath, library.namesPath}) {
             const std::string copy = path + ".new";
             fs::copy_file(path, copy);
             fs::rename(copy, path);
         }
     },
     ".DAT"},
};

struct EditCase {
    const char* name;
    bool rename;  // F8, else Del
};

class AnotherWriterTest
    : public EditOnShowTest,
      public testing::WithParamInterface<std::tuple<WriterCase, EditCase>> {};

TEST_P(AnotherWriterTest, RefusesTheEditAndChangesNothing) {
    const auto& [writer, edit] = GetParam();
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    LoadAt(library.dataPath, 1);
    const Bytes tableBefore = TableRecord(1);
    writer.write(library);
    const Bytes data = ReadFileBytes(library.dataPath);
    const Bytes names = ReadFileBytes(library.namesPath);

    if (edit.rename) {
        Rename("EMU");
    } else {
        Delete();
    }
    const std::string changed =
        library.dataPath.substr(0, library.dataPath.size() - 4) + writer.changedFile;
    EXPECT_EQ(LastMessage(), std::string("Unable to ") +
                                 (edit.rename ? "change the name" : "delete the picture") +
                                 ".\nThe library changed on disk after it was loaded: " + changed +
                                 " no longer holds the picture on show as it was read. Nothing "
                                 "was changed; load the library again.");
    EXPECT_EQ(ReadFileBytes(library.dataPath), data);
    EXPECT_EQ(ReadFileBytes(library.namesPath), names);
    EXPECT_EQ(TableRecord(1), tableBefore);
    EXPECT_EQ(gLibrary.loaded, 1);
    EXPECT_EQ(gLibrary.currentIndex, 1);
    ExpectNoLeftovers(directory_.path());
}

std::string WriterEditName(
    const testing::TestParamInfo<std::tuple<WriterCase, EditCase>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Writers, AnotherWriterTest,
                         testing::Combine(testing::ValuesIn(kWriters),
                                          testing::Values(EditCase{"f8", true},
                                                          EditCase{"del", false})),
                         WriterEditName);

// A library only appended to since loading still has the picture on show where it was.
TEST_F(EditOnShowTest, APictureAppendedByAnotherProgramDoesNotStopAnEdit) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    LoadAt(library.dataPath, 1);
    WriteInPlace(library, {Animals()[0], Animals()[1], Animals()[2], kNewPicture},
                 {"CAT", "DOG", "OWL", "YAK"});
    Delete();
    EXPECT_EQ(LastMessage(), kDeleted);
    EXPECT_EQ(ReadFileBytes(library.dataPath),
              DataFileBytes(OldPrintShop, {Animals()[0], Animals()[2], kNewPicture}));
    EXPECT_EQ(ReadFileBytes(library.namesPath), NamesFileBytes({"CAT", "OWL", "YAK"}));
}

// A lock not had within the wait refuses the edit, naming the file, and changes nothing:
// another open holding the names file for Del, a lock refused outright for F8.
TEST_F(EditOnShowTest, ALibraryAnotherProgramHoldsRefusesTheEdit) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    const Bytes data = ReadFileBytes(library.dataPath);
    const Bytes names = ReadFileBytes(library.namesPath);
    LoadAt(library.dataPath, 1);
    DosStream* other = StreamOpen(library.namesPath.c_str(), "rb");
    ASSERT_EQ(StreamLock(other, kDosLockShared), 0);
    const std::string busy = ".\nAnother program is changing " + library.namesPath +
                             ". Nothing was changed; try again when it ends.";
    Delete();
    EXPECT_EQ(LastMessage(), "Unable to delete the picture" + busy);
    StreamClose(other);
    InjectFileFault(FileOp::Lock, 2, FaultKind::Fail);
    Rename("EMU");
    EXPECT_EQ(LastMessage(), "Unable to change the name" + busy);
    EXPECT_EQ(ReadFileBytes(library.dataPath), data);
    EXPECT_EQ(ReadFileBytes(library.namesPath), names);
    EXPECT_EQ(TableRecord(1), NameRecord("DOG", 0));
    ExpectNoLeftovers(directory_.path());
}

// Two processes showing pictures 1 and 2 of one library press Del at once: one deletes its
// picture, the other finds the library changed (or held) and deletes nothing.
TEST_F(EditOnShowTest, TwoProcessesDeletingAtOnceNeverBothAct) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
        LoadAt(library.dataPath, 1);
        int go[2];
        int answer[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(answer), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(go[1]);
            ShowNextPicture();  // picture 2, OWL
            char start = 0;
            const bool started = read(go[0], &start, 1) == 1;
            Delete();
            const char deleted = started && LastMessage() == kDeleted ? 'y' : 'n';
            _exit(write(answer[1], &deleted, 1) == 1 ? 0 : 1);
        }
        close(go[0]);
        ASSERT_EQ(write(go[1], "g", 1), 1);
        Delete();
        const bool parentDeleted = LastMessage() == kDeleted;
        char childAnswer = 0;
        ASSERT_EQ(read(answer[0], &childAnswer, 1), 1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool childDeleted = childAnswer == 'y';
        for (int fd : {go[1], answer[0], answer[1]}) close(fd);

        ASSERT_NE(parentDeleted, childDeleted) << LastMessage();
        if (!parentDeleted) {
            EXPECT_EQ(LastMessage().rfind("Unable to delete the picture.\n", 0), 0u)
                << LastMessage();
        }
        const size_t gone = parentDeleted ? 1 : 2;
        std::vector<size_t> kept;
        for (size_t i = 0; i < 3; ++i) {
            if (i != gone) kept.push_back(i);
        }
        const Bytes data = DataFileBytes(OldPrintShop, Animals());
        EXPECT_EQ(ReadFileBytes(library.dataPath), Records(data, kSmallPictureSize, kept));
        EXPECT_EQ(ReadFileBytes(library.namesPath),
                  Records(NamesFileBytes({"CAT", "DOG", "OWL"}), kNameRecordSize, kept));
        ExpectNoLeftovers(directory_.path());
        CloseLibrary();
        ForgetBoxes();
    }
}

// ---- Files under a delete's backup names -------------------------------------------------

// Files beside the library on show under a delete's backup names: strays, which no delete of
// it left, refuse F8 and Del naming them and stay; F8 beside another program's delete, cut
// short or still running, says so and leaves it to a load. Nothing changes.
struct BackupsCase {
    const char* name;
    bool dataBackup, namesBackup;
    bool stray;    // else the library's own files moved aside by another program's delete
    bool running;  // that delete holds them
    bool rename;   // F8, else Del
    const char* reason;  // @ for the folder
};

const BackupsCase kBackupsCases[] = {
    {"stray_data_backup_f8", true, false, true, false, true,
     "@/ANIMALS.DA$ stands beside the library under a delete's backup name but is no backup "
     "of it. Nothing was changed; move it elsewhere to edit the library."},
    {"stray_pair_f8", true, true, true, false, true,
     "@/ANIMALS.DA$ and @/ANIMALS.NA$ stand beside the library under a delete's backup names "
     "but are no backups of it. Nothing was changed; move them elsewhere to edit the library."},
    {"stray_pair_del", true, true, true, false, false,
     "@/ANIMALS.DA$ and @/ANIMALS.NA$ stand beside the library under a delete's backup names "
     "but are no backups of it. Nothing was changed; move them elsewhere to edit the library."},
    {"interrupted_f8", true, true, false, false, true,
     "An interrupted delete left @/ANIMALS.DA$ and @/ANIMALS.NA$ beside the library. Nothing "
     "was changed; load the library again to finish or undo that delete."},
    {"running_f8", true, true, false, true, true,
     "Another program is changing this library; try again when it ends."},
};

class BackupsBesideTest : public EditOnShowTest,
                          public testing::WithParamInterface<BackupsCase> {
protected:
    void TearDown() override {
        ClearFileFaults();
        EditOnShowTest::TearDown();
    }
};

TEST_P(BackupsBesideTest, RefusesTheEditNamingThem) {
    const BackupsCase& c = GetParam();
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    LoadAt(library.dataPath, 1);
    const Bytes data = ReadFileBytes(library.dataPath);
    const Bytes names = ReadFileBytes(library.namesPath);
    struct Backup {
        bool stands;
        std::string path;
        Bytes moved;  // what the library's file moved aside holds
    };
    const Backup backups[] = {{c.dataBackup, directory_.File("ANIMALS.DA$"), data},
                              {c.namesBackup, directory_.File("ANIMALS.NA$"), names}};
    for (const Backup& backup : backups) {
        if (backup.stands) WriteFileBytes(backup.path, c.stray ? Bytes{'x', 'y'} : backup.moved);
    }
    if (!c.stray) {
        fs::remove(library.dataPath);
        fs::remove(library.namesPath);
    }
    if (c.running) InjectFileFault(FileOp::Lock, 1, FaultKind::Fail);
    if (c.rename) {
        Rename("EMU");
    } else {
        Delete();
    }
    ClearFileFaults();
    std::string reason = c.reason;
    for (size_t at = reason.find('@'); at != std::string::npos; at = reason.find('@', at)) {
        reason.replace(at, 1, directory_.path());
        at += directory_.path().size();
    }
    EXPECT_EQ(NewBoxTexts(), std::vector<std::string>{
                                 std::string("Unable to ") +
                                 (c.rename ? "change the name" : "delete the picture") + ".\n" +
                                 reason});
    if (c.stray) {
        EXPECT_EQ(ReadFileBytes(library.dataPath), data);
        EXPECT_EQ(ReadFileBytes(library.namesPath), names);
    }
    for (const Backup& backup : backups) {
        EXPECT_EQ(FileOnDisk(backup.path), backup.stands) << backup.path;
    }
    EXPECT_EQ(TableRecord(1), NameRecord("DOG", 0));
    EXPECT_EQ(gLibrary.loaded, 1);
    EXPECT_EQ(gLibrary.currentIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(Found, BackupsBesideTest, testing::ValuesIn(kBackupsCases),
                         ParamName());

// ---- Rights, modes and links --------------------------------------------------------------

class EditRightsTest : public EditOnShowTest {
protected:
    // BIRDS (ROBIN, WREN, KITE) in a folder of its own that the unprivileged user owns.
    SmallLibraryPaths MakeShelf(mode_t files) {
        dir_ = directory_.File("SHELF");
        fs::create_directory(dir_);
        const SmallLibraryPaths library = WriteSmallLibrary(
            dir_, "BIRDS", OldPrintShop, Animals(), {"ROBIN", "WREN", "KITE"});
        data_ = ReadFileBytes(library.dataPath);
        names_ = ReadFileBytes(library.namesPath);
        EXPECT_EQ(chmod(directory_.path().c_str(), 0755), 0);
        EXPECT_TRUE(GiveToUnprivilegedUser(dir_));
        for (const std::string& path : {library.dataPath, library.namesPath}) {
            EXPECT_EQ(chmod(path.c_str(), files), 0);
        }
        return library;
    }
    static mode_t Mode(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // Runs the edit as the unprivileged user; true when its last message was expected.
    bool RunUnprivileged(const std::function<void()>& edit, const std::string& expected) {
        return RunAsUnprivilegedUser([&] {
            edit();
            if (LastMessage() == expected) return true;
            std::fprintf(stderr, "message: %s\n", LastMessage().c_str());
            return false;
        });
    }

    std::string dir_;
    Bytes data_;
    Bytes names_;
};

TEST_F(EditRightsTest, AReadOnlyLibraryRefusesEveryEditUntouched) {
    const SmallLibraryPaths library = MakeShelf(0444);
    LoadAt(library.dataPath, 1);
    const auto refusal = [](const std::string& path) {
        return "You may not write to " + path + ", so the library was left as it was.";
    };
    EXPECT_TRUE(RunUnprivileged([&] { Delete(); },
                                "Unable to delete the picture.\n" + refusal(library.dataPath)));
    // A rename writes the names file alone, so that is the file it names.
    EXPECT_TRUE(RunUnprivileged([&] { Rename("EMU"); },
                                "Unable to change the name.\n" + refusal(library.namesPath)));
    EXPECT_EQ(ReadFileBytes(library.dataPath), data_);
    EXPECT_EQ(ReadFileBytes(library.namesPath), names_);

    // Saving the picture on show of another library into the read-only one.
    const SmallLibraryPaths source = WriteAnimalsLibrary(directory_.path());
    LoadAt(source.dataPath, 1);
    EXPECT_TRUE(RunUnprivileged(
        [&] {
            SimAnswerOpenFile(library.dataPath);
            SaveToLibrary(window_);
            SimRunUntilIdle();
        },
        "Unable to save to " + library.dataPath + ".\nYou may not write to this file."));
    EXPECT_EQ(ReadFileBytes(library.dataPath), data_);
    EXPECT_EQ(ReadFileBytes(library.namesPath), names_);
    ExpectNoLeftovers(dir_);
}

TEST_F(EditRightsTest, AReadOnlyFolderRefusesDeleteButNotARename) {
    const SmallLibraryPaths library = MakeShelf(0644);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    LoadAt(library.dataPath, 1);
    EXPECT_TRUE(RunUnprivileged([&] { Delete(); },
                                "Unable to delete the picture.\nYou may not create, rename or "
                                "remove files in the folder of " +
                                    library.dataPath + ", so the library was left as it was."));
    EXPECT_EQ(ReadFileBytes(library.dataPath), data_);
    // A new name is written in place, which the folder does not govern.
    EXPECT_TRUE(RunUnprivileged([&] { Rename("EMU"); }, ""));
    EXPECT_EQ(Records(ReadFileBytes(library.namesPath), kNameRecordSize, {1}),
              NameRecord("EMU", 0));
    chmod(dir_.c_str(), 0755);
}

// A rename writes the names file alone: a read-only picture file does not stop it.
TEST_F(EditRightsTest, ARenameNeedsOnlyTheNamesFileWritable) {
    const SmallLibraryPaths library = MakeShelf(0644);
    ASSERT_EQ(chmod(library.dataPath.c_str(), 0444), 0);
    LoadAt(library.dataPath, 1);
    EXPECT_TRUE(RunUnprivileged([&] { Rename("EMU"); }, ""));
    EXPECT_EQ(Records(ReadFileBytes(library.namesPath), kNameRecordSize, {1}),
              NameRecord("EMU", 0));
    EXPECT_EQ(ReadFileBytes(library.dataPath), data_);
}

TEST_F(EditRightsTest, APrivateLibraryStaysPrivateAfterADelete) {
    const SmallLibraryPaths library = MakeShelf(0600);
    LoadAt(library.dataPath, 1);
    EXPECT_TRUE(RunUnprivileged([&] { Delete(); }, kDeleted));
    EXPECT_EQ(Mode(library.dataPath), 0600u);
    EXPECT_EQ(Mode(library.namesPath), 0600u);
    EXPECT_EQ(ReadFileBytes(library.dataPath), Records(data_, kSmallPictureSize, {0, 2}));
    EXPECT_EQ(ReadFileBytes(library.namesPath), Records(names_, kNameRecordSize, {0, 2}));
}

// The library reached through links in another folder: the delete rewrites the real files
// beside themselves, and the links still lead there.
TEST_F(EditOnShowTest, ALinkedLibraryIsEditedWhereItLives) {
    fs::create_directory(directory_.File("REAL"));
    const SmallLibraryPaths real = WriteSmallLibrary(directory_.File("REAL"), "ZOO", OldPrintShop,
                                                     Animals(), {"CAT", "DOG", "OWL"});
    const Bytes data = ReadFileBytes(real.dataPath);
    const Bytes names = ReadFileBytes(real.namesPath);
    fs::create_symlink(real.dataPath, directory_.File("LINKED.DAT"));
    fs::create_symlink(real.namesPath, directory_.File("LINKED.NAM"));
    LoadAt(directory_.File("LINKED.DAT"), 1);
    Delete();
    EXPECT_EQ(LastMessage(), kDeleted);
    for (const char* link : {"LINKED.DAT", "LINKED.NAM"}) {
        EXPECT_TRUE(fs::is_symlink(directory_.File(link))) << link;
    }
    EXPECT_EQ(ReadFileBytes(real.dataPath), Records(data, kSmallPictureSize, {0, 2}));
    EXPECT_EQ(ReadFileBytes(real.namesPath), Records(names, kNameRecordSize, {0, 2}));
    ExpectNoLeftovers(directory_.path());
    ExpectNoLeftovers(directory_.File("REAL"));
    EXPECT_EQ(gLibrary.loaded, 1);
    EXPECT_EQ(gLibrary.pictureCount, 2);
}

}  // namespace
