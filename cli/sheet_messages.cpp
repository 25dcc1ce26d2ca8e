// The reports of artwheel-sheet's writing: one line on standard error for each failure,
// naming the file and the reason, so that a batch run says which library or sheet went wrong.
#include "cli/sheet_messages.h"

#include "cli/command_messages.h"

void ReportSheetResult(const SheetLibrary& library, const char* sheetPath, SheetResult result) {
    switch (result) {
        case SheetResult::Written:
            return;
        case SheetResult::NotSmallPictures:
            return ReportProblem(library.dataPath,
                                 "an \"Old PrintPartner\" library has no contact sheet");
        case SheetResult::NoFont:
            return ReportProblem(sheetPath, "not written: the font is missing");
        case SheetResult::NoMemory:
            return ReportProblem(sheetPath, "not written: out of memory");
        case SheetResult::NamesNotOpened:
            return ReportProblem(library.namesPath, "cannot open the names file");
        case SheetResult::DataNotOpened:
            return ReportProblem(library.dataPath, "cannot open the picture-data file");
        case SheetResult::LibraryBusy:
            return ReportProblem(library.dataPath, "another program is changing the library; "
                                                   "no sheet written");
        case SheetResult::NotWritable:
            return ReportProblem(sheetPath, "you may not write this file; nothing was replaced");
        case SheetResult::NotDurable:
            return ReportProblem(sheetPath, "the sheet is in place, but its folder could not "
                                            "be synced: a power cut may undo it");
        case SheetResult::OutputNotCreated:
            return ReportProblem(sheetPath, "cannot create a new file in its folder");
        case SheetResult::NamesReadFailed:
            return ReportProblem(library.namesPath, "read error; no sheet written");
        case SheetResult::DataReadFailed:
            return ReportProblem(library.dataPath, "read error; no sheet written");
        case SheetResult::WriteFailed:
            return ReportProblem(sheetPath, "writing the sheet failed (is the disk full?); "
                                            "nothing was replaced");
        case SheetResult::ReplaceFailed:
            return ReportProblem(sheetPath, "the finished sheet could not be put in its "
                                            "place; nothing was replaced");
    }
}
