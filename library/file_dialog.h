// The program's one open-file dialog record, prepared for one of three uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windows.h"

enum FileDialogMode : int16_t {
    AnyLibrary = 0,
    DatLibrary = 1,
    BmpImage = 2,
};

extern OPENFILENAME gFileDialog;
extern char gDialogFileName[];  // the chosen full path after GetOpenFileName

void PrepareFileDialog(HWND owner, FileDialogMode mode);
