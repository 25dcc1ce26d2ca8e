// Change Text: a new name for the picture on show, typed into the TextEntryBox dialog, put
// into the names table and written in place into the library's names file.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// Works on all three small-picture formats; reports failures itself. Always 0.
int16_t ChangeText(HWND window);
