// The Export Library to BMP command (F10): the whole small-picture library on show, written
// as one BMP contact sheet to a file the user names.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// Asks for the file, asks before replacing one, writes the sheet and reports the outcome;
// the library and the picture on show stay as they were. Returns 0 in every case.
int16_t ExportLibraryToBmp(HWND window);
