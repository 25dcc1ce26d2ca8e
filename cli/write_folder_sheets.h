// The sheets of every small-picture library in a folder, for --all.
#pragma once

#include <string>

#include "core/write_contact_sheet.h"

// Writes one sheet for each small-picture library in folder into sheetFolder (folder when
// empty; made when missing), up to jobs at once (each job with buffers of its own); a .GPH
// library is skipped with a note. True when there was at least one library and every sheet was
// written; every problem has been reported, in the folder's order.
bool WriteFolderSheets(const std::string& folder, const std::string& sheetFolder, bool force,
                       unsigned jobs, const SheetBuffers& buffers);
