// Start-up and teardown of the whole program on the simulated desktop: the window and its
// class, the buffers and the display header, the order of teardown, a start-up without
// memory, a second copy, the command line and the ways to end the program.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "common/commands.h"
#include "common/library_state.h"
#include "common/program.h"
#include "tests/support/app_session.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"

namespace {

class StartUpTest : public testing::Test {
protected:
    void SetUp() override { SimReset(); }
    void TearDown() override { SimReset(); }
};

// The display header as the start-up leaves it: 176 x 104, one plane, one bit, 2,496 bytes
// of image, two colours, white (with its reserved byte 255) then black.
const BYTE kInitialDisplayHeader[kBitmapHeaderSize] = {
    40, 0, 0, 0,  176, 0, 0, 0,  104, 0, 0, 0,  1, 0,  1, 0,
    0, 0, 0, 0,   0xC0, 9, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0,
    2, 0, 0, 0,   0, 0, 0, 0,   255, 255, 255, 255,  0, 0, 0, 0,
};

TEST_F(StartUpTest, InitialisesTheDisplayHeaderAndItsTemplate) {
    std::vector<BYTE> header;
    std::vector<BYTE> exportTemplate;
    SimThen([&] {
        header.assign(gDisplayHeader, gDisplayHeader + kBitmapHeaderSize);
        exportTemplate.assign(gExportHeaderTemplate, gExportHeaderTemplate + kBitmapHeaderSize);
    });
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);
    const std::vector<BYTE> expected(std::begin(kInitialDisplayHeader),
                                     std::end(kInitialDisplayHeader));
    EXPECT_EQ(header, expected);
    EXPECT_EQ(exportTemplate, expected);
}

TEST_F(StartUpTest, CreatesTheMainWindowThenPaintsThenAllocates) {
    LONG style = 0;
    std::string caption;
    HICON icon = nullptr;
    SimThen([&] {
        style = GetWindowLong(gMainWindow, GWL_STYLE);
        caption = CoreWindowText(gMainWindow);
        icon = CoreClassIcon(gMainWindow);
    });
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);
    EXPECT_EQ(static_cast<DWORD>(style) & ~WS_VISIBLE, 0x81CA0000u);
    EXPECT_NE(static_cast<DWORD>(style) & WS_VISIBLE, 0u);
    EXPECT_EQ(caption, kDefaultCaption);
    EXPECT_NE(icon, nullptr);
    // The menus are attached during creation; the first paint comes before any buffer.
    const std::vector<std::string> expected = {
        "RegisterClass(ARTWHEEL)", "FindResource(MYFONT)", "LoadResource", "LockResource",
        "LoadAccelerators(ArtWheelAcc)", "CreateWindow(ARTWHEEL)", "SetMenu", "GetDC",
        "ShowWindow", "UpdateWindow", "GlobalAlloc(65344)", "GlobalAlloc(65344)",
        "GlobalAlloc(48)", "GlobalAlloc(48)", "GlobalAlloc(65152)",
    };
    const std::vector<std::string> startUp =
        CallsAmong(SimTakeCallLog(), {"RegisterClass", "FindResource", "LoadResource",
                                      "LockResource", "LoadAccelerators", "CreateWindow",
                                      "SetMenu", "GetDC", "ShowWindow", "UpdateWindow",
                                      "GlobalAlloc"});
    ASSERT_GE(startUp.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(startUp.begin(), startUp.begin() + expected.size()),
              expected);
}

// The window handle is gone before the library closes, so the caption of the destroyed
// window is left alone; the buffers go before the device context, the font last.
TEST_F(StartUpTest, TearsDownInOrderAfterTheLoopEnds) {
    TempDirectory directory;
    const SmallLibraryPaths library = WriteSmallLibrary(
        directory.path(), "ANIMALS", OldPrintShop,
        {PatternedSmallPicture(1), PatternedSmallPicture(2)}, {"CAT", "DOG"});
    SimAnswerOpenFile(library.dataPath);
    SimPressKey(VK_F7);
    SimThen([] { ASSERT_EQ(gLibrary.loaded, 1); });
    SimThen([] { SimTakeCallLog(); });
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);

    const std::vector<std::string> log = SimTakeCallLog();
    const size_t quit = FindCall(log, "PostQuitMessage");
    ASSERT_LT(quit, log.size());
    const std::vector<std::string> afterLoop(log.begin() + quit + 1, log.end());
    EXPECT_EQ(CountCalls(afterLoop, "SetWindowText"), 0u);
    // The buffers, and whatever the library held, go before the device context; the font
    // goes last.
    const std::vector<std::string> releases =
        CallsAmong(afterLoop, {"GlobalFree", "ReleaseDC", "GlobalUnlock", "FreeResource"});
    ASSERT_GE(releases.size(), 3u);
    const std::vector<std::string> last(releases.end() - 3, releases.end());
    EXPECT_EQ(last, (std::vector<std::string>{"ReleaseDC", "GlobalUnlock", "FreeResource"}));
    const std::vector<std::string> before(releases.begin(), releases.end() - 3);
    EXPECT_GE(CountCalls(before, "GlobalFree"), 5u);
    EXPECT_TRUE(StartsWith(afterLoop.back(), "FreeResource"));

    EXPECT_EQ(gMainWindow, nullptr);
    EXPECT_EQ(gLibrary.loaded, 0);
    EXPECT_EQ(gLibrary.dataFile, -1);
    EXPECT_EQ(gLibrary.namesTable, nullptr);
    EXPECT_EQ(gDisplayBits, nullptr);
    EXPECT_EQ(SimLiveGlobalBlocks(), 0);
}

// Without every buffer the first picture could not be shown: the start-up says so and ends.
struct MissingBuffer {
    const char* name;
    void (*fail)(int nth);
    int nth;  // which of the five buffers
};

void PrintTo(const MissingBuffer& c, std::ostream* out) { *out << c.name; }

class StartUpWithoutMemoryTest : public StartUpTest,
                                 public testing::WithParamInterface<MissingBuffer> {};

TEST_P(StartUpWithoutMemoryTest, ShowsTheMessageAndEndsWithEverythingReleased) {
    bool loopRan = false;
    SimThen([&loopRan] { loopRan = true; });
    SimPressKey(VK_ESCAPE);
    GetParam().fail(GetParam().nth);
    EXPECT_EQ(RunProgram(), 1);

    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    const SimMessageBox& box = SimMessageBoxes()[0];
    EXPECT_EQ(box.text, "Memory Allocation Error!");
    EXPECT_EQ(box.caption, kDefaultCaption);
    EXPECT_EQ(box.flags, MB_SYSTEMMODAL | MB_ICONHAND);
    EXPECT_FALSE(loopRan);
    for (HWND window : CoreTopLevelWindows()) {
        EXPECT_FALSE(IsWindow(window));
    }
    EXPECT_EQ(SimLiveGlobalBlocks(), 0);
    EXPECT_EQ(gRawPicture, nullptr);
    EXPECT_EQ(gDisplayHeader, nullptr);
    EXPECT_EQ(gDisplayBits, nullptr);
    const std::vector<std::string> log = SimTakeCallLog();
    EXPECT_EQ(CountCalls(log, "DestroyWindow"), 1u);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(StartsWith(log.back(), "FreeResource"));
}

const MissingBuffer kMissingBuffers[] = {
    {"raw_picture", SimFailGlobalAlloc, 1},  {"work", SimFailGlobalAlloc, 2},
    {"header", SimFailGlobalAlloc, 3},       {"template", SimFailGlobalAlloc, 4},
    {"bits", SimFailGlobalAlloc, 5},         {"raw_picture_lock", SimFailGlobalLock, 1},
    {"bits_lock", SimFailGlobalLock, 5},
};

INSTANTIATE_TEST_SUITE_P(EachBuffer, StartUpWithoutMemoryTest,
                         testing::ValuesIn(kMissingBuffers),
                         ParamName());

// A second copy shares the class the first one registered, and runs on its own.
TEST_F(StartUpTest, SecondInstanceDoesNotRegisterTheClassAgain) {
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);
    EXPECT_EQ(CountCalls(SimTakeCallLog(), "RegisterClass"), 1u);

    std::string caption;
    SimThen([&caption] { caption = CoreWindowText(gMainWindow); });
    SimPressKey(VK_ESCAPE);
    EXPECT_EQ(RunProgram(CoreProgramInstance()), 0);
    const std::vector<std::string> log = SimTakeCallLog();
    EXPECT_EQ(CountCalls(log, "RegisterClass"), 0u);
    EXPECT_EQ(CountCalls(log, "CreateWindow(ARTWHEEL)"), 1u);
    EXPECT_EQ(caption, kDefaultCaption);
}

// The class cannot be registered twice: a copy that believes it is the first has no
// window to show anything in, and ends at once.
TEST_F(StartUpTest, EndsQuietlyWhenTheClassCannotBeRegistered) {
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);
    SimTakeCallLog();
    EXPECT_EQ(RunProgram(), 1);
    const std::vector<std::string> log = SimTakeCallLog();
    EXPECT_EQ(CountCalls(log, "CreateWindow"), 0u);
    EXPECT_EQ(CountCalls(log, "MessageBox"), 0u);
}

TEST_F(StartUpTest, IgnoresAFileNamedOnTheCommandLine) {
    TempDirectory directory;
    const SmallLibraryPaths library = WriteSmallLibrary(
        directory.path(), "ANIMALS", OldPrintShop, {PatternedSmallPicture(1)}, {"CAT"});
    int16_t loaded = -1;
    std::string caption;
    SimThen([&] {
        loaded = gLibrary.loaded;
        caption = CoreWindowText(gMainWindow);
    });
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(nullptr, library.dataPath.c_str()), 0);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(caption, kDefaultCaption);
    EXPECT_TRUE(SimOpenFileRequests().empty());
}

// ESC, the Exit menu item and the system menu's Close all end the program with 0, at once.
struct ExitWay {
    const char* name;
    void (*script)();
};

void PrintTo(const ExitWay& c, std::ostream* out) { *out << c.name; }

class ExitTest : public StartUpTest, public testing::WithParamInterface<ExitWay> {};

TEST_P(ExitTest, EndsTheProgramWithZero) {
    GetParam().script();
    bool ranOn = false;
    SimThen([&ranOn] { ranOn = true; });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(ranOn);
    EXPECT_FALSE(SimScriptRanOut());
    EXPECT_TRUE(SimMessageBoxes().empty());
    EXPECT_EQ(CountCalls(SimTakeCallLog(), "PostQuitMessage(0)"), 1u);
}

const ExitWay kExitWays[] = {
    {"escape", [] { SimPressKey(VK_ESCAPE); }},
    {"exit_menu", [] { ThenChooseMenu(kCommandExit); }},
    {"close_window", [] { SimThen([] { SimCloseWindow(gMainWindow); }); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, ExitTest, testing::ValuesIn(kExitWays),
                         ParamName());

}  // namespace
