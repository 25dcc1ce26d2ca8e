// The Export Library to BMP command: the guard, the file dialog, the output path, the
// overwrite question, the sheet's writing and the message that says how it went.
#include "export/export_library_to_bmp.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "core/file_exists.h"
#include "core/interrupted_append.h"
#include "core/path_rules.h"
#include "core/write_contact_sheet.h"
#include "library/file_dialog.h"
#include "library/path_too_long.h"
#include "library/save_export_refusal.h"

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

// Why no sheet may go where the user asked, as a line of the failure message; null for the
// failures that the message alone reports.
const char* RefusalLine(SheetResult result) {
    switch (result) {
        case SheetResult::OutputIsLibrary:
            return "\nIt is a library file; a sheet never replaces one.";
        case SheetResult::OutputOtherFormat:
            return "\nIt is not a BMP file; a sheet replaces only a BMP file.";
        case SheetResult::OutputNotOrdinary:
            return "\nIt is not an ordinary file; no sheet can replace it.";
        case SheetResult::LibraryChanged:
            return "\nThe library's files were replaced while they were read; try again.";
        default:
            return nullptr;
    }
}

void AppendLine(int length, const char* format, const char* text) {
    if (length < 0 || static_cast<size_t>(length) >= sizeof gSharedText) return;
    std::snprintf(gSharedText + length, sizeof gSharedText - static_cast<size_t>(length), format,
                  text);
}

// What settling a killed append's remains did before the sheet read the library: a line
// "First, ..." after a sheet that was written, the reason itself after one that was not.
void AppendSettleLine(int length, const SheetDetails& details, bool written) {
    if (details.appendSettle == AppendSettle::None) return;
    char line[2 * kPathCapacity];
    DescribeAppendSettle(details.appendSettle, details.appended, line, sizeof line);
    if (!written) line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    AppendLine(length, written ? "\nFirst, %s." : "\n%s.", line);
}

// A sheet in place whose folder could not be synced is saved, with a note. A sheet that
// failed and whose unfinished file could not be removed names that file, so the user can
// remove it.
void ShowOutcome(HWND window, const char* sheetPath, SheetResult result,
                 const SheetDetails& details) {
    const bool written = result == SheetResult::Written || result == SheetResult::NotDurable;
    const int length = std::snprintf(
        gSharedText, sizeof gSharedText,
        written ? "File %s Successfully saved." : "Unable to save file %s.", sheetPath);
    AppendSettleLine(length, details, written);
    const int settled = static_cast<int>(std::strlen(gSharedText));
    if (details.unremovedPath[0] != '\0') {
        AppendLine(settled, "\nThe unfinished file %s could not be removed.",
                   details.unremovedPath);
    } else if (result == SheetResult::NotDurable) {
        AppendLine(settled, "%s", "\nThe new sheet is in place, but a power cut may undo it.");
    } else if (RefusalLine(result) != nullptr) {
        AppendLine(settled, "%s", RefusalLine(result));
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
    const SheetBuffers buffers{gWorkBuffer, gExportHeaderTemplate, gFontData};
    SheetDetails details;
    const SheetResult result = WriteContactSheet(library, buffers, sheetPath, &details);
    ShowOutcome(window, sheetPath, result, details);
    return 0;
}
