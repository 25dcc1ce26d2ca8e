// The Load Library command: the user picks a file, the library it belongs to is opened, its
// first picture shown, and the caption names the data file as the file system spells it.
#include <cstdio>

#include "common/cursor.h"
#include "common/library_state.h"
#include "common/program.h"
#include "core/file_exists.h"
#include "core/interrupted_delete.h"
#include "library/file_dialog.h"
#include "library/load_library_command.h"
#include "library/picture_library.h"
#include "library/settle_interrupted_append.h"
#include "library/settle_interrupted_delete.h"
#include "library/show_next_picture.h"
#include "platform/dos.h"

namespace {

void RepaintNow(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

bool LibraryStillOpen() {
    return gLibrary.partnerStream != nullptr || gLibrary.dataFile != -1;
}

}  // namespace

int16_t LoadLibraryCommand(HWND window) {
    PrepareFileDialog(window, AnyLibrary);
    if (GetOpenFileName(&gFileDialog) == 0) {
        return 0;
    }
    // The dialog lets a typed name through even when no such file exists; a library whose
    // files an interrupted delete left under backup names alone is still found by them.
    if (FileExists(gDialogFileName, nullptr) == 0 &&
        !InterruptedDeleteStands(gDialogFileName, nullptr, 0)) {
        return 0;
    }
    if (!LibraryWholeAfter(SettleInterruptedDelete(window, gDialogFileName))) {
        // What the files hold is not the library as it was or as it should be: nothing of
        // it is shown, and the previous library is closed as by a failed open.
        CloseLibrary();
        RepaintNow(window);
        return 0;
    }
    // What a killed append left is undone or kept before the pictures are counted, so that
    // no picture of it is shown without its name.
    if (!PairWholeAfter(SettleInterruptedAppendShown(window, gDialogFileName))) {
        CloseLibrary();
        RepaintNow(window);
        return 0;
    }
    if (OpenPictureLibrary(gDialogFileName) != 0) {
        // The previous library is closed too: show the splash at once.
        RepaintNow(window);
        return 0;
    }

    ShowOpenedLibrary(window);
    return 0;
}

void ShowOpenedLibrary(HWND window) {
    // Loaded before the first step, whose paint shows the library's picture, not the splash.
    gLibrary.loaded = 1;
    ShowWaitCursor();
    ShowNextPicture();
    ShowArrowCursor();
    // A first .GPH picture that cannot be read closes the library again.
    if (!LibraryStillOpen()) {
        return;
    }

    char storedName[kDosNameCapacity] = {};
    FileExists(gLibrary.dataPath, storedName);
    std::snprintf(gSharedText, kSharedTextSize, "Now Clipping %s", storedName);
    SetWindowText(window, gSharedText);
}
