// Where a contact sheet may go: the file its output path leads to once every link is
// followed, and whether a sheet may take that file's place.
#pragma once

#include "common/path_capacity.h"
#include "core/write_contact_sheet.h"

struct SheetTarget {
    bool replacing = false;            // a file stands there, which the sheet is to replace
    char path[kPathCapacity] = {};     // outputPath when nothing stands there, else the file
    DosFileIdentity identity;          // the file replaced, as it was checked
    // Set by a caller whose listing of the folder a moment ago showed nothing under the new
    // file's temporary names, so that the sheet does not look for what killed runs left.
    bool noLeftovers = false;
};

// What a BMP file begins with: the file header's signature, and at least the file header
// and the smallest bitmap header.
const SheetFileMark& BmpSheetFileMark();

// Finds where a sheet written to outputPath goes: Written with target filled in, or why no
// sheet may go there. Only a file of the sheet's format (by mark) that this user may write is
// ever replaced: never a library file (by any library extension in any letter case, at the
// end of any links), a file that does not begin as mark says, or anything but an ordinary
// file (a folder, a link that leads nowhere). A new file takes outputPath's own name.
SheetResult FindSheetTarget(const char* outputPath, SheetTarget& target,
                            const SheetFileMark& mark = BmpSheetFileMark());

// Whether the output still leads where FindSheetTarget found, to a file a sheet may replace:
// checked again just before the sheet takes its place, so that a file planted meanwhile is
// not replaced. Written, or why not.
SheetResult CheckSheetTargetAgain(const char* outputPath, const SheetTarget& target,
                                  const SheetFileMark& mark = BmpSheetFileMark());
