// The simulated desktop for tests: settable screen metrics, scripted input and scripted
// answers to message boxes and dialogs, and records of what the program showed and called.
//
// Deterministic: nothing here reads the clock or the real screen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/inspect.h"
#include "platform/windows.h"

// Forgets every window, class, message, script, record and clipboard content, and puts the
// metrics back to 640 x 480 with borders 1, caption 20, menu 18 and dialog frames 3.
void SimReset();
void SimSetSystemMetric(int index, int16_t value);

// Input, taken in order whenever the queue is empty and no window needs painting. What a
// running step scripts goes right after that step, before the rest of the script.
void SimPressKey(WPARAM virtualKey);              // WM_KEYDOWN then WM_KEYUP to the focus
void SimChooseMenu(HWND window, WPARAM id);       // WM_COMMAND id with lParam 0
void SimCloseWindow(HWND window);                 // WM_CLOSE, as the system menu sends it
// Covers part of the client area (filled grey, 0x00808080) and uncovers it again.
void SimCoverWindow(HWND window, const RECT& area);
void SimThen(std::function<void()> step);         // runs a test step at that point
// True once the program asked for input after the script ran out; GetMessage then
// returned 0 with the exit code 0xFFFF.
bool SimScriptRanOut();
// Dispatches queued messages and paints, without accelerators, until nothing is left;
// for tests that call the program's functions directly.
void SimRunUntilIdle();
// The window that receives keys: the last top-level window created that still exists.
HWND SimFocusWindow();

// Message boxes: each is answered with the next scripted button; when none is scripted, with
// its default button (OK, or Yes for a Yes/No box).
void SimAnswerMessageBox(int16_t button);
struct SimMessageBox {
    HWND owner;
    std::string text;
    std::string caption;  // "Error" for a null caption
    bool nullCaption;
    UINT flags;
    int16_t answer;
};
const std::vector<SimMessageBox>& SimMessageBoxes();

// Open-file dialogs: each takes the next scripted answer, a path or nothing (cancel); an
// unscripted dialog is cancelled. The user ends in endFolder, by default the chosen path's
// folder (none for a bare name or a cancel: the dialog's starting folder), which becomes
// the current folder as the dialog record's flags say (see GetOpenFileName). Each
// SimReset returns to the folder the process started in.
void SimAnswerOpenFile(std::optional<std::string> path, std::string endFolder = {});
const std::vector<OpenFileRequest>& SimOpenFileRequests();

// Modal dialogs: each runs the next script of user actions; a dialog left open when its
// script ends is recorded as unfinished and ended with 0.
struct SimDialogAction {
    enum Kind { Type, Press, Enter, Escape } kind;
    int16_t id = 0;
    std::string text;
};
void SimAnswerDialog(std::vector<SimDialogAction> actions);
void SimFailNextDialog();  // DialogBox cannot create the next dialog and gives -1
struct SimDialogRun {
    std::string templateName;
    HWND owner;
    DialogLayout layout;
    bool unfinished;
    int16_t result;
};
const std::vector<SimDialogRun>& SimDialogRuns();

// Cursors: the system cursor ids set, in order.
const std::vector<uint16_t>& SimCursorChanges();

// Help.
void SimSetHelpAvailable(bool available);
struct SimHelpCall {
    HWND window;
    std::string file;
    UINT command;
    DWORD data;
    BOOL result;
};
const std::vector<SimHelpCall>& SimHelpCalls();
bool SimHelpShowing();

// Clipboard.
void SimSetClipboardBusy(bool busy);  // OpenClipboard fails while another program holds it
std::optional<std::vector<BYTE>> SimClipboardData(UINT format);
// The flags the program passed to GlobalAlloc for the block the clipboard holds.
std::optional<UINT> SimClipboardBlockFlags(UINT format);
void SimPutClipboardData(UINT format, std::vector<BYTE> data);  // as another program would

// Global memory: the Nth GlobalAlloc or GlobalLock from now on fails.
void SimFailGlobalAlloc(int nth);
void SimFailGlobalLock(int nth);
// Blocks allocated and not yet freed, the clipboard's included.
int SimLiveGlobalBlocks();

// The log of platform calls the program made, one line each, such as
// "SetWindowText(ARTWHEEL ...)" or "ReleaseDC"; drained by each call. A call is logged
// whether or not it succeeds. The lines:
//   RegisterClass(<class>)  CreateWindow(<class>)  ShowWindow  UpdateWindow  DestroyWindow
//   PostQuitMessage(<code>)  SetWindowText(<text>)  InvalidateRect  SetMenu
//   GetDC  ReleaseDC  BeginPaint  EndPaint  CreateCompatibleDC  DeleteDC  DeleteObject
//   FillRect  BitBlt  TextOut(<text>)  SetDIBitsToDevice
//   FindResource(<name>)  LoadResource  LockResource  FreeResource
//   LoadAccelerators(<name>)  LoadIcon(<name>)  LoadBitmap(<name>)
//   SetCursor(<id>)           with 32512 for IDC_ARROW, 32514 for IDC_WAIT, 0 for none
//   GlobalAlloc(<size>)  GlobalLock  GlobalUnlock  GlobalFree
//   MessageBox(<text>)  WinHelp(<file>,<command number>)
//   DialogBox(<template>)  EndDialog(<result>)  MakeProcInstance  FreeProcInstance
//   OpenClipboard  EmptyClipboard  SetClipboardData(<format number>)  CloseClipboard
// A name given as an integer id shows as "#<id>". Nothing the simulated user does
// (covering a window, ending a dialog left open) is logged.
std::vector<std::string> SimTakeCallLog();
