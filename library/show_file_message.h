// The stop-icon messages that name a library file, with the program's default caption.
#pragma once

#include "platform/windows.h"

// A message box with the stop icon, owned by owner (may be null) with the default caption,
// its text format filled in with path (a path too long for the text is cut, never overrun).
void ShowFileMessage(HWND owner, const char* format, const char* path);
