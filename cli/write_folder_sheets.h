// The sheets of every small-picture library in a folder, for --all.
#pragma once

#include <string>

#include "export/write_contact_sheet.h"

// Writes one sheet for each small-picture library in folder into sheetFolder (folder when
// empty); a PrintPartner library is skipped with a note. True when there was at least one
// library and every sheet was written; every problem has been reported. All the sheets are
// written through buffers.
bool WriteFolderSheets(const std::string& folder, const std::string& sheetFolder, bool force,
                       const SheetBuffers& buffers);
