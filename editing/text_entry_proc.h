// The dialog procedure of the TextEntryBox dialog, in which Change Text asks for a new name,
// and the ids of the dialog's controls.
#pragma once

#include "platform/windows.h"

constexpr int16_t kTextEntryEditId = 5001;
constexpr int16_t kTextEntryCancelId = 5000;
// The most GetDlgItemText takes from the field: 126 characters and the terminator.
constexpr int16_t kTextEntryLimit = 127;

// OK reads the field into the shared text buffer and ends the dialog with 1; Cancel ends it
// with 0. Everything else, Escape included, is left unanswered.
BOOL TextEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
