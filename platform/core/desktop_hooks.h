// What the shared core offers the simulated desktop beyond inspect.h: a fresh desktop,
// scheduled failures, idle dispatching and the records the sim's read-back is built from.
//
// Private to the platform: only platform/sim includes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows.h"

// Destroys every window, class, menu, object, block and queued message, empties the
// clipboard and the call log, and drops the scheduled failures.
void CoreResetDesktop();

// Takes one posted message or, when none is queued, one WM_PAINT, and dispatches it
// without accelerators; false when there was nothing to do. Never waits for input.
bool CoreDispatchOnePending();

// As the window system does it, not the program: nothing is logged.
void CoreFillClientArea(HWND window, const RECT& area, COLORREF colour);
void CoreInvalidate(HWND window, const RECT& area, BOOL erase);

// The Nth GlobalAlloc or GlobalLock from now on fails (nth counts from 1).
void CoreFailGlobalAlloc(int nth);
void CoreFailGlobalLock(int nth);
// Blocks the program allocated and has not freed, the clipboard's included.
int CoreLiveGlobalBlocks();

void CoreFailNextDialog();
// Ends a dialog the user left open, as the window system does it: nothing is logged.
void CoreCloseDialog(HWND dialog, int16_t result);
std::string CoreDialogTemplateName(HWND dialog);
HWND CoreDialogOwner(HWND dialog);
int16_t CoreDialogResult(HWND dialog);
// The default push button's id, or IDOK when the dialog has none.
int16_t CoreDialogDefaultButton(HWND dialog);

// True while the backend answers a MessageBox whose caption was null.
bool CoreMessageBoxCaptionWasNull();

struct CoreHelpCall {
    HWND window;
    std::string file;
    UINT command;
    DWORD data;
    BOOL result;
};
const std::vector<CoreHelpCall>& CoreHelpCalls();

// What the clipboard holds in a format, and data put there as another program would.
std::optional<std::vector<BYTE>> CoreClipboardBytes(UINT format);
// The flags GlobalAlloc was given for the block the clipboard holds in a format.
std::optional<UINT> CoreClipboardBlockFlags(UINT format);
void CorePutClipboardData(UINT format, const std::vector<BYTE>& data);
