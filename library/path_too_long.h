// The refusal of a path that does not fit the program's path buffers, in the one wording
// that opening a library and the commands that build a path from a chosen one all show.
#pragma once

#include "platform/windows.h"

// "Error! The path %s is too long." with the stop icon, owned by owner (which may be null).
void ShowPathTooLong(HWND owner, const char* path);
