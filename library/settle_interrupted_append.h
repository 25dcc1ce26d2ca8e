// Settling an interrupted append when the desktop program opens a library: what a killed
// Save to Library or artwheel-pack left is undone or kept, and a message says which.
#pragma once

#include "core/interrupted_append.h"
#include "platform/windows.h"

// Settles the remains of a killed append beside the library that libraryPath names and tells
// the user (owned by owner, may be null) what was done: with the information icon when the
// pair is whole again, as before the append or as after it, and with the stop icon when it
// could not be settled. Shows nothing when no intent record stands.
AppendSettle SettleInterruptedAppendShown(HWND owner, const char* libraryPath);
