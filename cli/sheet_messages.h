// What artwheel-sheet tells its user when a sheet could not be written: the reason, and
// the file it concerns.
#pragma once

#include <string>

#include "cli/sheet_format.h"
#include "core/write_contact_sheet.h"

// Reports why a sheet in format could not be written (result), naming the file it concerns;
// a failed write says "is the disk full?" only when details says the disk was full, and
// otherwise gives the system's own reason.
void ReportSheetResult(const SheetLibrary& library, const char* sheetPath, SheetFormat format,
                       SheetResult result, const SheetDetails& details);

// Why a library of a format whose pictures do not fit the cells has no sheet.
std::string NoContactSheetProblem(LibraryFormat format);

// What settling a killed append's remains did before the sheet read the library, as one line
// (empty when no intent record stood).
std::string AppendSettleText(const SheetDetails& details);
