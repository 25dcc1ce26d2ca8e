// Save to Library on the simulated desktop: the bare picture and its name appended to the
// chosen base's .DAT/.NAM pair from every source format, the question for an existing names
// file, the refusals, and a names file that is already full.
#include "editing/save_to_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/names_table.h"
#include "core/interrupted_append.h"
#include "library/load_library_command.h"
#include "platform/file_faults.h"
#include "tests/editing/editing_fixture.h"
#include "tests/support/app_session.h"
#include "tests/support/param_name.h"

namespace {

using editing_test::EditingTest;

Bytes ZeroPaddedName(const std::string& text) { return NameRecord(text, 0); }

class SaveToLibraryTest : public EditingTest {
protected:
    // The user chooses chosen in the dialog (nothing: the dialog is cancelled, as every
    // unscripted one is) and the command runs.
    void SaveAs(std::optional<std::string> chosen) {
        if (chosen) SimAnswerOpenFile(std::move(chosen));
        EXPECT_EQ(SaveToLibrary(window_), 0);
        SimRunUntilIdle();
    }
    void LoadAnimalsAt(uint16_t index, LibraryFormat format = OldPrintShop) {
        LoadAt(WriteAnimalsLibrary(directory_.path(), format).dataPath, index);
    }
    void ExpectOneBox(const std::string& text, UINT flags) {
        const std::vector<SimMessageBox> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].flags, flags);
        EXPECT_EQ(boxes[0].owner, window_);
        EXPECT_EQ(boxes[0].caption, kDefaultCaption);
    }
    void ExpectSaved(const std::string& dataTarget) {
        ExpectOneBox("File " + dataTarget + " Successfully saved.", MB_OK | MB_ICONINFORMATION);
    }

    TempDirectory targets_;
};

// ---- What is written ---------------------------------------------------------------------

struct SourceCase {
    const char* name;
    LibraryFormat format;
};

class SaveFromEachFormatTest : public SaveToLibraryTest,
                               public testing::WithParamInterface<SourceCase> {};

// The source's blanks arrive as the zeros the names table holds; the .POG header and the
// .SHP framing are never written.
TEST_P(SaveFromEachFormatTest, AppendsTheBarePictureAndItsName) {
    LoadAnimalsAt(1, GetParam().format);
    const Bytes table(gLibrary.namesTable, gLibrary.namesTable + 3 * kNameRecordSize);
    SaveAs(targets_.File("NEW.DAT"));

    EXPECT_EQ(ReadFileBytes(targets_.File("NEW.DAT")), PatternedSmallPicture(2));
    EXPECT_EQ(ReadFileBytes(targets_.File("NEW.NAM")), ZeroPaddedName("DOG"));
    ExpectSaved(targets_.File("NEW.DAT"));

    const OpenFileRequest& dialog = SimOpenFileRequests().back();
    EXPECT_EQ(dialog.title, "Select/Enter Filename");
    EXPECT_EQ(dialog.filters, (std::vector<std::pair<std::string, std::string>>{
                                  {"DAT Files(*.DAT)", "*.DAT"}}));
    // The open library and the screen are left as they were.
    EXPECT_EQ(gLibrary.loaded, 1);
    EXPECT_EQ(gLibrary.currentIndex, 1);
    EXPECT_EQ(Bytes(gLibrary.namesTable, gLibrary.namesTable + table.size()), table);
    EXPECT_EQ(CountCalls(SimTakeCallLog(), "InvalidateRect"), 0u);
}

const SourceCase kSourceCases[] = {
    {"old_printshop", OldPrintShop},
    {"new_printshop", NewPrintShop},
    {"old_printmaster", OldPrintMaster},
};

INSTANTIATE_TEST_SUITE_P(Formats, SaveFromEachFormatTest, testing::ValuesIn(kSourceCases),
                         ParamName());

struct TargetCase {
    const char* name;
    const char* chosen;
    const char* base;  // the pair written: base.DAT and base.NAM
};

const TargetCase kTargetCases[] = {
    {"names_file", "X.NAM", "X"},
    {"other_extension", "X.TXT", "X"},
    {"data_file", "X.DAT", "X"},
    {"no_extension", "NEWLIB", "NEWLIB"},
    {"lower_case", "x.dat", "x"},
    {"dot_in_a_directory", "MY.ART/NEW.DAT", "MY.ART/NEW"},
    {"dot_in_a_directory_no_extension", "MY.ART/NEW", "MY.ART/NEW"},
};

class SaveTargetTest : public SaveToLibraryTest,
                       public testing::WithParamInterface<TargetCase> {};

TEST_P(SaveTargetTest, IsTheChosenBasesDatAndNamPair) {
    LoadAnimalsAt(0);
    targets_.MakeDirectory("MY.ART");
    SaveAs(targets_.File(GetParam().chosen));
    const std::string base = targets_.File(GetParam().base);
    EXPECT_EQ(ReadFileBytes(base + ".DAT"), PatternedSmallPicture(1));
    EXPECT_EQ(ReadFileBytes(base + ".NAM"), ZeroPaddedName("CAT"));
    ExpectSaved(base + ".DAT");
}

INSTANTIATE_TEST_SUITE_P(Choices, SaveTargetTest, testing::ValuesIn(kTargetCases), ParamName());

TEST_F(SaveToLibraryTest, AppendsToAnExistingPairAfterTheQuestion) {
    LoadAnimalsAt(2);
    const SmallLibraryPaths target =
        WriteSmallLibrary(targets_.path(), "BIRDS", OldPrintShop, {SmallPicture(7)}, {"ROBIN"});
    SaveAs(target.dataPath);

    ASSERT_EQ(NewBoxes().size(), 2u);
    EXPECT_EQ(NewBoxes()[0].text, "File Already Exists.\nAppend?");
    EXPECT_EQ(NewBoxes()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(NewBoxes()[0].owner, window_);
    EXPECT_EQ(NewBoxes()[1].text, "File " + target.dataPath + " Successfully saved.");
    EXPECT_EQ(ReadFileBytes(target.dataPath),
              Concatenated({SmallPicture(7), PatternedSmallPicture(3)}));
    EXPECT_EQ(ReadFileBytes(target.namesPath),
              Concatenated({NameRecord("ROBIN"), ZeroPaddedName("OWL")}));
}

TEST_F(SaveToLibraryTest, AnswerNoChangesNothing) {
    LoadAnimalsAt(0);
    const SmallLibraryPaths target =
        WriteSmallLibrary(targets_.path(), "BIRDS", OldPrintShop, {SmallPicture(7)}, {"ROBIN"});
    SimAnswerMessageBox(IDNO);
    SaveAs(target.dataPath);
    EXPECT_EQ(NewBoxTexts(), std::vector<std::string>{"File Already Exists.\nAppend?"});
    EXPECT_EQ(ReadFileBytes(target.dataPath), SmallPicture(7));
    EXPECT_EQ(ReadFileBytes(target.namesPath), NameRecord("ROBIN"));
}

// Only the names file is asked about: a picture file alone is appended to, its names file
// created, with an empty name for the picture that stood there unnamed.
TEST_F(SaveToLibraryTest, ADataFileAloneIsAppendedToWithoutAQuestion) {
    LoadAnimalsAt(1);
    WriteFileBytes(targets_.File("LONELY.DAT"), SmallPicture(9));
    SaveAs(targets_.File("LONELY.DAT"));
    ExpectOneBox("File " + targets_.File("LONELY.DAT") +
                     " Successfully saved.\nIts pictures and names were out of step. First:"
                     "\n1 picture without a name got an empty name.",
                 MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(ReadFileBytes(targets_.File("LONELY.DAT")),
              Concatenated({SmallPicture(9), PatternedSmallPicture(2)}));
    EXPECT_EQ(ReadFileBytes(targets_.File("LONELY.NAM")),
              Concatenated({Bytes(kNameRecordSize, 0), ZeroPaddedName("DOG")}));
}

TEST_F(SaveToLibraryTest, SavingTwiceAddsTwoRecords) {
    LoadAnimalsAt(0);
    SaveAs(targets_.File("NEW.DAT"));
    SaveAs(targets_.File("NEW.DAT"));
    EXPECT_EQ(ReadFileBytes(targets_.File("NEW.DAT")),
              Concatenated({PatternedSmallPicture(1), PatternedSmallPicture(1)}));
    EXPECT_EQ(ReadFileBytes(targets_.File("NEW.NAM")),
              Concatenated({ZeroPaddedName("CAT"), ZeroPaddedName("CAT")}));
}

TEST_F(SaveToLibraryTest, ANameThatFillsItsRecordIsWrittenWhole) {
    LoadAt(WriteSmallLibrary(directory_.path(), "LONG", OldPrintShop, {SmallPicture(3)},
                             {"ABCDEFGHIJKLMNOP"})
               .dataPath);
    SaveAs(targets_.File("NEW.DAT"));
    EXPECT_EQ(ReadFileBytes(targets_.File("NEW.NAM")), NameRecord("ABCDEFGHIJKLMNOP"));
}

// A library whose names file holds no whole record shows its first picture without a name;
// it is saved with an empty name, so that the target's pair stays in step.
TEST_F(SaveToLibraryTest, APictureWithoutANameRecordIsSavedWithAnEmptyName) {
    LoadAt(WriteSmallLibraryFiles(directory_.path(), "BARE", OldPrintShop, SmallPicture(5),
                                  Bytes{'A', 'B', 'C'})
               .dataPath);
    ASSERT_EQ(gLibrary.pictureCount, 0);
    SaveAs(targets_.File("NEW.DAT"));
    EXPECT_EQ(ReadFileBytes(targets_.File("NEW.DAT")), SmallPicture(5));
    EXPECT_EQ(ReadFileBytes(targets_.File("NEW.NAM")), Bytes(kNameRecordSize, 0));
}

// ---- A save killed before ----------------------------------------------------------------

// What a save killed between its picture and its name left (its intent record, the picture
// without its name) is undone before the next save, which says so: each picture once, with
// its own name, and nothing left beside the pair.
TEST_F(SaveToLibraryTest, TheRemainsOfAKilledSaveAreUndoneFirstAndNamed) {
    const SmallLibraryPaths target =
        WriteSmallLibrary(targets_.path(), "BIRDS", OldPrintShop, {SmallPicture(7)}, {"ROBIN"});
    AppendIntent intent;
    intent.dataBefore = static_cast<int32_t>(kSmallPictureSize);
    intent.namesBefore = static_cast<int32_t>(kNameRecordSize);
    intent.dataAfter = 2 * intent.dataBefore;
    intent.namesAfter = 2 * intent.namesBefore;
    intent.pictures = 1;
    WriteFileBytes(target.dataPath, Concatenated({SmallPicture(7), PatternedSmallPicture(2)}));
    DosIdentifyFile(target.dataPath.c_str(), &intent.dataFile);
    DosIdentifyFile(target.namesPath.c_str(), &intent.namesFile);
    AppendFailure failure;
    StreamClose(WriteAppendIntent(targets_.File("BIRDS.AP$").c_str(), intent, failure));
    LoadAnimalsAt(1);
    SimAnswerMessageBox(IDYES);
    SaveAs(target.dataPath);
    const std::vector<std::string> texts = NewBoxTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "File " + target.dataPath +
                            " Successfully saved.\nFirst, an interrupted append of 1 picture "
                            "was undone: the library is as before it.");
    EXPECT_EQ(ReadFileBytes(target.dataPath),
              Concatenated({SmallPicture(7), PatternedSmallPicture(2)}));
    EXPECT_EQ(ReadFileBytes(target.namesPath),
              Concatenated({NameRecord("ROBIN"), ZeroPaddedName("DOG")}));
    EXPECT_EQ(targets_.List(), (std::vector<std::string>{"BIRDS.DAT", "BIRDS.NAM"}));
}

// ---- A full names file -------------------------------------------------------------------

// At 4,095 records one more would make the names file too long to open as a library; stray
// bytes after 4,094 records (65,519 bytes) name no picture and leave room for one more.
TEST_F(SaveToLibraryTest, AFullNamesFileIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        size_t records;
        size_t stray;
        bool saved;
    };
    for (const Case c : {Case{4095, 0, false}, Case{4094, 0, true}, Case{4094, 15, true}}) {
        SCOPED_TRACE(c.records);
        TempDirectory target;
        const std::string data = target.File("FULL.DAT");
        const std::string names = target.File("FULL.NAM");
        WriteFileBytes(data, Bytes(c.records * kSmallPictureSize, 1));
        WriteFileBytes(names, Bytes(c.records * kNameRecordSize + c.stray, 'N'));
        LoadAnimalsAt(0);
        SaveAs(data);

        const std::vector<std::string> texts = NewBoxTexts();
        if (c.saved) {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[1].rfind("File " + data + " Successfully saved.", 0), 0u);
            EXPECT_EQ(c.stray != 0, texts[1].find("stray") != std::string::npos) << texts[1];
            EXPECT_EQ(ReadFileBytes(names).size(), (c.records + 1) * kNameRecordSize);
            EXPECT_LE(ReadFileBytes(names).size(), static_cast<size_t>(kMaxNamesFileLength));
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], "Unable to save to " + names +
                                    ".\nThe library is full: its names file holds the most "
                                    "pictures a library can have.");
            EXPECT_EQ(NewBoxes()[0].flags, MB_OK | MB_ICONHAND);
            EXPECT_EQ(ReadFileBytes(names).size(), c.records * kNameRecordSize);
            EXPECT_EQ(ReadFileBytes(data).size(), c.records * kSmallPictureSize);
        }
    }
}

// ---- Failures ------------------------------------------------------------------------------

struct FaultCase {
    const char* name;
    FileOp op;
    int nth;
    FaultKind kind;
};

class SaveFaultTest : public SaveToLibraryTest, public testing::WithParamInterface<FaultCase> {};

// A write counts only once its data reached the file; after one that did not, both targets
// are cut back to what they held, so every picture keeps its own name.
TEST_P(SaveFaultTest, IsReportedAndTakenBack) {
    const SmallLibraryPaths target =
        WriteSmallLibrary(targets_.path(), "BIRDS", OldPrintShop, {SmallPicture(7)}, {"ROBIN"});
    LoadAnimalsAt(1);
    InjectFileFault(GetParam().op, GetParam().nth, GetParam().kind);
    SaveAs(target.dataPath);
    ASSERT_EQ(NewBoxes().size(), 2u);
    // The failing call's reason: a full disk only when the system said so.
    const std::string reason = GetParam().kind == FaultKind::Fail
                                   ? "\nThe system says: Input/output error."
                                   : "\nThe disk is full.";
    EXPECT_EQ(NewBoxes()[1].text, "Unable to save file " + target.dataPath + "." + reason);
    EXPECT_EQ(NewBoxes()[1].flags, MB_OK | MB_ICONHAND);
    EXPECT_EQ(ReadFileBytes(target.dataPath), SmallPicture(7));
    EXPECT_EQ(ReadFileBytes(target.namesPath), NameRecord("ROBIN"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaultTest,
    testing::Values(FaultCase{"data_file_cannot_be_opened", FileOp::Open, 1, FaultKind::Fail},
                    FaultCase{"names_file_cannot_be_opened", FileOp::Open, 2, FaultKind::Fail},
                    FaultCase{"intent_record_written_short", FileOp::Write, 1,
                              FaultKind::Shorten},
                    FaultCase{"picture_written_short", FileOp::Write, 2, FaultKind::Shorten},
                    FaultCase{"name_written_short", FileOp::Write, 3, FaultKind::NoRoom},
                    FaultCase{"folder_sync_fails", FileOp::Sync, 2, FaultKind::Fail},
                    FaultCase{"names_file_close_fails", FileOp::Close, 1, FaultKind::Fail},
                    FaultCase{"data_file_close_fails", FileOp::Close, 2, FaultKind::Fail}),
    ParamName());

TEST_F(SaveToLibraryTest, ATargetThatCannotBeCutBackIsNamed) {
    const SmallLibraryPaths target =
        WriteSmallLibrary(targets_.path(), "BIRDS", OldPrintShop, {SmallPicture(7)}, {"ROBIN"});
    LoadAnimalsAt(1);
    // The record's two parts, the picture, the name.
    InjectFileFault(FileOp::Write, 4, FaultKind::Fail);
    InjectFileFault(FileOp::Truncate, 2, FaultKind::Fail);  // names first, then the pictures
    SaveAs(target.dataPath);
    EXPECT_EQ(NewBoxTexts().back(), "Unable to save file " + target.dataPath +
                                        ".\nThe system says: Input/output error.\n" +
                                        target.dataPath +
                                        " could not be cut back to its length before the "
                                        "save.\nIts pictures and names may no longer pair up.");
    EXPECT_EQ(ReadFileBytes(target.namesPath), NameRecord("ROBIN"));
}

// ---- Refusals --------------------------------------------------------------------------

// The target is the open library's own pair, however the chosen path reaches it.
TEST_F(SaveToLibraryTest, TheOpenLibrarysOwnPairIsRefused) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    const Bytes data = ReadFileBytes(library.dataPath);
    const Bytes names = ReadFileBytes(library.namesPath);
    namespace fs = std::filesystem;
    fs::create_directory_symlink(directory_.path(), targets_.File("alias"));
    fs::create_symlink(library.namesPath, targets_.File("LINKED.NAM"));
    fs::create_hard_link(library.dataPath, targets_.File("HARD.DAT"));

    const std::string chosen[] = {
        directory_.File("animals.dat"),  directory_.File("ANIMALS.NAM"),
        directory_.File("Animals"),      targets_.File("alias/ANIMALS.DAT"),
        targets_.File("LINKED.DAT"),     targets_.File("HARD.DAT"),
    };
    for (const std::string& path : chosen) {
        SCOPED_TRACE(path);
        LoadAt(library.dataPath, 1);
        SaveAs(path);
        ExpectOneBox("Cannot append to current file.", MB_OK | MB_ICONHAND);
        EXPECT_EQ(ReadFileBytes(library.dataPath), data);
        EXPECT_EQ(ReadFileBytes(library.namesPath), names);
    }
    EXPECT_FALSE(FileOnDisk(targets_.File("HARD.NAM")));
    EXPECT_FALSE(FileOnDisk(targets_.File("LINKED.DAT")));
}

// A .POG/.PNM library and the .DAT/.NAM pair of the same base are different libraries.
TEST_F(SaveToLibraryTest, TheSameBaseOfAnotherFormatIsAnotherPair) {
    LoadAnimalsAt(0, NewPrintShop);
    SaveAs(directory_.File("ANIMALS.DAT"));
    ExpectSaved(directory_.File("ANIMALS.DAT"));
    EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.DAT")), PatternedSmallPicture(1));
}

TEST_F(SaveToLibraryTest, WithoutASmallPictureLibraryTheSaveIsRefused) {
    const std::string refusal =
        "Sorry... before saving or exporting you must load a library that uses the small "
        "picture format (88 x 52 \"Old PrintShop\", \"New PrintShop\" or \"Old PrintMaster\" "
        "graphics).\n\n";
    struct Case {
        const char* what;
        void (*prepare)(const TempDirectory& directory, ViewDesktop& desktop);
    };
    const Case cases[] = {
        {"nothing loaded", [](const TempDirectory&, ViewDesktop&) {}},
        {"PrintPartner library",
         [](const TempDirectory& directory, ViewDesktop&) {
             const std::string path = WritePartnerLibrary(
                 directory.path(), "CATS", {MakePartnerPicture("Tom", 4, 2, 1)});
             SimAnswerOpenFile(path);
             LoadLibraryCommand(gMainWindow);
             ASSERT_EQ(gLibrary.loaded, 1);
         }},
        {"failed open",
         [](const TempDirectory& directory, ViewDesktop&) {
             WriteFileBytes(directory.File("LONELY.POG"), Bytes(10 + kSmallPictureSize, 0));
             SimAnswerOpenFile(directory.File("LONELY.POG"));
             LoadLibraryCommand(gMainWindow);
             ASSERT_EQ(gLibrary.loaded, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(directory_, *this);
        SimRunUntilIdle();
        ForgetBoxes();
        const size_t dialogs = SimOpenFileRequests().size();
        SaveAs(std::nullopt);

        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].text.substr(0, refusal.size()), refusal);
        EXPECT_NE(NewBoxes()[0].text.find(kMakerWebAddress), std::string::npos);
        EXPECT_EQ(NewBoxes()[0].flags, MB_OK | MB_ICONHAND);
        EXPECT_EQ(SimOpenFileRequests().size(), dialogs);
        EXPECT_TRUE(targets_.List().empty());
    }
}

// Files under a delete's backup names beside the target, in any letter case: the save is
// refused before the question and nothing in the folder changes, and the message tells what
// they are, as Del's does: a delete cut short (for a load to settle), one still running (its
// files' locks not had), or strays that no delete of the pair left.
TEST_F(SaveToLibraryTest, ATargetBesideADeletesBackupsIsRefusedSayingWhatTheyAre) {
    struct Case {
        const char* what;
        const char* backup;
        Bytes bytes;
        bool running;
        const char* reason;  // @ for the backup
    };
    const Case cases[] = {
        {"cut short", "BIRDS.DA$", SmallPicture(7), false,
         "An interrupted delete left @ beside the library. Nothing was changed; load the library "
         "again to finish or undo that delete."},
        {"still running", "BIRDS.DA$", SmallPicture(7), true,
         "Another program is changing this library; try again when it ends."},
        {"a stray", "birds.na$", SmallPicture(7), false,
         "@ stands beside the library under a delete's backup name but is no backup of it. "
         "Nothing was changed; move it elsewhere to edit the library."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SmallLibraryPaths target = WriteSmallLibrary(targets_.path(), "BIRDS", OldPrintShop,
                                                           {SmallPicture(7)}, {"ROBIN"});
        WriteFileBytes(targets_.File(c.backup), c.bytes);
        LoadAnimalsAt(1);
        if (c.running) InjectFileFault(FileOp::Lock, 1, FaultKind::Fail);
        SaveAs(target.dataPath);
        ClearFileFaults();
        std::string reason = c.reason;
        if (reason.find('@') != std::string::npos) {
            reason.replace(reason.find('@'), 1, targets_.File(c.backup));
        }
        ExpectOneBox("Unable to save to " + target.dataPath + ".\n" + reason,
                     MB_OK | MB_ICONHAND);
        EXPECT_EQ(ReadFileBytes(target.dataPath), SmallPicture(7));
        EXPECT_EQ(ReadFileBytes(target.namesPath), NameRecord("ROBIN"));
        EXPECT_EQ(targets_.List().size(), 3u);
        std::filesystem::remove(targets_.File(c.backup));
    }
}

TEST_F(SaveToLibraryTest, ABilingualTargetIsRefusedWithoutOpeningAFile) {
    const std::string refusal =
        std::string("Sorry... the .DAT or .NAM file that you wish to modify may be linked to a "
                    "BILINGUAL support library from ") +
        kMakerCompany + ". Try working on a copy if you absolutely must modify this file.\n\n";
    targets_.Write("LESSON.TXF", "");
    // A bare name is guarded as the .DAT file it leads to.
    for (const char* chosen : {"PICLIST.DAT", "chinese.nam", "LESSON.DAT", "PICLIST", "chinese"}) {
        SCOPED_TRACE(chosen);
        LoadAnimalsAt(0);
        SaveAs(targets_.File(chosen));
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].text.substr(0, refusal.size()), refusal);
        EXPECT_EQ(NewBoxes()[0].flags, MB_OK | MB_ICONHAND);
        EXPECT_EQ(targets_.List(), std::vector<std::string>{"LESSON.TXF"});
    }
}

TEST_F(SaveToLibraryTest, ACancelledDialogSaysNothing) {
    LoadAnimalsAt(0);
    SaveAs(std::nullopt);
    EXPECT_TRUE(NewBoxes().empty());
}

// The derived .DAT path would not fit the program's path buffers: refused, not cut.
TEST_F(SaveToLibraryTest, ATargetPathThatWouldNotFitIsRefused) {
    LoadAnimalsAt(0);
    std::string chosen = targets_.File("");
    chosen += std::string(kPathCapacity - 1 - chosen.size(), 'N');
    SaveAs(chosen);
    ExpectOneBox("Error! The path " + chosen + " is too long.", MB_ICONHAND);
    EXPECT_TRUE(targets_.List().empty());
}

}  // namespace
