// Modal dialogs from templates: the program's TextEntryBox laid out in pixels with its
// edit capacity, the user's actions reaching the dialog procedure, and the ways a dialog
// cannot be created or is left open.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/inspect.h"
#include "platform/core/resource_table.h"
#include "platform/sim/sim.h"
#include "tests/support/platform_fixtures.h"

namespace {

// Runs modal dialogs against a scripted user. SimAnswerDialog sets the actions, DialogBox creates
// the dialog and plays them, and the dialog procedure receives the resulting messages until it
// calls EndDialog, whose value DialogBox returns. The procedures are plain functions, so they
// report to the tests through the globals gLog and gStartedDialog. Afterwards SimDialogRuns holds
// the layout of each dialog that ran, with the texts its controls had at the end.
constexpr int16_t kEditId = 5001;
constexpr int16_t kCancelId = 5000;

// A dialog procedure that records the commands it gets and ends on OK or Cancel with the
// edit field's text kept.
struct ProcedureLog {
    // Holds the wParam of each WM_COMMAND in order of arrival, except under ReadingProcedure,
    // which stores the length it read instead.
    std::vector<WPARAM> commands;
    std::string text;
    bool initialised = false;
    // Set by a test before DialogBox to make TestProcedure end the dialog with 9 while it is still
    // handling WM_INITDIALOG.
    bool endInInit = false;
};
ProcedureLog gLog;

// Ends the dialog with 1 on IDOK and with 0 on kCancelId. IDCANCEL, which Escape sends, is a
// different number: it is recorded but leaves the dialog open.
BOOL TestProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        gLog.initialised = true;
        if (gLog.endInInit) EndDialog(dialog, 9);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    gLog.commands.push_back(wParam);
    if (wParam == IDOK) {
        char buffer[127];
        GetDlgItemText(dialog, kEditId, buffer, sizeof buffer);
        gLog.text = buffer;
        EndDialog(dialog, 1);
    } else if (wParam == kCancelId) {
        EndDialog(dialog, 0);
    }
    return FALSE;
}

// On Cancel: reads the edit field into a 4-byte limit of a 5-byte buffer, then replaces it.
BOOL ReadingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND || wParam != kCancelId) return FALSE;
    char buffer[5];
    std::memset(buffer, '#', sizeof buffer);
    // The limit of 4 includes the terminator, so "ABCDEFG" gives three characters, a null and a
    // result of 3, and the fifth byte must still be '#'.
    gLog.commands.push_back(static_cast<WPARAM>(GetDlgItemText(dialog, kEditId, buffer, 4)));
    // Built with an explicit length, because the string would otherwise stop at the null and hide
    // whether the last byte was touched.
    gLog.text = std::string(buffer, sizeof buffer);
    SetDlgItemText(dialog, kEditId, "new");
    EndDialog(dialog, 0);
    return FALSE;
}

// Lets a test ask about the dialog's handle after the window is gone. SetUp does not clear it.
HWND gStartedDialog = nullptr;
// Never calls EndDialog, so a dialog using it closes only because the simulator ends one that is
// left open.
BOOL RememberingProcedure(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) gStartedDialog = dialog;
    return FALSE;
}

class DialogsTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        // The log is a global, so commands and flags from the previous test would otherwise still
        // be in it.
        gLog = ProcedureLog{};
        RegisterTestClass();
        owner_ = CreateTestWindow(WS_POPUP | WS_CAPTION, 100, 50, 404, 442, CreateMenu());
    }
    int16_t RunTextEntry() {
        return DialogBox(CoreProgramInstance(), "TextEntryBox", owner_, TestProcedure);
    }
    HWND owner_ = nullptr;
};

TEST_F(DialogsTest, TheTextEntryBoxIsLaidOutInPixelsInTemplateOrder) {
    SimAnswerDialog({{SimDialogAction::Press, kCancelId, ""}});
    EXPECT_EQ(RunTextEntry(), 0);
    ASSERT_EQ(SimDialogRuns().size(), 1u);
    const SimDialogRun& run = SimDialogRuns()[0];
    EXPECT_EQ(run.templateName, "TextEntryBox");
    EXPECT_EQ(run.owner, owner_);
    EXPECT_FALSE(run.unfinished);
    EXPECT_EQ(run.layout.caption, "Ye Olde ArtWheele Text Entry Dialog");
    EXPECT_EQ(run.layout.pixels.left, 60);
    EXPECT_EQ(run.layout.pixels.top, 48);
    EXPECT_EQ(run.layout.pixels.right, 342);
    EXPECT_EQ(run.layout.pixels.bottom, 128);
    ASSERT_EQ(run.layout.controls.size(), 4u);
    const DialogControl& edit = run.layout.controls[0];
    EXPECT_EQ(edit.className, "EDIT");
    EXPECT_EQ(edit.id, kEditId);
    EXPECT_EQ(edit.pixels.left, 54);
    EXPECT_EQ(edit.pixels.top, 12);
    EXPECT_EQ(edit.pixels.right, 270);
    EXPECT_EQ(edit.pixels.bottom, 36);
    // The field is 270 - 54 = 216 pixels wide; 212 / 8 is 26.5, and only whole characters count.
    EXPECT_EQ(edit.editCapacity, 26);  // (216 - 4) / 8
    const char* const classes[] = {"EDIT", "BUTTON", "BUTTON", "STATIC"};
    const int16_t ids[] = {kEditId, IDOK, kCancelId, 102};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(run.layout.controls[i].className, classes[i]);
        EXPECT_EQ(run.layout.controls[i].id, ids[i]);
        // Only the edit field has a capacity; the buttons and the static text report 0.
        EXPECT_EQ(run.layout.controls[i].editCapacity, i == 0 ? 26 : 0);
    }
    EXPECT_EQ(run.layout.controls[1].text, "OK");
    EXPECT_EQ(gLog.commands, std::vector<WPARAM>{kCancelId});
}

TEST_F(DialogsTest, TypingKeepsWhatFitsAndEnterPressesTheDefaultButton) {
    const std::string typed(40, 'x');
    SimAnswerDialog({{SimDialogAction::Type, kEditId, typed},
                     {SimDialogAction::Escape, 0, ""},
                     {SimDialogAction::Enter, 0, ""},
                     {SimDialogAction::Press, kCancelId, ""}});  // never reached
    EXPECT_EQ(RunTextEntry(), 1);
    EXPECT_EQ(gLog.text, std::string(26, 'x'));
    // Escape arrives as IDCANCEL and Enter as IDOK. IDOK ends the dialog, so the press that
    // follows in the script adds no command.
    EXPECT_EQ(gLog.commands, (std::vector<WPARAM>{IDCANCEL, IDOK}));
    EXPECT_TRUE(gLog.initialised);
    EXPECT_EQ(SimDialogRuns()[0].layout.controls[0].text, std::string(26, 'x'));
}

TEST_F(DialogsTest, ADialogLeftOpenIsEndedWithZero) {
    // The script runs out with no EndDialog call. The result 0 is the same as for Cancel, so only
    // the unfinished flag tells the two apart.
    SimAnswerDialog({{SimDialogAction::Type, kEditId, "ABC"}});
    EXPECT_EQ(RunTextEntry(), 0);
    EXPECT_EQ(RunTextEntry(), 0);  // no script at all
    ASSERT_EQ(SimDialogRuns().size(), 2u);
    EXPECT_TRUE(SimDialogRuns()[0].unfinished);
    EXPECT_EQ(SimDialogRuns()[0].layout.controls[0].text, "ABC");
    EXPECT_TRUE(SimDialogRuns()[1].unfinished);
    // Typing by itself sends the procedure no WM_COMMAND.
    EXPECT_TRUE(gLog.commands.empty());
}

TEST_F(DialogsTest, DialogItemTextIsCutToTheBuffer) {
    SimAnswerDialog(
        {{SimDialogAction::Type, kEditId, "ABCDEFG"}, {SimDialogAction::Press, kCancelId, ""}});
    // The template is found although its name is given in lower case.
    EXPECT_EQ(DialogBox(CoreProgramInstance(), "textentrybox", owner_, ReadingProcedure), 0);
    EXPECT_EQ(gLog.text, std::string("ABC\0#", 5));
    EXPECT_EQ(gLog.commands, std::vector<WPARAM>{3});
    EXPECT_EQ(SimDialogRuns()[0].layout.controls[0].text, "new");
}

TEST_F(DialogsTest, ADialogThatCannotBeCreatedGivesMinusOne) {
    EXPECT_EQ(DialogBox(CoreProgramInstance(), "NoSuchDialog", owner_, TestProcedure), -1);
    SimFailNextDialog();
    EXPECT_EQ(RunTextEntry(), -1);
    // Neither failure got as far as WM_INITDIALOG, so a caller cannot rely on its procedure having
    // run when the result is -1.
    EXPECT_FALSE(gLog.initialised);
    SimAnswerDialog({{SimDialogAction::Enter, 0, ""}});
    EXPECT_EQ(RunTextEntry(), 1);  // only the next one failed
    // Dialogs that could not be created leave no record; the one entry belongs to the run that
    // ended with Enter.
    EXPECT_EQ(SimDialogRuns().size(), 1u);
    TestResources broken;
    PlatformBytes cut = MakeDialogTemplate(WS_POPUP, 0, 0, 10, 10, "Cut",
                                           {{WS_CHILD, 1, 1, 5, 5, 1, "BUTTON", "OK"}});
    cut.resize(cut.size() - 2);  // the last text loses its terminator
    broken.Add(5, "Cut", cut);
    EXPECT_EQ(DialogBox(broken.Instance(), "Cut", owner_, TestProcedure), -1);
}

TEST_F(DialogsTest, ADialogEndedWhileStartingIsNotRun) {
    gLog.endInInit = true;
    EXPECT_EQ(RunTextEntry(), 9);
    // Unlike a dialog left open, one ended during WM_INITDIALOG returns its own value and leaves
    // no record of a run.
    EXPECT_TRUE(SimDialogRuns().empty());
}

// Dialog controls are windows of the dialog; they go with it.
TEST_F(DialogsTest, ControlsAreWindowsThatGoWithTheDialog) {
    DialogBox(CoreProgramInstance(), "TextEntryBox", owner_, RememberingProcedure);
    HWND dialogWindow = gStartedDialog;
    ASSERT_NE(dialogWindow, nullptr);
    // The recorded layout still carries the control's old handle, which lets the test show that
    // this window was destroyed too.
    HWND edit = SimDialogRuns()[0].layout.controls[0].handle;
    EXPECT_EQ(IsWindow(dialogWindow), FALSE);
    EXPECT_EQ(IsWindow(edit), FALSE);
    EXPECT_EQ(GetDlgItem(dialogWindow, kEditId), nullptr);
    EXPECT_EQ(CoreDialogLayout(dialogWindow).controls.size(), 4u);  // kept for read-back
    EXPECT_TRUE(CoreDialogEnded(dialogWindow));
    EXPECT_EQ(CoreTopLevelWindows(), std::vector<HWND>{owner_});
}

}  // namespace
