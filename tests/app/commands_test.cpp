// The commands as the user gives them, by key and by menu, with and without a library:
// each reaches its operation, neXt and the copies do nothing without a library, ids without
// a command change nothing, and help and about behave as the user sees them.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "common/commands.h"
#include "common/library_state.h"
#include "common/program.h"
#include "tests/support/app_session.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"

namespace {

// The two ways a user can give a command; the suites below run each case by both, so a key and its
// menu item are held to the same outcome.
enum class Route { Key, Menu };

// One command under both its names: the virtual key pressed and the id its menu item sends. Give
// uses only the half that its route needs.
struct Command {
    WPARAM key;
    WPARAM id;
};

// Queues the command in the script; nothing happens until RunProgram plays the script back, so
// this has to be called before it.
void Give(Route route, const Command& command) {
    if (route == Route::Key) {
        SimPressKey(command.key);
    } else {
        ThenChooseMenu(command.id);
    }
}

// Serves both failure output and test names, so it must keep to letters, digits and underscores,
// which is what gtest accepts in a name.
std::string RouteName(Route route) { return route == Route::Key ? "key" : "menu"; }
void PrintTo(Route route, std::ostream* out) { *out << RouteName(route); }

// Everything a command could change that the user would notice.
struct Scene {
    // A copy of the window surface, so painting done after the look cannot alter it.
    std::vector<COLORREF> pixels;
    std::string caption;
    // This and the next three are running totals since SimReset, so a command's effect is the
    // difference between two scenes, not the number itself.
    size_t messageBoxes = 0;
    size_t helpCalls = 0;
    size_t openFileRequests = 0;
    size_t cursorChanges = 0;
    // No value means the clipboard holds no CF_DIB data, which differs from holding an empty
    // block.
    std::optional<std::vector<BYTE>> clipboard;
    int16_t loaded = 0;
    uint16_t currentIndex = 0;
    // Compares member by member, so a field added here joins every comparison of scenes by itself,
    // but has to be filled in Observe and should be printed below.
    bool operator==(const Scene&) const = default;
};

// Pixels are left out and the clipboard is given by size only, so two scenes that print alike yet
// compare unequal differ in the picture or in the clipboard's bytes.
void PrintTo(const Scene& scene, std::ostream* out) {
    *out << "caption \"" << scene.caption << "\", " << scene.messageBoxes << " boxes, "
         << scene.helpCalls << " help calls, " << scene.openFileRequests << " file dialogs, "
         << scene.cursorChanges << " cursor changes, clipboard "
         << (scene.clipboard ? std::to_string(scene.clipboard->size()) + " bytes" : "empty")
         << ", loaded " << scene.loaded << ", picture " << scene.currentIndex;
}

// Reads the live main window, so it must run as a script step while the program is up; gMainWindow
// is null once RunProgram has returned.
Scene Observe() {
    Scene scene;
    const SurfaceView surface = CoreWindowSurface(gMainWindow);
    scene.pixels.assign(surface.pixels, surface.pixels + surface.width * surface.height);
    scene.caption = CoreWindowText(gMainWindow);
    scene.messageBoxes = SimMessageBoxes().size();
    scene.helpCalls = SimHelpCalls().size();
    scene.openFileRequests = SimOpenFileRequests().size();
    scene.cursorChanges = SimCursorChanges().size();
    scene.clipboard = SimClipboardData(CF_DIB);
    scene.loaded = gLibrary.loaded;
    scene.currentIndex = gLibrary.currentIndex;
    return scene;
}

// The values of IDC_WAIT and IDC_ARROW: the hourglass goes up for the work and the arrow comes
// back after it.
const std::vector<uint16_t> kWaitThenArrow = {32514, 32512};

class CommandTest : public testing::Test {
protected:
    // The simulated desktop is global, so it is cleared on both sides of a test to keep scripts,
    // answers and recorded calls from reaching the next one.
    void SetUp() override { SimReset(); }
    void TearDown() override { SimReset(); }

    // At the start of the script: F7 opens a library of three pictures.
    void ScriptLoadLibrary() {
        const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
        // The answer must be in place before F7 opens the file dialog, because a dialog with no
        // scripted answer counts as cancelled.
        SimAnswerOpenFile(library.dataPath);
        SimPressKey(VK_F7);
        // Runs inside the program's loop, after F7 has been handled. The ASSERT leaves only this
        // lambda, so the rest of the script still plays, but the test is marked as failed.
        SimThen([] { ASSERT_EQ(gLibrary.loaded, 1); });
    }

    // Gives the command between two looks at the scene, then ends the program.
    void RunCommand(Route route, const Command& command) {
        // The first look comes after anything scripted earlier, such as loading the library, so
        // those changes are not counted as the command's.
        SimThen([this] { before_ = Observe(); });
        Give(route, command);
        // The second look comes before ESC, so teardown, including the help call that closes the
        // viewer, stays out of the comparison.
        SimThen([this] { after_ = Observe(); });
        SimPressKey(VK_ESCAPE);
        ASSERT_EQ(RunProgram(), 0);
    }

    TempDirectory directory_;
    // Both scenes are filled while RunCommand runs the program, so expectations on them belong
    // after that call.
    Scene before_;
    Scene after_;
};

// ---- neXt and the copies -------------------------------------------------------------

struct PictureCommand {
    const char* name;
    Command command;
    uint16_t indexAfter;     // with the library's first picture on show before
    size_t clipboardBytes;   // 0: the clipboard is not touched
};

void PrintTo(const PictureCommand& c, std::ostream* out) { *out << c.name; }

// The sizes are a 48-byte header with colours plus the image. The full copy is 176 x 104 at one
// bit: 22 bytes a row, padded to 24, times 104 is 2,496, and 48 more makes 2,544. The thin copy
// has half the image bytes (1,248 + 48 = 1,296) and the small copy a quarter (624 + 48 = 672).
const PictureCommand kPictureCommands[] = {
    {"next", {VK_F2, kCommandNext}, 1, 0},
    {"copy", {VK_F3, kCommandCopy}, 0, 2544},
    {"thin_copy", {VK_F4, kCommandThinCopy}, 0, 1296},
    {"small_copy", {VK_F5, kCommandSmallCopy}, 0, 672},
};

class PictureCommandTest
    : public CommandTest,
      public testing::WithParamInterface<std::tuple<PictureCommand, Route>> {
protected:
    const PictureCommand& picture() const { return std::get<0>(GetParam()); }
    Route route() const { return std::get<1>(GetParam()); }
};

TEST_P(PictureCommandTest, DoesNothingWithoutALibrary) {
    RunCommand(route(), picture().command);
    // Compares the whole scene, so even a brief hourglass would fail, as it adds to the cursor
    // changes.
    EXPECT_EQ(after_, before_);
}

TEST_P(PictureCommandTest, ActsOnTheLoadedLibrary) {
    ScriptLoadLibrary();
    RunCommand(route(), picture().command);
    EXPECT_EQ(before_.currentIndex, 0);
    EXPECT_EQ(after_.currentIndex, picture().indexAfter);
    // Works in both directions: a copy must fill the clipboard, and neXt must leave it without a
    // bitmap. Stopping here on a mismatch keeps the size check below meaningful.
    ASSERT_EQ(after_.clipboard.has_value(), picture().clipboardBytes != 0);
    if (after_.clipboard) {
        EXPECT_EQ(after_.clipboard->size(), picture().clipboardBytes);
    }
    const std::vector<uint16_t>& cursors = SimCursorChanges();
    // The two totals cut out just the changes made between the looks. Those from loading the
    // library lie before the slice, and those made on the way out lie after it.
    EXPECT_EQ(std::vector<uint16_t>(cursors.begin() + before_.cursorChanges,
                                    cursors.begin() + after_.cursorChanges),
              kWaitThenArrow);
    EXPECT_EQ(after_.messageBoxes, before_.messageBoxes);
}

// Four commands by two routes give eight tests, with names such as thin_copy_menu.
INSTANTIATE_TEST_SUITE_P(
    KeysAndMenus, PictureCommandTest,
    testing::Combine(testing::ValuesIn(kPictureCommands),
                     testing::Values(Route::Key, Route::Menu)),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" +
               RouteName(std::get<1>(test.param));
    });

TEST_F(CommandTest, NextStepsThroughTheLibraryAndWraps) {
    ScriptLoadLibrary();
    std::vector<uint16_t> shown;
    for (int step = 0; step < 3; ++step) {
        SimPressKey(VK_F2);
        // A look is queued after each F2, so every step is recorded rather than only the last. The
        // vector is captured by reference and outlives the run, which ends within this test.
        SimThen([&shown] { shown.push_back(gLibrary.currentIndex); });
    }
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);
    // Starting from picture 0 of three, the third step goes from index 2 back to 0.
    EXPECT_EQ(shown, (std::vector<uint16_t>{1, 2, 0}));
}

// ---- Commands that need no library ---------------------------------------------------

struct ShellCommand {
    const char* name;
    Command command;
    // Turns the scene before the command into the one expected after it. It works on a copy and
    // touches only what should change, so everything else is required to stay the same.
    Scene (*expectedChange)(Scene before);
};

void PrintTo(const ShellCommand& c, std::ostream* out) { *out << c.name; }

const ShellCommand kShellCommands[] = {
    {"load_library", {VK_F7, kCommandLoadLibrary},
     [](Scene scene) {
         ++scene.openFileRequests;  // cancelled, as nothing is scripted
         return scene;
     }},
    {"help", {VK_F1, kCommandHelp},
     [](Scene scene) {
         ++scene.helpCalls;
         // Only the number of cursor changes is compared here, not which cursors were set.
         scene.cursorChanges += 2;
         return scene;
     }},
    {"about", {VK_F6, kCommandAbout},
     [](Scene scene) {
         ++scene.messageBoxes;
         return scene;
     }},
};

class ShellCommandTest
    : public CommandTest,
      public testing::WithParamInterface<std::tuple<ShellCommand, Route>> {};

TEST_P(ShellCommandTest, ReachesItsOperation) {
    const ShellCommand& shell = std::get<0>(GetParam());
    RunCommand(std::get<1>(GetParam()), shell.command);
    EXPECT_EQ(after_, shell.expectedChange(before_));
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndMenus, ShellCommandTest,
    testing::Combine(testing::ValuesIn(kShellCommands),
                     testing::Values(Route::Key, Route::Menu)),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" +
               RouteName(std::get<1>(test.param));
    });

class UnknownCommandTest : public CommandTest, public testing::WithParamInterface<WPARAM> {};

TEST_P(UnknownCommandTest, ChangesNothing) {
    ScriptLoadLibrary();
    // The key is 0 because the menu route never reads it.
    RunCommand(Route::Menu, {0, GetParam()});
    EXPECT_EQ(after_, before_);
}

// The ids just outside the two ranges the menu uses, 256 to 265 and 272 to 273, where a wrong
// bound would show first.
INSTANTIATE_TEST_SUITE_P(Ids, UnknownCommandTest, testing::Values(255, 266, 271, 274));

// ---- Help ------------------------------------------------------------------------------

struct HelpSession {
    const char* name;
    std::vector<bool> accepted;  // the viewer's answer to each F1, in order
    size_t quitsAtExit;
};

void PrintTo(const HelpSession& session, std::ostream* out) { *out << session.name; }

class HelpTest : public CommandTest, public testing::WithParamInterface<HelpSession> {};

// Only the last request counts: the viewer is closed at exit when it accepted that one.
TEST_P(HelpTest, ClosesTheViewerAtExitOnlyAfterAnAcceptedLastRequest) {
    HWND window = nullptr;
    // The handle is saved while the window exists, for comparison after the run, when gMainWindow
    // is null again.
    SimThen([&window] { window = gMainWindow; });
    for (bool accepted : GetParam().accepted) {
        // Set as a script step, not directly, so that each F1 meets its own answer; direct calls
        // would all take effect before the first key.
        SimThen([accepted] { SimSetHelpAvailable(accepted); });
        SimPressKey(VK_F1);
    }
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);

    size_t requests = 0;
    size_t quits = 0;
    for (const SimHelpCall& call : SimHelpCalls()) {
        // Holds for the closing call too: it must name the same window and file as the requests.
        EXPECT_EQ(call.window, window);
        EXPECT_EQ(call.file, "ARTWHEEL.HLP");
        EXPECT_EQ(call.data, 0u);
        if (call.command == HELP_INDEX) ++requests;
        if (call.command == HELP_QUIT) ++quits;
    }
    EXPECT_EQ(requests, GetParam().accepted.size());
    EXPECT_EQ(quits, GetParam().quitsAtExit);
    if (quits != 0) {
        // The closing call must come after every request, or the viewer would be opened again
        // behind it.
        EXPECT_EQ(SimHelpCalls().back().command, HELP_QUIT);
    }
}

const HelpSession kHelpSessions[] = {
    {"never_asked", {}, 0},
    {"accepted", {true}, 1},
    {"accepted_twice", {true, true}, 1},
    {"refused", {false}, 0},
    {"accepted_then_refused", {true, false}, 0},
    {"refused_then_accepted", {false, true}, 1},
};

INSTANTIATE_TEST_SUITE_P(Sessions, HelpTest, testing::ValuesIn(kHelpSessions),
                         ParamName());

// ---- About -----------------------------------------------------------------------------

TEST_F(CommandTest, AboutShowsWhatTheProgramReadsAndWhoMadeIt) {
    HWND window = nullptr;
    SimThen([&window] { window = gMainWindow; });
    SimPressKey(VK_F6);
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);

    // An ASSERT, since the next line takes the first element and must not run on an empty list.
    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    const SimMessageBox& box = SimMessageBoxes()[0];
    EXPECT_EQ(box.owner, window);
    EXPECT_EQ(box.caption, kDefaultCaption);
    EXPECT_EQ(box.flags, MB_OK | MB_ICONINFORMATION);
    const std::string opening =
        "ARTWHEEL(C) is a simple \"Old PrintShop\" Graphics Utility Program that allows you to "
        "view \"Old PrintShop\" Clip Art (.DAT and .NAM Files) in Windows, and to Copy the "
        "current Clip to the Windows ClipBoard. You can then Paste the Clip into your "
        "favorite Windows Paint Program or Word Processor.\n\nARTWHEEL(C) also reads \"New "
        "PrintShop\" Clip Art (.POG and .PNM Files), \"Old PrintMaster\" Clip Art (.SHP and "
        ".SDR Files), and \"Old PrintPartner\" Clip Art (Uncompressed .GPH Files).\nRead the "
        "ARTWHEEL(C) Help File for additional features.\n\n";
    // Only the start is compared word for word; the maker's lines that follow are searched for, so
    // their order and the text between them are left open.
    EXPECT_EQ(box.text.substr(0, opening.size()), opening);
    EXPECT_NE(box.text.find(std::string("\t\t") + kMakerCompany + "\n"), std::string::npos);
    EXPECT_NE(box.text.find(std::string("\t\t") + kMakerWebAddress + "\n"), std::string::npos);
    // Guards back(), which is undefined on an empty string.
    ASSERT_FALSE(box.text.empty());
    EXPECT_EQ(box.text.back(), '\n');
}

}  // namespace
