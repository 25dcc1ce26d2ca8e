// The TextEntryBox dialog's procedure: the field starts empty, OK and Cancel are the only
// ways out, and the typed text goes to the shared text buffer for Change Text.
#include "editing/text_entry_proc.h"

#include "common/program.h"

static_assert(kTextEntryLimit <= kSharedTextSize);

BOOL TextEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    // True puts the focus on the first tab stop, the edit field.
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    if (wParam == static_cast<WPARAM>(IDOK)) {
        gSharedText[0] = '\0';
        GetDlgItemText(dialog, kTextEntryEditId, gSharedText, kTextEntryLimit);
        EndDialog(dialog, 1);
    } else if (wParam == static_cast<WPARAM>(kTextEntryCancelId)) {
        EndDialog(dialog, 0);
    }
    // Escape sends IDCANCEL, which is not answered: the dialog has no other way out.
    return FALSE;
}
