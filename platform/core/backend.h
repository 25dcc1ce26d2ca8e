// What the shared core asks of a desktop backend (sim or qt), chosen at link time.
//
// The core owns windows, the message queue, drawing surfaces, resources, dialogs' controls
// and the clipboard's contents; a backend only meets the user: it shows, waits, asks.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows.h"

struct OpenFileRequest {
    HWND owner;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
    int filterIndex;                                           // 1-based
    std::string proposedName;
    std::string initialDirectory;
    DWORD flags;
    std::string startFolder;  // the initial directory, or the current folder when none is given
};

// What the user did in the open-file dialog: the chosen full path, or nothing when they
// cancelled, and the folder the dialog showed when it ended (empty: the one it started in).
struct OpenFileAnswer {
    std::optional<std::string> path;
    std::string folder;
};

int16_t BackendSystemMetric(int index);

// Called when GetMessage finds nothing to hand out: wait for the user and post what they
// did with PostMessage. False when no input can ever come again.
bool BackendWaitForInput();

void BackendWindowCreated(HWND window);
void BackendWindowDestroyed(HWND window);
void BackendWindowShown(HWND window, int showCommand);
void BackendWindowTextChanged(HWND window);
void BackendMenuChanged(HWND window);
// The window's pixels (see platform/core/inspect.h) changed inside this rectangle.
void BackendSurfaceChanged(HWND window, const RECT& area);

void BackendSetCursor(uint16_t systemCursorId);

// Returns the button pressed (IDOK, IDYES, ...). The caption is never null here.
int16_t BackendMessageBox(HWND owner, const std::string& text, const std::string& caption,
                          UINT flags);
OpenFileAnswer BackendChooseOpenFile(const OpenFileRequest& request);
// Runs a modal dialog that the core has built and initialised; returns once the dialog
// procedure has called EndDialog (see CoreDialog* in platform/core/inspect.h).
void BackendRunModalDialog(HWND dialog);

// False when another program holds the clipboard.
bool BackendOpenClipboard();
// The clipboard now holds this block in this format (after CloseClipboard).
void BackendClipboardChanged(UINT format, const std::vector<BYTE>& data);

bool BackendShowHelp(const std::string& title, const std::string& document);
void BackendCloseHelp();
