// Windows on the simulated desktop: class registration, the client area that the frame,
// caption and menu bar leave, creation and destruction, and the default procedure.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/inspect.h"
#include "platform/sim/sim.h"
#include "tests/support/param_name.h"
#include "tests/support/platform_fixtures.h"

namespace {

// Creates windows of the test class on the simulated desktop and checks their layout, their
// messages and what is left once they are destroyed. The fixture resets the desktop and registers
// the class first, which CreateTestWindow depends on. A hook meant for WM_CREATE has to be set
// before the window is created, because that message arrives while CreateWindow is still running.
// SeenMessages records creation messages too, so tests either clear them or expect them.
class WindowsTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        RegisterTestClass();
    }
};

// A window style and the system metrics, with the client size they should leave. WS_CAPTION
// includes the border, so the wider_metrics case loses 3 on each side: 404 - 6 = 398 wide, and 442
// - 6 - 25 - 18 = 393 high. Without border or caption only the menu bar counts: 442 - 20 = 422.
struct GeometryCase {
    const char* name;
    DWORD style;
    bool menuAtCreation;
    int16_t border, caption, menuBar;
    int16_t clientWidth, clientHeight;
};

// A 404 x 442 window, as the program's main window is placed on a 640 x 480 screen.
const GeometryCase kGeometryCases[] = {
    {"plain", WS_POPUP, false, 1, 20, 20, 404, 442},
    {"border", WS_POPUP | WS_BORDER, false, 1, 20, 20, 402, 440},
    {"caption", WS_POPUP | WS_CAPTION, false, 1, 20, 20, 402, 420},
    {"caption_and_menu", WS_POPUP | WS_CAPTION, true, 1, 20, 20, 402, 400},
    {"wider_metrics", WS_POPUP | WS_CAPTION, true, 3, 25, 18, 398, 393},
    {"menu_only", WS_POPUP, true, 1, 20, 20, 404, 422},
};

class GeometryTest : public WindowsTest, public testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTest, ClientAreaIsTheWindowLessFrameCaptionAndMenu) {
    const GeometryCase& c = GetParam();
    // The metrics are set before the window exists, so that its client area is laid out with them
    // from the start.
    SimSetSystemMetric(SM_CXBORDER, c.border);
    SimSetSystemMetric(SM_CYBORDER, c.border);
    SimSetSystemMetric(SM_CYCAPTION, c.caption);
    SimSetSystemMetric(SM_CYMENU, c.menuBar);
    HMENU menu = c.menuAtCreation ? CreateMenu() : nullptr;
    HWND window = CreateTestWindow(c.style, 118, 18, 404, 442, menu);
    ASSERT_NE(window, nullptr);
    RECT windowRect{};
    RECT client{};
    GetWindowRect(window, &windowRect);
    GetClientRect(window, &client);
    // The window rectangle is in screen coordinates and includes the frame, while the client
    // rectangle starts at 0, 0.
    EXPECT_EQ(windowRect.left, 118);
    EXPECT_EQ(windowRect.top, 18);
    EXPECT_EQ(windowRect.right, 118 + 404);
    EXPECT_EQ(windowRect.bottom, 18 + 442);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, c.clientWidth);
    EXPECT_EQ(client.bottom, c.clientHeight);
    SurfaceView surface = CoreWindowSurface(window);
    EXPECT_EQ(surface.width, c.clientWidth);
    EXPECT_EQ(surface.height, c.clientHeight);
    // The far corner is the last pixel inside the surface, and it is already white without a paint
    // having been run.
    EXPECT_EQ(surface.at(c.clientWidth - 1, c.clientHeight - 1), 0x00FFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Styles, GeometryTest, testing::ValuesIn(kGeometryCases),
                         ParamName());

// The program attaches its menu bar during WM_CREATE; the client area shrinks then.
TEST_F(WindowsTest, SetMenuDuringCreationShrinksTheClientArea) {
    RECT duringCreate{};
    SetMessageHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_CREATE) return false;
        SetMenu(window, CreateMenu());
        // Measured inside the hook, to show that the area shrinks as soon as SetMenu is called and
        // not only once creation is over.
        GetClientRect(window, &duringCreate);
        *result = 0;
        return true;
    });
    HWND window = CreateTestWindow(WS_POPUP | WS_CAPTION, 0, 0, 404, 442);
    ASSERT_NE(window, nullptr);
    // WM_CREATE came before CreateWindow returned.
    ASSERT_FALSE(SeenMessages().empty());
    EXPECT_EQ(SeenMessages().front().message, WM_CREATE);
    // 442 less the borders (1 each), the caption (20) and the menu bar (18).
    EXPECT_EQ(duringCreate.bottom, 402);
    EXPECT_EQ(CoreWindowSurface(window).height, 402);
    // Taking the menu bar away gives its 18 rows back: 402 + 18 = 420.
    SetMenu(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 420);
}

TEST_F(WindowsTest, AClassIsRegisteredOnce) {
    WNDCLASS again{};
    again.lpfnWndProc = DefWindowProc;
    again.lpszClassName = "platformtest";  // class names ignore case
    EXPECT_EQ(RegisterClass(&again), 0);
    again.lpszClassName = "OTHER";
    EXPECT_NE(RegisterClass(&again), 0);
    EXPECT_EQ(CreateWindow("NOSUCHCLASS", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowsTest, ACreationRefusedByWmCreateGivesNoWindow) {
    // A result of -1 from WM_CREATE makes CreateWindow give up and return null.
    SetMessageHook([](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_CREATE) return false;
        *result = -1;
        return true;
    });
    EXPECT_EQ(CreateTestWindow(WS_POPUP, 0, 0, 10, 10), nullptr);
}

// A destroyed window's handle stays safe to pass: everything refuses or does nothing.
TEST_F(WindowsTest, DestroyedWindowsAreGoneButTheirHandlesStaySafe) {
    HWND window = CreateTestWindow(WS_POPUP | WS_CAPTION, 0, 0, 100, 100);
    HMENU bar = CreateMenu();
    HMENU popup = CreateMenu();
    AppendMenu(popup, MF_STRING, 7, "Item");
    // With MF_POPUP the id argument carries the submenu's handle. The popup then belongs to the
    // bar and the bar to the window, so destroying the window destroys both, as the counts of -1
    // below show.
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&File");
    SetMenu(window, bar);
    PostMessage(window, WM_COMMAND, 7, 0);
    // The posted command has not been delivered yet, so this clears the creation messages and
    // leaves the post waiting.
    SeenMessages().clear();

    EXPECT_EQ(DestroyWindow(window), TRUE);
    EXPECT_EQ(SeenMessageIds(), std::vector<UINT>{WM_DESTROY});
    EXPECT_EQ(IsWindow(window), FALSE);
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_EQ(GetMenuItemCount(popup), -1);
    EXPECT_EQ(DestroyWindow(window), FALSE);
    SetWindowText(window, "late");
    EXPECT_EQ(GetDC(window), nullptr);
    // Starts with ones, so a 0 on the right proves that GetClientRect wrote to the rectangle even
    // for a destroyed window.
    RECT client{1, 1, 1, 1};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 0);
    // The message posted before the window went is dropped with it.
    SimRunUntilIdle();
    EXPECT_EQ(SeenMessageIds(), std::vector<UINT>{WM_DESTROY});
    EXPECT_TRUE(CoreTopLevelWindows().empty());
}

TEST_F(WindowsTest, DefaultHandlingOfCloseDestroysTheWindow) {
    HWND window = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    // SendMessage handles the close before it returns, so the window is gone without running a
    // loop.
    EXPECT_EQ(SendMessage(window, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(IsWindow(window), FALSE);
    EXPECT_EQ(SeenMessageIds(), (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowsTest, WindowTextIsCutToTheBuffer) {
    HWND window = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    SetWindowText(window, "Now Clipping ANIMALS.DAT");
    EXPECT_EQ(CoreWindowText(window), "Now Clipping ANIMALS.DAT");
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // The size of 5 includes the terminator: four characters are copied, the zero goes to
    // buffer[4], and buffer[5] keeps its 'x'. The returned length leaves the terminator out.
    EXPECT_EQ(GetWindowText(window, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Now ");
    EXPECT_EQ(buffer[5], 'x');
    EXPECT_EQ(SimTakeCallLog().back(), "SetWindowText(Now Clipping ANIMALS.DAT)");
}

TEST_F(WindowsTest, StyleReportsVisibilityAsWindowsDoes) {
    // The WS_VISIBLE bit is not in this value, so the style reads back unchanged until ShowWindow
    // adds it.
    constexpr DWORD kStyle = 0x81CA0000;
    HWND window = CreateTestWindow(kStyle, 0, 0, 10, 10);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), kStyle);
    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), kStyle | WS_VISIBLE);
}

}  // namespace
