// The core's read-back and driving functions for backends and tests: window pixels,
// geometry and controls, and the calls a backend makes to act for the user in a dialog.
//
// The program never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows.h"

// The client area's pixels, row by row from the top, each a COLORREF (0x00BBGGRR).
struct SurfaceView {
    int16_t width;
    int16_t height;
    const COLORREF* pixels;
    COLORREF at(int x, int y) const { return pixels[y * width + x]; }
};
SurfaceView CoreWindowSurface(HWND window);

// The instance that carries the program's resources.
HINSTANCE CoreProgramInstance();
// Another instance over a table of the caller's (kept for the process's life), for tests
// that need resources of their own.
struct ResourceTable;
HINSTANCE CoreMakeInstance(const ResourceTable& table);

// The modifier keys held with the keys posted from now on, for TranslateAccelerator.
void CoreSetKeyModifiers(bool shift, bool control, bool alt);

std::string CoreWindowText(HWND window);
HWND CoreMainWindowOf(HWND window);  // a dialog's owner chain up to the top window
std::vector<HWND> CoreTopLevelWindows();
HICON CoreClassIcon(HWND window);
// 32 x 32 pixels of an icon, row by row from the top; kTransparentPixel where the icon's
// mask leaves the background showing. Empty for an invalid handle.
constexpr COLORREF kTransparentPixel = 0xFF000000;
const std::vector<COLORREF>& CoreIconPixels(HICON icon);

// Dialog controls, in template order.
struct DialogControl {
    HWND handle;
    std::string className;  // "EDIT", "BUTTON", "STATIC"
    int16_t id;
    std::string text;
    DWORD style;
    RECT pixels;            // in the dialog's client coordinates, converted from dialog units
    int16_t editCapacity;   // EDIT only: characters that fit its visible width
};
struct DialogLayout {
    std::string caption;
    DWORD style;
    RECT pixels;  // the dialog's client rectangle relative to its owner's client origin
    std::vector<DialogControl> controls;
};
const DialogLayout& CoreDialogLayout(HWND dialog);
// What a user's typing leaves in an edit control: at most its capacity.
void CoreDialogTypeText(HWND dialog, int16_t editId, const std::string& text);
// A button press, or Enter (the default button) or Escape (IDCANCEL): WM_COMMAND to the
// dialog procedure.
void CoreDialogCommand(HWND dialog, int16_t id);
bool CoreDialogEnded(HWND dialog);

// Drains the core's log of platform calls (see platform/sim/sim.h). The log, and the record
// of help calls, are kept only after CoreKeepCallLog(true): tests turn them on (the sim does
// on every reset); the program keeps neither.
std::vector<std::string> CoreTakeCallLog();
void CoreKeepCallLog(bool keep);
