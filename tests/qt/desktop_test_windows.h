// Windows for the desktop backend's tests: the program's own main window, and a window that
// records the commands it receives, with ways to take what the desktop posted to them.
#pragma once

#include <vector>

#include "app/window_geometry.h"
#include "platform/windows.h"

// Where the program places its main window on this desktop, from the desktop's metrics.
WindowGeometry ProgramWindowGeometry();
// The program's main window, made through CreateWindow with its class, style and place, so
// that its window procedure builds the real menu bar; shown and painted (the splash).
HWND CreateProgramWindow();
// A plain captioned window whose procedure records every WM_COMMAND id.
HWND CreateRecorderWindow();
const std::vector<WPARAM>& RecordedCommands();
void ClearRecordedCommands();

// Every message the desktop has posted so far, taken from the queue without dispatching.
std::vector<MSG> TakePostedMessages(HWND window);
// Runs what was posted through the accelerator table and dispatches the rest, as the
// program's message loop does.
void DispatchPostedMessages(HWND window, HACCEL accelerators);

// Destroys the window and takes the quit message its destruction may post, so that the
// next test starts with an empty queue.
void DestroyTestWindow(HWND window);
