// The program's entry point: registers and places the main window, takes the resources,
// the held device context and the buffers, runs the message loop and tears everything down.
#include "common/buffers.h"
#include "app/main_window.h"
#include "common/program.h"
#include "app/window_geometry.h"
#include "common/library_state.h"
#include "library/picture_library.h"
#include "platform/windows.h"

namespace {

constexpr const char kMainWindowClass[] = "ARTWHEEL";
constexpr const char kIconName[] = "MyIcon";
constexpr const char kFontName[] = "MYFONT";
constexpr const char kAcceleratorsName[] = "ArtWheelAcc";

// No sizing frame and no maximize box: the picture area has one size.
constexpr DWORD kMainWindowStyle =
    WS_POPUP | WS_MAXIMIZE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
static_assert(kMainWindowStyle == 0x81CA0000);

// The window could not be made, or the buffers could not be had.
constexpr int kStartFailed = 1;

ATOM RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASS windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, kIconName);
    windowClass.hCursor = nullptr;  // commands set the wait and arrow cursors themselves
    windowClass.hbrBackground = GetStockObject(WHITE_BRUSH);
    windowClass.lpszMenuName = nullptr;  // built on WM_CREATE
    windowClass.lpszClassName = kMainWindowClass;
    return RegisterClass(&windowClass);
}

WindowGeometry PlaceMainWindow() {
    const ScreenMetrics screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                  GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER),
                                  GetSystemMetrics(SM_CYCAPTION)};
    const WindowGeometry geometry = MainWindowGeometry(screen);
    gOriginX = geometry.originX;
    gOriginY = geometry.originY;
    return geometry;
}

// Without the font the viewer runs on; only the export needs it.
void LoadFont(HINSTANCE instance) {
    HRSRC found = FindResource(instance, kFontName, RT_RCDATA);
    if (found == nullptr) return;
    gFontResource = LoadResource(instance, found);
    if (gFontResource == nullptr) return;
    gFontData = static_cast<const BYTE*>(LockResource(gFontResource));
}

void ReleaseFont() {
    GlobalUnlock(gFontResource);
    FreeResource(gFontResource);
    gFontResource = nullptr;
    gFontData = nullptr;
}

int RunMessageLoop() {
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0)) {
        if (TranslateAccelerator(gMainWindow, gAccelerators, &message) != 0) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return message.wParam;
}

// The window handle goes first, so that closing the library no longer sets the caption of
// a window that is gone; the library writes the display header, so it closes before the
// buffers are released.
void TearDown(HWND window) {
    gMainWindow = nullptr;
    CloseLibrary();
    FreeBuffers();
    ReleaseDC(window, gHeldDC);
    gHeldDC = nullptr;
    ReleaseFont();
}

// Every command draws through the buffers, so the program cannot run without them.
int EndWithoutBuffers(HWND window) {
    MessageBox(window, kMemoryAllocationError, kDefaultCaption,
               MB_SYSTEMMODAL | MB_ICONHAND);
    DestroyWindow(window);
    TearDown(window);
    return kStartFailed;
}

}  // namespace

// A file named on the command line is not opened: the program starts with no library.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char*, int showCommand) {
    gInstance = instance;
    // A second copy shares the class the first one registered.
    if (previousInstance == nullptr && RegisterMainWindowClass(instance) == 0) {
        return kStartFailed;
    }
    const WindowGeometry geometry = PlaceMainWindow();
    LoadFont(instance);
    gAccelerators = LoadAccelerators(instance, kAcceleratorsName);

    HWND window = CreateWindow(kMainWindowClass, kDefaultCaption, kMainWindowStyle, geometry.x,
                               geometry.y, geometry.width, geometry.height, nullptr, nullptr,
                               instance, nullptr);
    if (window == nullptr) {
        ReleaseFont();
        return kStartFailed;
    }
    gMainWindow = window;
    gHeldDC = GetDC(window);
    // The first paint shows the splash picture, which needs no buffer.
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    if (AllocateBuffers() == 0) return EndWithoutBuffers(window);

    const int exitCode = RunMessageLoop();
    TearDown(window);
    return exitCode;
}
