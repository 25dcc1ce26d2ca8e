// The Load Library command: the file dialog, opening, the first picture and the caption.
// A cancelled dialog or a name that does not exist changes nothing.
#pragma once

#include <cstdint>

#include "platform/windows.h"

int16_t LoadLibraryCommand(HWND window);

// After a successful OpenPictureLibrary: the library marked loaded, the first picture under
// the hour-glass, then the caption naming the data file as stored, unless reading the first
// picture closed the library again.
void ShowOpenedLibrary(HWND window);
