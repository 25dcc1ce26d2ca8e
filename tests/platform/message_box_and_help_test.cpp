// Message boxes and help: the default title and buttons of an unscripted box, and the help
// document shown from the program's resources and closed again.
#include <gtest/gtest.h>

#include "platform/sim/sim.h"
#include "tests/support/platform_fixtures.h"

namespace {

// Calls the Windows help and message box functions and reads back what the simulated desktop
// recorded of them. The fixture resets that desktop before each test, so help is available again,
// no answer is scripted and the call lists start empty.
class MessageBoxAndHelpTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        RegisterTestClass();
        owner_ = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    }
    HWND owner_ = nullptr;
};

TEST_F(MessageBoxAndHelpTest, HelpIsShownFromTheProgramsResourcesAndClosed) {
    EXPECT_NE(WinHelp(owner_, "artwheel.hlp", HELP_INDEX, 0), FALSE);
    EXPECT_TRUE(SimHelpShowing());
    EXPECT_EQ(WinHelp(owner_, "OTHER.HLP", HELP_INDEX, 0), FALSE);
    // The name matches in either letter case, so this closes the help that was opened as
    // artwheel.hlp.
    EXPECT_EQ(WinHelp(owner_, "ARTWHEEL.HLP", HELP_QUIT, 0), TRUE);
    EXPECT_FALSE(SimHelpShowing());
    SimSetHelpAvailable(false);
    EXPECT_EQ(WinHelp(owner_, "ARTWHEEL.HLP", HELP_INDEX, 0), FALSE);
    // Failed calls are recorded too: entry 1 is OTHER.HLP and entry 3 the call made while help was
    // unavailable.
    ASSERT_EQ(SimHelpCalls().size(), 4u);
    EXPECT_EQ(SimHelpCalls()[0].file, "artwheel.hlp");
    EXPECT_EQ(SimHelpCalls()[2].command, HELP_QUIT);
    EXPECT_EQ(SimHelpCalls()[3].result, FALSE);
}

TEST_F(MessageBoxAndHelpTest, MessageBoxesGetTheDefaultTitleAndButton) {
    EXPECT_EQ(MessageBox(owner_, "Out Of Memory!", nullptr, MB_SYSTEMMODAL | MB_ICONHAND), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "Delete?", "ARTWHEEL", MB_YESNO | MB_ICONQUESTION), IDYES);
    // The scripted answer replaces the IDYES that the same question got unscripted.
    SimAnswerMessageBox(IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Delete?", "ARTWHEEL", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(SimMessageBoxes().size(), 3u);
    EXPECT_EQ(SimMessageBoxes()[0].caption, "Error");
    EXPECT_TRUE(SimMessageBoxes()[0].nullCaption);
    EXPECT_FALSE(SimMessageBoxes()[1].nullCaption);
    EXPECT_EQ(SimMessageBoxes()[2].answer, IDNO);
}

}  // namespace
