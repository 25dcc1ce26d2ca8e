// The Export Library to BMP command: the guard, the file dialog, the output path, the
// overwrite question, the sheet's writing and the message that says how it went.
#include "export/export_library_to_bmp.h"

#include <cstdio>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "editing/save_export_refusal.h"
#include "export/write_contact_sheet.h"
#include "library/file_dialog.h"
#include "library/path_rules.h"
#include "library/path_too_long.h"

namespace {

static_assert(kWorkBufferSize >= kSmallPictureSize, "the work buffer holds a picture record");

// Whatever name or extension was chosen, the sheet is the chosen path's base with ".BMP".
// A name of a file that does not exist may be typed.
bool ChooseSheetPath(HWND window, char* sheetPath) {
    PrepareFileDialog(window, BmpImage);
    if (GetOpenFileName(&gFileDialog) == 0) return false;
    if (!BuildBmpPath(sheetPath, kPathCapacity, gDialogFileName)) {
        ShowPathTooLong(window, gDialogFileName);
        return false;
    }
    return true;
}

bool MayWrite(HWND window, const char* sheetPath) {
    if (FileExists(sheetPath, nullptr) == 0) return true;
    return MessageBox(window, "File Already Exists.\nOverWrite?", kDefaultCaption,
                      MB_ICONQUESTION | MB_YESNO) == IDYES;
}

// A sheet that failed and whose unfinished file could not be removed names that file, so
// the user can remove it.
void ShowOutcome(HWND window, const char* sheetPath, SheetResult result,
                 const char* unremovedPath) {
    const bool written = result == SheetResult::Written;
    int length = std::snprintf(gSharedText, sizeof gSharedText,
                               written ? "File %s Successfully saved." : "Unable to save file %s.",
                               sheetPath);
    const bool roomLeft = length >= 0 && static_cast<size_t>(length) < sizeof gSharedText;
    if (roomLeft && unremovedPath[0] != '\0') {
        std::snprintf(gSharedText + length, sizeof gSharedText - static_cast<size_t>(length),
                      "\nThe unfinished file %s could not be removed.", unremovedPath);
    }
    if (roomLeft && result == SheetResult::NotDurable) {
        std::snprintf(gSharedText + length, sizeof gSharedText - static_cast<size_t>(length),
                      "\nThe new sheet is in place, but a power cut may undo it.");
    }
    MessageBox(window, gSharedText, kDefaultCaption, written ? MB_ICONINFORMATION : MB_ICONHAND);
}

}  // namespace

int16_t ExportLibraryToBmp(HWND window) {
    if (!SmallPictureLibraryLoaded()) {
        ShowSaveExportRefusal(window);
        return 0;
    }
    char sheetPath[kPathCapacity];
    if (!ChooseSheetPath(window, sheetPath) || !MayWrite(window, sheetPath)) return 0;
    const SheetLibrary library{gLibrary.format, gLibrary.pictureCount, gLibrary.dataPath,
                               gLibrary.namesPath};
    // The pictures pass through the work buffer; the header comes from the template the
    // start-up copied from the display header.
    const SheetBuffers buffers{gWorkBuffer, gExportHeaderTemplate};
    char unremovedPath[kPathCapacity];
    const SheetResult result = WriteContactSheet(library, buffers, sheetPath, unremovedPath);
    ShowOutcome(window, sheetPath, result, unremovedPath);
    return 0;
}
