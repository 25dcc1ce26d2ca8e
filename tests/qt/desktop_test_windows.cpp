// The test windows and the queue helpers: a marker posted last tells where the messages
// the desktop posted end, so taking them never waits for input.
#include "tests/qt/desktop_test_windows.h"

#include <QCoreApplication>

#include "app/main_window.h"
#include "common/program.h"
#include "app/window_geometry.h"
#include "platform/core/inspect.h"

namespace {

constexpr UINT kEndMarker = 0x7F00;  // no message of the platform has this number
constexpr DWORD kProgramWindowStyle = 0x81CA0000;
constexpr DWORD kRecorderStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

std::vector<WPARAM> gRecordedCommands;

LRESULT RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) gRecordedCommands.push_back(wParam);
    return DefWindowProc(window, message, wParam, lParam);
}

void Register(const char* name, WNDPROC procedure) {
    WNDCLASS windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = CoreProgramInstance();
    windowClass.hIcon = LoadIcon(CoreProgramInstance(), "MyIcon");
    windowClass.hbrBackground = GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = name;
    RegisterClass(&windowClass);  // 0 once it is registered: the class stays for all tests
}

HWND CreateShown(const char* className, DWORD style) {
    const WindowGeometry place = ProgramWindowGeometry();
    HWND window = CreateWindow(className, "ARTWHEEL under test", style, place.x, place.y,
                               place.width, place.height, nullptr, nullptr,
                               CoreProgramInstance(), nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // Let Qt show and activate the window, so that it has the keyboard.
    QCoreApplication::processEvents();
    return window;
}

// Takes messages up to the marker; paints come only when the queue is empty, so none is
// taken before it.
std::vector<MSG> TakeUpToMarker(HWND window) {
    PostMessage(window, kEndMarker, 0, 0);
    std::vector<MSG> taken;
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0) && message.message != kEndMarker) {
        taken.push_back(message);
    }
    return taken;
}

}  // namespace

WindowGeometry ProgramWindowGeometry() {
    return MainWindowGeometry({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                               GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER),
                               GetSystemMetrics(SM_CYCAPTION)});
}

HWND CreateProgramWindow() {
    gInstance = CoreProgramInstance();  // the splash picture is loaded from it
    Register("ARTWHEEL", MainWindowProc);
    return CreateShown("ARTWHEEL", kProgramWindowStyle);
}

HWND CreateRecorderWindow() {
    Register("QtTestRecorder", RecorderProc);
    ClearRecordedCommands();
    return CreateShown("QtTestRecorder", kRecorderStyle);
}

const std::vector<WPARAM>& RecordedCommands() { return gRecordedCommands; }

void ClearRecordedCommands() { gRecordedCommands.clear(); }

std::vector<MSG> TakePostedMessages(HWND window) { return TakeUpToMarker(window); }

void DispatchPostedMessages(HWND window, HACCEL accelerators) {
    for (MSG message : TakeUpToMarker(window)) {
        if (TranslateAccelerator(window, accelerators, &message) != 0) continue;
        DispatchMessage(&message);
    }
}

void DestroyTestWindow(HWND window) {
    DestroyWindow(window);
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0)) {
    }
}
