// Every file operation of each editing command made to fail, and every read and write made
// to fall short, one at a time: afterwards the library's pair is in step, no picture but
// the deleted one is lost (a picture not where it belongs is where the message says), no
// backup is left unnamed, the message tells what happened, and what the program shows
// matches the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/names_table.h"
#include "core/name_trimming.h"
#include "editing/change_text.h"
#include "editing/delete_current_clip.h"
#include "editing/save_to_library.h"
#include "editing/text_entry_proc.h"
#include "library/picture_library.h"
#include "platform/file_faults.h"
#include "tests/editing/editing_fixture.h"
#include "tests/support/app_session.h"
#include "tests/support/param_name.h"

namespace {

using editing_test::EditingTest;
using editing_test::RawPicture;
using editing_test::Records;
using editing_test::TableRecord;

const char* const kDeleted = "Picture Deleted";
const char* const kNotDeleted = "Unable to delete picture.\nAn error has occurred!";

struct OpName {
    FileOp op;
    const char* name;
};

const OpName kOps[] = {
    {FileOp::Open, "open"},     {FileOp::Read, "read"},         {FileOp::Write, "write"},
    {FileOp::Seek, "seek"},     {FileOp::Rename, "rename"},     {FileOp::Remove, "remove"},
    {FileOp::Flush, "flush"},   {FileOp::Sync, "sync"},         {FileOp::Close, "close"},
    {FileOp::Truncate, "truncate"}, {FileOp::Replace, "replace"},   {FileOp::Lock, "lock"},
    {FileOp::Mode, "mode"},
};

bool Moves(FileOp op) { return op == FileOp::Read || op == FileOp::Write; }

class FaultSweepTest : public EditingTest {
protected:
    // Runs the command once to count its operations, then once for each operation that
    // fails (and, for reads and writes, falls short), each time on fresh files.
    void Sweep(const std::function<void()>& prepare, const std::function<void()>& command,
               const std::function<void()>& check) {
        Fresh(prepare);
        command();
        std::vector<int> counts;
        for (const OpName& op : kOps) counts.push_back(FileOpCount(op.op));
        Check(check);
        int runs = 0;
        for (size_t k = 0; k < std::size(kOps); ++k) {
            for (const FaultKind kind : {FaultKind::Fail, FaultKind::Shorten}) {
                if (kind == FaultKind::Shorten && !Moves(kOps[k].op)) continue;
                for (int nth = 1; nth <= counts[k]; ++nth) {
                    SCOPED_TRACE(std::string(kOps[k].name) + " #" + std::to_string(nth) +
                                 (kind == FaultKind::Fail ? " fails" : " falls short"));
                    Fresh(prepare);
                    InjectFileFault(kOps[k].op, nth, kind);
                    command();
                    Check(check);
                    ++runs;
                }
            }
        }
        EXPECT_GT(runs, 0);
    }

    // The files written afresh and the library loaded, with no fault pending.
    void Fresh(const std::function<void()>& prepare) {
        ClearFileFaults();
        CloseLibrary();
        for (const std::string& name : directory_.List()) {
            std::filesystem::remove_all(directory_.File(name));
        }
        prepare();
        ClearFileFaults();
    }

    void Check(const std::function<void()>& check) {
        ClearFileFaults();
        check();
        ExpectShownAsOnDisk();
    }

    // A loaded library shows what its files hold: the next step reads the record its names
    // say it will, and the names table is the names file's.
    void ExpectShownAsOnDisk() {
        if (gLibrary.loaded != 1) {
            EXPECT_EQ(CoreWindowText(window_), kDefaultCaption);
            return;
        }
        EXPECT_EQ(CoreWindowText(window_).rfind("Now Clipping ", 0), 0u);
        const Bytes data = ReadFileBytes(gLibrary.dataPath);
        const Bytes names = ReadFileBytes(gLibrary.namesPath);
        EXPECT_EQ(gLibrary.pictureCount, names.size() / kNameRecordSize);
        for (uint16_t i = 0; i < gLibrary.pictureCount; ++i) {
            Bytes record = Records(names, kNameRecordSize, {i});
            TrimNameRecord(record.data());
            EXPECT_EQ(TableRecord(i), record) << "name " << i;
        }
        const uint16_t next = gLibrary.nextIndex < gLibrary.pictureCount ? gLibrary.nextIndex : 0;
        ShowNextPicture();
        EXPECT_EQ(RawPicture(), Records(data, kSmallPictureSize, {next}));
    }

    std::string LastMessage() const {
        const std::vector<std::string> texts = NewBoxTexts();
        return texts.empty() ? std::string() : texts.back();
    }
};

// ---- Save to Library -----------------------------------------------------------------------

class SaveSweepTest : public FaultSweepTest {
protected:
    void SweepSave(const std::vector<Bytes>& targetPictures,
                   const std::vector<std::string>& targetNames) {
        if (targetNames.empty()) {
            SweepSaveFiles(std::nullopt, std::nullopt, {}, {});
            return;
        }
        const Bytes data = DataFileBytes(OldPrintShop, targetPictures);
        const Bytes names = NamesFileBytes(targetNames);
        SweepSaveFiles(data, names, data, names);
    }

    // The target's files before the save (nothing: missing), and what they hold once evened,
    // before the new picture and its name.
    void SweepSaveFiles(const std::optional<Bytes>& dataBefore,
                        const std::optional<Bytes>& namesBefore, const Bytes& dataEvened,
                        const Bytes& namesEvened) {
        const std::string dataTarget = targets_.File("BIRDS.DAT");
        const std::string namesTarget = targets_.File("BIRDS.NAM");
        const auto prepare = [&] {
            for (const std::string& name : targets_.List()) {
                std::filesystem::remove(targets_.File(name));
            }
            if (dataBefore) WriteFileBytes(dataTarget, *dataBefore);
            if (namesBefore) WriteFileBytes(namesTarget, *namesBefore);
            LoadAt(WriteAnimalsLibrary(directory_.path()).dataPath, 1);
        };
        const auto command = [&] {
            SimAnswerOpenFile(dataTarget);
            SaveToLibrary(window_);
            SimRunUntilIdle();
        };
        const auto check = [&] {
            const std::string message = LastMessage();
            const std::string saved = "File " + dataTarget + " Successfully saved.";
            if (message.rfind(saved, 0) == 0) {
                EXPECT_EQ(ReadFileBytes(dataTarget),
                          Concatenated({dataEvened, PatternedSmallPicture(2)}));
                EXPECT_EQ(ReadFileBytes(namesTarget),
                          Concatenated({namesEvened, NameRecord("DOG", 0)}));
            } else {
                // A lock not had refuses, naming the file; any other failure is taken back.
                const std::string busy =
                    ".\nAnother program is changing this library; try again when it ends.";
                const bool failed =
                    message.rfind("Unable to save file " + dataTarget + ".", 0) == 0;
                EXPECT_TRUE(failed ||
                            message == "Unable to save to " + dataTarget + busy ||
                            message == "Unable to save to " + namesTarget + busy)
                    << message;
                EXPECT_EQ(ReadFileBytes(dataTarget), dataBefore.value_or(Bytes{}));
                EXPECT_EQ(ReadFileBytes(namesTarget), namesBefore.value_or(Bytes{}));
                // A file the failed save created is gone again. (A lock not had leaves the
                // file it could not lock, which may be another program's.)
                if (failed) {
                    EXPECT_EQ(std::filesystem::exists(dataTarget), dataBefore.has_value());
                    EXPECT_EQ(std::filesystem::exists(namesTarget), namesBefore.has_value());
                }
            }
            // The source is only read.
            EXPECT_EQ(gLibrary.loaded, 1);
            EXPECT_EQ(gLibrary.currentIndex, 1);
            EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.NAM")),
                      NamesFileBytes({"CAT", "DOG", "OWL"}));
        };
        Sweep(prepare, command, check);
    }

    TempDirectory targets_;
};

TEST_F(SaveSweepTest, AnExistingPairStaysInStep) {
    SweepSave({SmallPicture(7), SmallPicture(8)}, {"ROBIN", "WREN"});
}

TEST_F(SaveSweepTest, ANewPairStaysInStep) { SweepSave({}, {}); }

// Pairs a kill or another program left out of step: more pictures than names, more names
// than pictures, a partial last picture and stray bytes after the last name.
TEST_F(SaveSweepTest, AnOutOfStepPairIsEvenedOrLeftAsItWas) {
    const Bytes robin = NameRecord("ROBIN");
    const Bytes empty(kNameRecordSize, 0);
    const Bytes white = SmallPicture(0);
    const Bytes two = Concatenated({SmallPicture(7), SmallPicture(8)});
    {
        SCOPED_TRACE("more pictures");
        SweepSaveFiles(two, robin, two, Concatenated({robin, empty}));
    }
    {
        SCOPED_TRACE("more names");
        const Bytes names = NamesFileBytes({"ROBIN", "WREN"});
        SweepSaveFiles(SmallPicture(7), names, Concatenated({SmallPicture(7), white}), names);
    }
    {
        SCOPED_TRACE("partial picture, stray name bytes");
        const Bytes partial = Concatenated({SmallPicture(7), Bytes(9, 8)});
        SweepSaveFiles(partial, Concatenated({robin, robin, Bytes(3, 'x')}),
                       Concatenated({partial, Bytes(kSmallPictureSize - 9, 0)}),
                       Concatenated({robin, robin}));
    }
}

// ---- Change Text -------------------------------------------------------------------------

TEST_F(FaultSweepTest, ChangeText) {
    const Bytes names = NamesFileBytes({"CAT", "DOG", "OWL"});
    const Bytes typed = NameRecord("EMU", 0);
    std::string namesPath;
    const auto prepare = [&] {
        const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
        namesPath = library.namesPath;
        LoadAt(library.dataPath, 1);
    };
    const auto command = [&] {
        SimAnswerDialog({{SimDialogAction::Type, kTextEntryEditId, "EMU"},
                         {SimDialogAction::Press, IDOK, ""}});
        ChangeText(window_);
        SimRunUntilIdle();
    };
    const auto check = [&] {
        const Bytes file = ReadFileBytes(namesPath);
        ASSERT_EQ(file.size(), names.size());
        EXPECT_EQ(Records(file, kNameRecordSize, {0, 2}), Records(names, kNameRecordSize, {0, 2}));
        const Bytes record = Records(file, kNameRecordSize, {1});
        if (NewBoxes().empty()) {
            EXPECT_EQ(record, typed);
            EXPECT_EQ(TableRecord(1), typed);
        } else if (LastMessage().rfind("Unable to change the name.\n", 0) == 0) {
            // The files could not be held and checked: nothing was changed.
            EXPECT_EQ(record, Records(names, kNameRecordSize, {1}));
            EXPECT_EQ(TableRecord(1), NameRecord("DOG", 0));
        } else {
            EXPECT_EQ(LastMessage(), "Unable to save the new name in " + namesPath +
                                         ".\nThe picture shows the name the file holds.");
            // What reached the file is the old name, the new one, or the new one in part,
            // and the table holds it (the check after each run compares them).
            for (size_t i = 0; i < kNameRecordSize; ++i) {
                EXPECT_TRUE(record[i] == names[kNameRecordSize + i] || record[i] == typed[i]) << i;
            }
        }
    };
    Sweep(prepare, command, check);
}

// ---- Delete Current Clip -----------------------------------------------------------------

struct DeleteLibrary {
    const char* name;
    size_t pictures;
    size_t names;
    uint16_t deleted;
};

class DeleteSweepTest : public FaultSweepTest,
                        public testing::WithParamInterface<DeleteLibrary> {};

// The files are what they were, or what the delete makes of them; a backup the message names
// holds the file's old content, and no other backup is left.
TEST_P(DeleteSweepTest, NoPictureButTheDeletedOneIsLost) {
    const DeleteLibrary& library = GetParam();
    std::vector<Bytes> pictures;
    std::vector<size_t> kept;
    for (size_t i = 0; i < library.pictures; ++i) {
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i + 1)));
        if (i != library.deleted) kept.push_back(i);
    }
    const Bytes data = DataFileBytes(OldPrintShop, pictures);
    const Bytes names =
        Truncated(NamesFileBytes({"CAT", "DOG", "OWL", "EMU"}), library.names * kNameRecordSize);
    std::vector<size_t> keptNames;
    for (size_t i : kept) {
        if (i < library.names) keptNames.push_back(i);
    }
    const Bytes dataAfter = Records(data, kSmallPictureSize, kept);
    const Bytes namesAfter = Records(names, kNameRecordSize, keptNames);
    const bool onlyPicture = library.pictures == 1;

    const auto prepare = [&] {
        WriteSmallLibraryFiles(directory_.path(), "ANIMALS", OldPrintShop, data, names);
        LoadAt(directory_.File("ANIMALS.DAT"), library.deleted);
    };
    const auto command = [&] {
        DeleteCurrentClip(window_);
        SimRunUntilIdle();
    };
    const auto check = [&] {
        const std::string message = LastMessage();
        const bool deleted = message.rfind(kDeleted, 0) == 0;
        // Files that could not be held and checked refuse the delete before any change.
        const bool refused = message.rfind("Unable to delete the picture.\n", 0) == 0;
        if (!deleted) {
            EXPECT_TRUE(refused || message.rfind(kNotDeleted, 0) == 0) << message;
        }
        if (refused) {
            EXPECT_EQ(gLibrary.loaded, 1);
            EXPECT_EQ(gLibrary.currentIndex, library.deleted);
        }
        const auto named = [&message](const std::string& path) {
            return message.find(path) != std::string::npos;
        };
        for (const std::string& name : directory_.List()) {
            if (name.back() == '$') {
                EXPECT_TRUE(named(directory_.File(name))) << name;
            }
        }
        struct File {
            std::string path;
            std::string backup;
            const Bytes& before;
            const Bytes& after;
        };
        const File files[] = {
            {directory_.File("ANIMALS.DAT"), directory_.File("ANIMALS.DA$"), data, dataAfter},
            {directory_.File("ANIMALS.NAM"), directory_.File("ANIMALS.NA$"), names, namesAfter},
        };
        for (const File& file : files) {
            SCOPED_TRACE(file.path);
            if (named(file.backup)) {
                EXPECT_EQ(ReadFileBytes(file.backup), file.before);
            } else if (!deleted) {
                EXPECT_EQ(ReadFileBytes(file.path), file.before);
            } else if (onlyPicture) {
                EXPECT_TRUE(!FileOnDisk(file.path) || named(file.path));
            } else {
                EXPECT_EQ(ReadFileBytes(file.path), file.after);
            }
        }
        if (!deleted && onlyPicture) {
            EXPECT_EQ(gLibrary.loaded, 1);
        }
    };
    Sweep(prepare, command, check);
}

INSTANTIATE_TEST_SUITE_P(Libraries, DeleteSweepTest,
                         testing::Values(DeleteLibrary{"three_pictures", 3, 3, 1},
                                         DeleteLibrary{"more_pictures_than_names", 4, 2, 0},
                                         DeleteLibrary{"one_picture", 1, 1, 0}),
                         ParamName());

}  // namespace
