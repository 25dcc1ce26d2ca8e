// Writing the sheet of one library from the command line, with every check a user needs
// told apart: a missing file, a .GPH library, a sheet that exists already.
#pragma once

#include <string>
#include <unordered_set>

#include "cli/batch_run.h"
#include "core/write_contact_sheet.h"

// The name the sheet of the library whose picture-data file is dataPath gets by default:
// that file's name as the file system stores it, with ".BMP" in place of its extension, as
// the export's file dialog proposes it. Empty when the file is not there.
std::string DefaultSheetName(const char* dataPath);

// Writes the sheet of the library named by either of its files to sheetPath, or, when that
// is empty, under its default name beside its picture-data file, as a BMP file or, when
// sheetPath ends in .png, a PNG file. An existing sheet is replaced only when force is set,
// and never a library file or a file not of the sheet's format; the sheet is written
// through buffers. Done when the sheet was written; StopRun when
// the sheet's folder is missing, as it is for every later library of a run; every problem
// has been reported.
//
// In a folder run, run names the folder the run's sheets go into: a sheet that goes there
// (not through a link to elsewhere) leaves its sync, its placing and its folder's sync to
// the run, which reports it once they are made (see LeaveSyncAndPlaceToRun).
struct SheetRunFolder {
    DosFolder* folder = nullptr;
    std::string realPath;  // where the folder is, once every link is followed, with a '/'
    // The names (to their last '.', in lower case) that temporary files stood under when the
    // folder was listed at the run's start: killed runs' leftovers, for the sheets of those
    // names to clear away.
    std::unordered_set<std::string> leftoverBases;
};
JobOutcome WriteLibrarySheet(const std::string& libraryPath, const std::string& sheetPath,
                             bool force, const SheetBuffers& buffers,
                             const SheetRunFolder* run = nullptr);
