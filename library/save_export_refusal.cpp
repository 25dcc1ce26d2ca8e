// The save/export refusal: the loaded-library test and the message that Save to Library and
// the export show when there is no small-picture library to work from.
#include "library/save_export_refusal.h"

#include <cstdio>

#include "common/library_state.h"
#include "common/program.h"

bool SmallPictureLibraryLoaded() {
    // After a failed open, format may still hold the format derived from the extension.
    return gLibrary.loaded == 1 && IsSmallPictureFormat(gLibrary.format);
}

void ShowSaveExportRefusal(HWND window) {
    std::snprintf(gSharedText, sizeof gSharedText,
                  "Sorry... before saving or exporting you must load a library that uses the "
                  "small picture format (88 x 52 \"Old PrintShop\", \"New PrintShop\" or "
                  "\"Old PrintMaster\" graphics).\n\n"
                  "More picture libraries, a picture program for children and other programs "
                  "that use the \"Old PrintShop\" graphics format are available from %s on "
                  "its web site:\n\n%s\n",
                  kMakerCompany, kMakerWebAddress);
    MessageBox(window, gSharedText, kDefaultCaption, MB_ICONHAND | MB_OK);
}
