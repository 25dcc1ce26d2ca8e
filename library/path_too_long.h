// The refusal of a path that does not fit the program's path buffers, or whose derived file
// names would not: shown instead of cutting the path, by opening and by the editing commands.
#pragma once

#include "platform/windows.h"

// Shows "Error! The path <path> is too long." with the stop icon, owned by owner (may be null).
void ShowPathTooLong(HWND owner, const char* path);
