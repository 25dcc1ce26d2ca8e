// The painting tests' main window: registered, created, shown and given its held device
// context and buffers in the start-up's order, and torn down in the teardown's.
#include "tests/support/view_desktop.h"

#include "common/buffers.h"
#include "common/program.h"
#include "app/window_geometry.h"
#include "common/library_state.h"
#include "library/picture_library.h"
#include "library/load_library_command.h"
#include "platform/sim/sim.h"
#include "view/picture_view.h"

namespace {

// Prepares a simulated desktop with one window and the program's globals pointing at it, so that
// tests can call program commands and look at the resulting pixels. SetUp must run before the
// other methods, which act on window_; TearDown gives back the library, buffers and device context
// and resets the simulation. Paint requests reach the program through ViewTestWindowProc.
const char* const kClassName = "ARTWHEEL_VIEW_TEST";

LRESULT ViewTestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        return PaintMainWindow(window);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void ViewDesktop::SetUp() {
    SimReset();
    gInstance = CoreProgramInstance();
    WNDCLASS windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ViewTestWindowProc;
    windowClass.hInstance = gInstance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kClassName;
    RegisterClass(&windowClass);
    // Placed as the start-up places the main window, without its menu bar.
    const WindowGeometry place = MainWindowGeometry(
        {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
         GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER),
         GetSystemMetrics(SM_CYCAPTION)});
    window_ = CreateWindow(kClassName, kDefaultCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                           place.x, place.y, place.width, place.height, nullptr, nullptr,
                           gInstance, nullptr);
    gMainWindow = window_;
    // The device context and origin are set before the window is shown, because UpdateWindow sends
    // WM_PAINT straight to the window procedure.
    gHeldDC = GetDC(window_);
    gOriginX = place.originX;
    gOriginY = place.originY;
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    // A failure here is fatal, so googletest skips the test body instead of running it without
    // buffers.
    ASSERT_EQ(AllocateBuffers(), 1);
    // Drops the calls logged during the set-up, so that a test's log begins with its own.
    SimTakeCallLog();
}

void ViewDesktop::TearDown() {
    gMainWindow = nullptr;
    CloseLibrary();
    FreeBuffers();
    // Needs window_ and the held context, so it comes before the simulation is reset.
    ReleaseDC(window_, gHeldDC);
    gHeldDC = nullptr;
    gOriginX = 0;
    gOriginY = 0;
    SimReset();
}

void ViewDesktop::LoadThroughCommand(const std::string& path) {
    SimAnswerOpenFile(path);
    LoadLibraryCommand(window_);
    SimRunUntilIdle();
}

void ViewDesktop::Repaint() {
    // TRUE asks for the background to be erased too, so anything the painting does not redraw
    // turns white and shows up in the pixel checks.
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
}

void ViewDesktop::RunScript() {
    MSG message;
    // GetMessage returns 0 for WM_QUIT, which ends the loop.
    while (GetMessage(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}
