// Change Text on the simulated desktop: what the dialog gives becomes the current picture's
// name record in the names table and in place in the names file of every small format;
// Cancel, an empty field and a dialog that cannot be made change nothing; a names file that
// cannot be written is reported.
#include "editing/change_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/name_trimming.h"
#include "editing/text_entry_proc.h"
#include "library/load_library_command.h"
#include "library/picture_library.h"
#include "platform/file_faults.h"
#include "tests/editing/editing_fixture.h"
#include "tests/support/app_session.h"
#include "tests/support/param_name.h"

namespace {

using editing_test::EditingTest;
using editing_test::TableRecord;

SimDialogAction Type(const std::string& text) {
    return {SimDialogAction::Type, kTextEntryEditId, text};
}
SimDialogAction Press(int16_t id) { return {SimDialogAction::Press, id, ""}; }
const SimDialogAction kEnter = {SimDialogAction::Enter, 0, ""};
const SimDialogAction kEscape = {SimDialogAction::Escape, 0, ""};

Bytes ZeroPaddedName(const std::string& text) { return NameRecord(text, 0); }

class ChangeTextTest : public EditingTest {
protected:
    SmallLibraryPaths LoadAnimalsAt(uint16_t index, LibraryFormat format = OldPrintShop) {
        const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path(), format);
        LoadAt(library.dataPath, index);
        return library;
    }
    void Run(std::vector<SimDialogAction> actions) {
        SimAnswerDialog(std::move(actions));
        EXPECT_EQ(ChangeText(window_), 0);
        SimRunUntilIdle();
    }
    // The record at index as the names file now holds it.
    static Bytes FileRecord(const std::string& namesPath, size_t index) {
        return editing_test::Records(ReadFileBytes(namesPath), kNameRecordSize, {index});
    }
};

struct TypedCase {
    const char* name;
    std::string typed;
    Bytes record;
};

const TypedCase kTypedCases[] = {
    {"twenty_characters_keep_fifteen", "ABCDEFGHIJKLMNOPQRST", ZeroPaddedName("ABCDEFGHIJKLMNO")},
    {"three_characters", "EMU", ZeroPaddedName("EMU")},
    {"blanks_typed_at_the_end_stay", "EMU  ", ZeroPaddedName("EMU  ")},
    {"fifteen_characters", "ABCDEFGHIJKLMNO", ZeroPaddedName("ABCDEFGHIJKLMNO")},
};

class TypedNameTest : public ChangeTextTest, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedNameTest, BecomesTheRecordInTheTableAndTheFile) {
    const SmallLibraryPaths library = LoadAnimalsAt(1);
    const Bytes data = ReadFileBytes(library.dataPath);
    Run({Type(GetParam().typed), Press(IDOK)});

    EXPECT_EQ(TableRecord(1), GetParam().record);
    EXPECT_EQ(FileRecord(library.namesPath, 1), GetParam().record);
    EXPECT_EQ(FileRecord(library.namesPath, 0), NameRecord("CAT"));
    EXPECT_EQ(FileRecord(library.namesPath, 2), NameRecord("OWL"));
    EXPECT_EQ(ReadFileBytes(library.namesPath).size(), 3 * kNameRecordSize);
    EXPECT_EQ(ReadFileBytes(library.dataPath), data);
    EXPECT_TRUE(NewBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, TypedNameTest, testing::ValuesIn(kTypedCases), ParamName());

// The dialog from its template, the procedure instance around it, and the picture painted
// again with the new name before the command returns.
TEST_F(ChangeTextTest, RunsTheDialogAndRepaintsWithTheNewName) {
    LoadAnimalsAt(1);
    Run({Type("EMU"), kEnter});

    ASSERT_EQ(SimDialogRuns().size(), 1u);
    const SimDialogRun& run = SimDialogRuns()[0];
    EXPECT_EQ(run.templateName, "TextEntryBox");
    EXPECT_EQ(run.owner, window_);
    EXPECT_EQ(run.result, 1);
    EXPECT_FALSE(run.unfinished);
    const std::vector<std::string> log = SimTakeCallLog();
    EXPECT_EQ(CallsAmong(log, {"MakeProcInstance", "DialogBox", "EndDialog", "InvalidateRect",
                               "TextOut", "FreeProcInstance"}),
              (std::vector<std::string>{"MakeProcInstance", "DialogBox(TextEntryBox)",
                                        "EndDialog(1)", "InvalidateRect", "TextOut(Picture #1)",
                                        "TextOut(EMU)", "FreeProcInstance"}));
}

// Escape is not an answer: the dialog stays open, and what the user does next counts.
TEST_F(ChangeTextTest, EscapeLeavesTheDialogOpen) {
    const SmallLibraryPaths library = LoadAnimalsAt(0);
    Run({Type("EMU"), kEscape, Type("KIWI"), Press(IDOK)});
    EXPECT_FALSE(SimDialogRuns().back().unfinished);
    EXPECT_EQ(TableRecord(0), ZeroPaddedName("KIWI"));
    EXPECT_EQ(FileRecord(library.namesPath, 0), ZeroPaddedName("KIWI"));

    // Escape alone never ends it.
    Run({Type("EMU"), kEscape});
    EXPECT_TRUE(SimDialogRuns().back().unfinished);
    EXPECT_EQ(TableRecord(0), ZeroPaddedName("KIWI"));
}

// Cancel, OK on an empty field and a dialog that cannot be made leave the name alone; the
// window is painted again and the procedure instance released all the same.
TEST_F(ChangeTextTest, WithoutATypedNameNothingChanges) {
    struct Case {
        const char* what;
        std::vector<SimDialogAction> actions;
        bool failDialog;
    };
    const Case cases[] = {
        {"cancel", {Type("EMU"), Press(kTextEntryCancelId)}, false},
        {"empty field", {Press(IDOK)}, false},
        {"no dialog", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SmallLibraryPaths library = LoadAnimalsAt(2);
        const Bytes names = ReadFileBytes(library.namesPath);
        if (c.failDialog) SimFailNextDialog();
        Run(c.actions);
        EXPECT_EQ(TableRecord(2), ZeroPaddedName("OWL"));
        EXPECT_EQ(ReadFileBytes(library.namesPath), names);
        EXPECT_TRUE(NewBoxes().empty());
        const std::vector<std::string> log = SimTakeCallLog();
        EXPECT_EQ(CallsAmong(log, {"InvalidateRect", "FreeProcInstance"}),
                  (std::vector<std::string>{"InvalidateRect", "FreeProcInstance"}));
    }
}

struct FormatCase {
    const char* name;
    LibraryFormat format;
};

class ChangeTextFormatTest : public ChangeTextTest,
                             public testing::WithParamInterface<FormatCase> {};

TEST_P(ChangeTextFormatTest, WritesTheLibrarysOwnNamesFile) {
    const SmallLibraryPaths library = LoadAnimalsAt(2, GetParam().format);
    const Bytes data = ReadFileBytes(library.dataPath);
    Run({Type("KIWI"), Press(IDOK)});
    EXPECT_EQ(FileRecord(library.namesPath, 2), ZeroPaddedName("KIWI"));
    EXPECT_EQ(FileRecord(library.namesPath, 1), NameRecord("DOG"));
    EXPECT_EQ(ReadFileBytes(library.dataPath), data);
}

INSTANTIATE_TEST_SUITE_P(Formats, ChangeTextFormatTest,
                         testing::Values(FormatCase{"old_printshop", OldPrintShop},
                                         FormatCase{"new_printshop", NewPrintShop},
                                         FormatCase{"old_printmaster", OldPrintMaster}),
                         ParamName());

// Every index of the names table reaches its own record, far beyond a signed 16-bit offset.
TEST_F(ChangeTextTest, AHighIndexReachesItsOwnOffset) {
    for (const uint16_t index : {uint16_t{2048}, uint16_t{4000}}) {
        SCOPED_TRACE(index);
        const std::vector<std::string> names(4001, "NAME");
        const SmallLibraryPaths library =
            WriteSmallLibrary(directory_.path(), "MANY", OldPrintShop, {SmallPicture(1)}, names);
        LoadAt(library.dataPath);
        // Stepping there would take thousands of paints; the indices and the white picture
        // beyond the one record are what a step leaves.
        gLibrary.currentIndex = index;
        gLibrary.nextIndex = static_cast<uint16_t>(index + 1);
        std::memset(gRawPicture, 0, kSmallPictureSize);
        Run({Type("KIWI"), Press(IDOK)});
        const Bytes file = ReadFileBytes(library.namesPath);
        ASSERT_EQ(file.size(), 4001 * kNameRecordSize);
        EXPECT_EQ(Bytes(file.begin() + index * 16, file.begin() + index * 16 + 16),
                  ZeroPaddedName("KIWI"));
        EXPECT_EQ(Bytes(file.begin() + (index - 1) * 16, file.begin() + index * 16),
                  NameRecord("NAME"));
        EXPECT_EQ(TableRecord(index), ZeroPaddedName("KIWI"));
    }
}

// The library's files must be held before the name goes in: when one cannot be opened for
// the edit, the user is told, and neither the names table nor the file changes.
TEST_F(ChangeTextTest, ALibraryFileThatCannotBeOpenedForTheEditChangesNothing) {
    const SmallLibraryPaths library = LoadAnimalsAt(1);
    InjectFileFault(FileOp::Open, 2, FaultKind::Fail);
    Run({Type("EMU"), Press(IDOK)});

    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "Unable to change the name.\n" + library.namesPath +
                                      " could not be opened or read, so the library was left "
                                      "as it was.");
    EXPECT_EQ(NewBoxes()[0].flags, MB_OK | MB_ICONHAND);
    EXPECT_EQ(NewBoxes()[0].owner, window_);
    EXPECT_EQ(TableRecord(1), ZeroPaddedName("DOG"));
    EXPECT_EQ(FileRecord(library.namesPath, 1), NameRecord("DOG"));
}

// Once the files are held, a write that fails is reported and the table keeps the name the
// file holds, so that the screen shows it and the next edit of the picture is not taken for
// a change made on disk by another program.
TEST_F(ChangeTextTest, ANameThatCannotBeWrittenIsReported) {
    const SmallLibraryPaths library = LoadAnimalsAt(1);
    InjectFileFault(FileOp::Write, 1, FaultKind::Fail);
    Run({Type("EMU"), Press(IDOK)});

    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "Unable to save the new name in " + library.namesPath +
                                      ".\nThe picture shows the name the file holds.");
    EXPECT_EQ(NewBoxes()[0].flags, MB_OK | MB_ICONHAND);
    EXPECT_EQ(TableRecord(1), ZeroPaddedName("DOG"));
    EXPECT_EQ(FileRecord(library.namesPath, 1), NameRecord("DOG"));

    ClearFileFaults();
    Run({Type("GNU"), Press(IDOK)});
    EXPECT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(TableRecord(1), ZeroPaddedName("GNU"));
    EXPECT_EQ(FileRecord(library.namesPath, 1), ZeroPaddedName("GNU"));
}

struct FaultCase {
    const char* name;
    FileOp op;
    FaultKind kind;
};

class ChangeTextFaultTest : public ChangeTextTest, public testing::WithParamInterface<FaultCase> {};

// Whatever step fails, the user hears of it: before the files are held and checked nothing
// changes; after, the table and the screen keep what the file holds.
TEST_P(ChangeTextFaultTest, IsReported) {
    const SmallLibraryPaths library = LoadAnimalsAt(2);
    InjectFileFault(GetParam().op, 1, GetParam().kind);
    Run({Type("EMU"), Press(IDOK)});
    ASSERT_EQ(NewBoxes().size(), 1u);
    const bool held = GetParam().op == FileOp::Write || GetParam().op == FileOp::Close;
    EXPECT_EQ(NewBoxes()[0].text.rfind(held ? "Unable to save the new name in " + library.namesPath
                                            : std::string("Unable to change the name.\n"),
                                       0),
              0u);
    // The table holds what reached the file, all of the new name or none of it.
    Bytes stored = FileRecord(library.namesPath, 2);
    TrimNameRecord(stored.data());
    EXPECT_EQ(TableRecord(2), stored);
    if (!held) {
        EXPECT_EQ(stored, ZeroPaddedName("OWL"));
    }
    EXPECT_EQ(ReadFileBytes(library.namesPath).size(), 3 * kNameRecordSize);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChangeTextFaultTest,
    testing::Values(FaultCase{"open", FileOp::Open, FaultKind::Fail},
                    FaultCase{"seek", FileOp::Seek, FaultKind::Fail},
                    FaultCase{"short_write", FileOp::Write, FaultKind::Shorten},
                    FaultCase{"close", FileOp::Close, FaultKind::Fail}),
    ParamName());

TEST_F(ChangeTextTest, WithoutASmallPictureLibraryNoDialogIsShown) {
    const std::string refusal =
        "Sorry... You cannot enter text until you load a library that uses the small picture "
        "format (88 x 52 \"Old PrintShop\", \"New PrintShop\" or \"Old PrintMaster\" "
        "graphics).\n\nArtWheel includes this feature mainly to let you create custom "
        "ENGLISH vocabulary lesson plans";
    const std::string partner =
        WritePartnerLibrary(directory_.path(), "CATS", {MakePartnerPicture("Tom", 4, 2, 1)});
    WriteFileBytes(directory_.File("LONELY.SHP"), Bytes(577, 0));
    for (const char* chosen : {"", "CATS.GPH", "LONELY.SHP"}) {
        SCOPED_TRACE(chosen);
        if (chosen[0] != '\0') {
            SimAnswerOpenFile(directory_.File(chosen));
            LoadLibraryCommand(window_);
            SimRunUntilIdle();
        }
        ForgetBoxes();
        Run({Type("EMU"), Press(IDOK)});
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].text.substr(0, refusal.size()), refusal);
        EXPECT_EQ(NewBoxes()[0].flags, MB_OK | MB_ICONHAND);
        EXPECT_TRUE(SimDialogRuns().empty());
    }
}

TEST_F(ChangeTextTest, ABilingualLibraryIsNotRenamed) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    directory_.Write("animals.nom", "");
    const Bytes names = ReadFileBytes(library.namesPath);
    LoadAt(library.dataPath);
    Run({Type("EMU"), Press(IDOK)});
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text.substr(0, 60),
              "Sorry... the .DAT or .NAM file that you wish to modify may b");
    EXPECT_TRUE(SimDialogRuns().empty());
    EXPECT_EQ(ReadFileBytes(library.namesPath), names);
}

// A names file of no whole record names no picture; there is no record to change.
TEST_F(ChangeTextTest, APictureWithoutANameRecordCannotBeRenamed) {
    const SmallLibraryPaths library = WriteSmallLibraryFiles(
        directory_.path(), "BARE", OldPrintShop, SmallPicture(5), Bytes{'A', 'B', 'C'});
    LoadAt(library.dataPath);
    Run({Type("EMU"), Press(IDOK)});
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "Unable to change the name: " + library.namesPath +
                                      " holds no name record for this picture.");
    EXPECT_EQ(NewBoxes()[0].flags, MB_OK | MB_ICONHAND);
    EXPECT_TRUE(SimDialogRuns().empty());
    EXPECT_EQ(ReadFileBytes(library.namesPath), (Bytes{'A', 'B', 'C'}));
}

}  // namespace
