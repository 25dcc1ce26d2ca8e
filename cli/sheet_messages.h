// What artwheel-sheet tells its user: problems on standard error, each naming the file it
// concerns, and the reason a sheet could not be written.
#pragma once

#include <string>

#include "export/write_contact_sheet.h"

// "artwheel-sheet: FILE: REASON" on standard error.
void ReportProblem(const std::string& file, const std::string& reason);

// Reports why WriteContactSheet gave result, naming the file it concerns.
void ReportSheetResult(const SheetLibrary& library, const char* sheetPath, SheetResult result);
