// The message loop on the simulated desktop: posted messages before the quit message
// before paints before input, erasing before painting, accelerators, and the input script.
#include <gtest/gtest.h>

#include "platform/core/inspect.h"
#include "platform/sim/sim.h"
#include "tests/support/colours.h"
#include "tests/support/param_name.h"
#include "tests/support/platform_fixtures.h"

namespace {

// Pumps the message loop of the simulated desktop and checks the order in which messages, paints
// and script steps come out. The fixture leaves a shown, painted window and an empty record of
// seen messages, so a test sees what it causes itself. Tests queue posts, invalid areas or script
// steps, then pump with SimRunUntilIdle, which leaves scripted input alone, or with RunLoop, which
// takes it and ends at a quit message. Hooks and SeenMessages give the order, and the window's
// surface shows what was erased. The accelerator tests call TranslateAccelerator directly and need
// no loop.
class MessageLoopTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        RegisterTestClass(static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        window_ = CreateTestWindow(WS_POPUP, 0, 0, 40, 30);
        ShowWindow(window_, SW_SHOWNORMAL);
        SimRunUntilIdle();  // the first paint erases everything in light grey
        HDC dc = GetDC(window_);
        const RECT all{0, 0, 40, 30};
        // White differs from the class's light grey brush, so a pixel that is light grey later was
        // erased after this point, and one that is still white was not.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(window_, dc);
        // Creation, showing and the first paint left messages of their own, which would spoil the
        // tests that compare the whole list.
        SeenMessages().clear();
    }

    // Runs a message loop as the program does, until GetMessage gives 0.
    MSG RunLoop() {
        MSG message{};
        while (GetMessage(&message, nullptr, 0, 0)) DispatchMessage(&message);
        // GetMessage has filled in the quit message by the time it gives 0, so callers can read
        // the exit code from wParam.
        return message;
    }

    HWND window_ = nullptr;
};

// Erasing belongs to BeginPaint and covers exactly the invalid area (the union of the rects).
TEST_F(MessageLoopTest, PaintErasesTheUnionOfInvalidAreasFirst) {
    PAINTSTRUCT seen{};
    std::vector<UINT> order;
    // Returning false leaves a message to the default handling. WM_ERASEBKGND takes that way: it
    // is noted here and then erased with the class brush, while BeginPaint is still running.
    SetMessageHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
        order.push_back(message);
        if (message != WM_PAINT) return false;
        BeginPaint(window, &seen);
        order.push_back(0);  // BeginPaint returned
        EndPaint(window, &seen);
        *result = 0;
        return true;
    });
    const RECT first{2, 3, 6, 8};
    const RECT second{10, 4, 12, 5};
    // Asking for erasure in one call is enough for the whole union. Left 2, top 3 and bottom 8
    // come from the first rectangle and right 12 from the second, which gives {2, 3, 12, 8}.
    InvalidateRect(window_, &first, TRUE);
    InvalidateRect(window_, &second, FALSE);
    SimRunUntilIdle();
    EXPECT_EQ(order, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND, 0}));
    EXPECT_EQ(seen.fErase, FALSE);  // the default handling erased
    EXPECT_EQ(seen.rcPaint.left, 2);
    EXPECT_EQ(seen.rcPaint.top, 3);
    EXPECT_EQ(seen.rcPaint.right, 12);
    EXPECT_EQ(seen.rcPaint.bottom, 8);
    SurfaceView surface = CoreWindowSurface(window_);
    EXPECT_EQ(surface.at(2, 3), kLightGrey);
    // (11, 7) lies in neither rectangle, only in their union. Right and bottom edges are
    // exclusive, so (12, 7) and (2, 8) stay white.
    EXPECT_EQ(surface.at(11, 7), kLightGrey);
    EXPECT_EQ(surface.at(12, 7), kWhite);
    EXPECT_EQ(surface.at(1, 3), kWhite);
    EXPECT_EQ(surface.at(2, 8), kWhite);
}

TEST_F(MessageLoopTest, NothingIsErasedWithoutBeingAsked) {
    InvalidateRect(window_, nullptr, FALSE);
    SimRunUntilIdle();
    EXPECT_EQ(SeenMessageIds(), std::vector<UINT>{WM_PAINT});
    EXPECT_EQ(CoreWindowSurface(window_).at(0, 0), kWhite);
}

// Painting waits until nothing is queued, and input until nothing needs painting.
TEST_F(MessageLoopTest, PostedMessagesComeFirstThenPaintsThenInput) {
    std::vector<UINT> order;
    // Scripted before anything else is queued, yet it has to come last; 0 marks it in the order
    // list.
    SimThen([&] { order.push_back(0); });
    InvalidateRect(window_, nullptr, TRUE);
    PostMessage(window_, WM_COMMAND, 1, 0);
    PostMessage(window_, WM_COMMAND, 2, 0);
    SetMessageHook([&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        // Adding wParam tells the two posts apart, as WM_COMMAND + 1 and WM_COMMAND + 2.
        if (message == WM_COMMAND) order.push_back(message + wParam);
        if (message == WM_PAINT) order.push_back(message);
        return false;
    });
    MSG last = RunLoop();
    EXPECT_EQ(order, (std::vector<UINT>{WM_COMMAND + 1, WM_COMMAND + 2, WM_PAINT, 0}));
    EXPECT_EQ(last.message, WM_QUIT);
    // Nothing here posts a quit message: the loop ends because the script has run out, and that
    // shows as this exit code.
    EXPECT_EQ(last.wParam, 0xFFFF);
    EXPECT_TRUE(SimScriptRanOut());
}

TEST_F(MessageLoopTest, QuitComesAfterPostedMessagesAndBeforePaints) {
    // The quit is asked for first but waits for the later post. The loop ends there, so the
    // invalid area is never painted and WM_PAINT is missing from the list.
    PostQuitMessage(3);
    PostMessage(window_, WM_COMMAND, 1, 0);
    InvalidateRect(window_, nullptr, TRUE);
    MSG last = RunLoop();
    EXPECT_EQ(last.wParam, 3);
    EXPECT_EQ(SeenMessageIds(), std::vector<UINT>{WM_COMMAND});
    EXPECT_FALSE(SimScriptRanOut());
}

TEST_F(MessageLoopTest, RunUntilIdleNeverTakesScriptedInput) {
    bool ran = false;
    SimThen([&] { ran = true; });
    PostMessage(window_, WM_COMMAND, 1, 0);
    SimRunUntilIdle();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(SimScriptRanOut());
    EXPECT_EQ(SeenMessageIds(), std::vector<UINT>{WM_COMMAND});
}

// What a step scripts happens at that point, before the steps scripted after it.
TEST_F(MessageLoopTest, AStepsOwnScriptRunsBeforeTheRest) {
    std::vector<int> order;
    // Steps scripted from inside a running step go ahead of those already waiting: while step 1
    // runs, the queue grows from {4} to {2, 3, 4}.
    SimThen([&] {
        order.push_back(1);
        SimThen([&] { order.push_back(2); });
        SimThen([&] { order.push_back(3); });
    });
    SimThen([&] { order.push_back(4); });
    RunLoop();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(MessageLoopTest, KeysGoToTheLastTopLevelWindow) {
    HWND later = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(SimFocusWindow(), later);
    SimPressKey(VK_F2);
    // The key is only scripted so far and arrives in RunLoop, so clearing here drops the new
    // window's creation messages and keeps the key's.
    SeenMessages().clear();
    RunLoop();
    ASSERT_EQ(SeenMessages().size(), 2u);
    EXPECT_EQ(SeenMessages()[0].window, later);
    EXPECT_EQ(SeenMessages()[0].message, WM_KEYDOWN);
    EXPECT_EQ(SeenMessages()[0].wParam, VK_F2);
    EXPECT_EQ(SeenMessages()[1].message, WM_KEYUP);
    DestroyWindow(later);
    EXPECT_EQ(SimFocusWindow(), window_);
}

TEST_F(MessageLoopTest, CoveringAWindowGreysItUntilItIsRepainted) {
    const RECT area{5, 5, 15, 10};
    bool greyBeforePaint = false;
    SimCoverWindow(window_, area);
    // This runs as a script step, and steps wait until nothing needs painting, so the covered area
    // has been repainted by the time it looks.
    SimThen([&] { greyBeforePaint = CoreWindowSurface(window_).at(5, 5) == kGrey; });
    SimCloseWindow(window_);
    RunLoop();
    EXPECT_FALSE(greyBeforePaint);  // the paint came before the next step
    // The surface can still be read although the scripted close has destroyed the window. (4, 5)
    // lies just left of the covered area and keeps its white.
    EXPECT_EQ(CoreWindowSurface(window_).at(5, 5), kLightGrey);
    EXPECT_EQ(CoreWindowSurface(window_).at(4, 5), kWhite);
    EXPECT_EQ(IsWindow(window_), FALSE);
}

// One key message with the modifiers held during it, and the command that the test's table should
// give.
struct AcceleratorCase {
    const char* name;
    WPARAM key;
    bool shift, control, alt;
    UINT message;
    int command;  // -1: not translated
};

// The test's table has F2 twice, 260 plain and 300 with Shift. Modifiers must match exactly, so F2
// with Control finds neither. The 'A' entry lacks FVIRTKEY and is passed over, even though its
// code equals the key's.
const AcceleratorCase kAcceleratorCases[] = {
    {"plain_key", VK_F2, false, false, false, WM_KEYDOWN, 260},
    {"last_entry", VK_DELETE, false, false, false, WM_KEYDOWN, 272},
    {"shifted_entry", VK_F2, true, false, false, WM_KEYDOWN, 300},
    {"wrong_modifier", VK_F2, false, true, false, WM_KEYDOWN, -1},
    {"key_up", VK_F2, false, false, false, WM_KEYUP, -1},
    {"ascii_entry_ignored", 'A', false, false, false, WM_KEYDOWN, -1},
    {"unknown_key", VK_F9, false, false, false, WM_KEYDOWN, -1},
};

class AcceleratorTest : public MessageLoopTest,
                        public testing::WithParamInterface<AcceleratorCase> {};

TEST_P(AcceleratorTest, MatchingKeysBecomeCommandsAtOnce) {
    const AcceleratorCase& c = GetParam();
    TestResources resources;
    resources.Add(9, "Keys",
                  MakeAccelerators({{FVIRTKEY, VK_F2, 260},
                                    {FVIRTKEY | FSHIFT, VK_F2, 300},
                                    {0, 'A', 301},
                                    {FVIRTKEY, VK_DELETE, 272}}));
    HACCEL table = LoadAccelerators(resources.Instance(), "KEYS");
    ASSERT_NE(table, nullptr);
    // The MSG has no field for Shift, Control or Alt, so they are set on the desktop before
    // translating.
    CoreSetKeyModifiers(c.shift, c.control, c.alt);
    MSG key{window_, c.message, c.key, 1};
    int16_t translated = TranslateAccelerator(window_, table, &key);
    if (c.command < 0) {
        EXPECT_EQ(translated, 0);
        EXPECT_TRUE(SeenMessages().empty());
        return;
    }
    EXPECT_EQ(translated, 1);
    ASSERT_EQ(SeenMessages().size(), 1u);
    // The command is sent, not posted: it has already been seen when TranslateAccelerator returns,
    // with no loop run.
    EXPECT_EQ(SeenMessages()[0].message, WM_COMMAND);
    EXPECT_EQ(SeenMessages()[0].wParam, c.command);
    EXPECT_EQ(SeenMessages()[0].lParam, 0x00010000);
}

INSTANTIATE_TEST_SUITE_P(Keys, AcceleratorTest, testing::ValuesIn(kAcceleratorCases),
                         ParamName());

TEST_F(MessageLoopTest, TheProgramsAcceleratorTableCoversItsTwelveKeys) {
    // Empties the log of the fixture's calls, so that front() below is the LoadAccelerators entry.
    SimTakeCallLog();
    HACCEL table = LoadAccelerators(CoreProgramInstance(), "ArtWheelAcc");
    ASSERT_NE(table, nullptr);
    const WPARAM keys[] = {VK_F1, VK_F2, VK_F3, VK_F4,  VK_F5,     VK_F6,
                           VK_F7, VK_F8, VK_F9, VK_F10, VK_ESCAPE, VK_DELETE};
    for (WPARAM key : keys) {
        MSG message{window_, WM_KEYDOWN, key, 1};
        EXPECT_EQ(TranslateAccelerator(window_, table, &message), 1) << key;
    }
    EXPECT_EQ(SeenMessages().size(), 12u);
    EXPECT_EQ(SimTakeCallLog().front(), "LoadAccelerators(ArtWheelAcc)");
}

}  // namespace
