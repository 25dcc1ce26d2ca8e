// The program's one open-file dialog record and its buffers, prepared for Load Library,
// Save to Library or the BMP export.
#include "common/library_state.h"
#include "common/program.h"
#include "core/file_exists.h"
#include "core/path_rules.h"
#include "library/file_dialog.h"

OPENFILENAME gFileDialog;
char gDialogFileName[kPathCapacity];

namespace {

// The record size the 16-bit dialog expects; the host record is larger but keeps the field.
constexpr DWORD kOpenFileNameRecordSize = 72;
constexpr size_t kCustomFilterSize = 256;

const char* const kDialogTitle = "Select/Enter Filename";

// Pairs of description and pattern, each text ending in '\0', the list closed by one more.
const char kAnyLibraryFilters[] =
    "Any Old Files(*.*)\0*.*\0"
    "Old PrintShop Graphics(*.DAT)\0*.DAT\0"
    "New PrintShop Graphics(*.POG)\0*.POG\0"
    "Old PrintMaster Graphics(*.SHP)\0*.SHP\0"
    "Old PrintPartner Graphics(*.GPH)\0*.GPH\0";
const char kBmpFilters[] = "BMP Files(*.BMP)\0*.BMP\0";
const char kDatFilters[] = "DAT Files(*.DAT)\0*.DAT\0";

char gInitialDirectory[kPathCapacity];
// Handed to every dialog and never cleared, so a filter the user typed survives.
char gCustomFilter[kCustomFilterSize];

const char* FiltersFor(FileDialogMode mode) {
    switch (mode) {
        case DatLibrary:
            return kDatFilters;
        case BmpImage:
            return kBmpFilters;
        default:
            return kAnyLibraryFilters;
    }
}

// The export proposes the data file's stored name with ".BMP" in place of its extension,
// or nothing when the data file is gone.
void ProposeBmpName() {
    if (FileExists(gLibrary.dataPath, gDialogFileName) == 0) {
        return;
    }
    if (!BuildBmpPath(gDialogFileName, kPathCapacity, gDialogFileName)) {
        gDialogFileName[0] = '\0';
    }
}

}  // namespace

void PrepareFileDialog(HWND owner, FileDialogMode mode) {
    gDialogFileName[0] = '\0';
    gInitialDirectory[0] = '\0';
    if (mode == BmpImage) {
        ProposeBmpName();
    }

    gFileDialog = OPENFILENAME{};
    gFileDialog.lStructSize = kOpenFileNameRecordSize;
    gFileDialog.hwndOwner = owner;
    gFileDialog.lpstrFilter = FiltersFor(mode);
    gFileDialog.lpstrCustomFilter = gCustomFilter;
    gFileDialog.nMaxCustFilter = kCustomFilterSize;
    gFileDialog.nFilterIndex = 1;
    gFileDialog.lpstrFile = gDialogFileName;
    gFileDialog.nMaxFile = kPathCapacity;
    gFileDialog.lpstrInitialDir = gInitialDirectory;
    gFileDialog.lpstrTitle = kDialogTitle;
    gFileDialog.Flags = OFN_HIDEREADONLY;
}
