// The main window's procedure: the menu bar, command dispatch, help, about and exit.
// Painting is in view/; every other command belongs to the area that names it.
#pragma once

#include <cstdint>

#include "platform/windows.h"

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Builds the menu bar and attaches it to the window (on WM_CREATE).
void BuildMenuBar(HWND window);
int16_t ShowHelp(HWND window);
int16_t ShowAbout(HWND window);

extern int16_t gHelpOpened;  // nonzero when the last help request was accepted
