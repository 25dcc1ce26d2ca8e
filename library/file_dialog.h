// The program's one open-file dialog record, prepared for one of three uses, and the test
// for an existing ordinary file that also gives its stored name.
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
// 1 when path names an existing ordinary file; its stored name (no directory) goes to
// foundName, a buffer of kDosNameCapacity bytes, when one is given.
int16_t FileExists(const char* path, char* foundName);
