// The Load Library command: the file dialog, opening, the first picture and the caption.
// A cancelled dialog or a name that does not exist changes nothing.
#pragma once

#include <cstdint>

#include "platform/windows.h"

int16_t LoadLibraryCommand(HWND window);
