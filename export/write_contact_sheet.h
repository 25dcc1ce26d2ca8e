// Writing the contact sheet of a small-picture library to a BMP file without a window: the
// Export Library to BMP command and the artwheel-sheet command both write through this.
#pragma once

#include <cstdint>

#include "common/library_state.h"
#include "platform/windows.h"

// The library a sheet is made of, read afresh from its files.
struct SheetLibrary {
    LibraryFormat format;
    uint16_t pictureCount;  // the records of the names file
    const char* dataPath;
    const char* namesPath;
};

// The buffers a sheet is written through, owned by the caller: the program passes its work
// buffer and export header template, artwheel-sheet equivalents of its own.
struct SheetBuffers {
    BYTE* record;                // room for one small picture record; holds the last one read
    const BYTE* headerTemplate;  // kBitmapHeaderSize bytes as InitialiseDisplayHeader sets them
};

enum class SheetResult : int16_t {
    Written,
    NotSmallPictures,  // a PrintPartner library: its pictures do not fit the cells
    NoFont,            // the font (gFontData) is not loaded
    NoMemory,
    NamesNotOpened,
    DataNotOpened,
    LibraryBusy,       // another program holds the library's files to change them
    NotWritable,       // the file at the output path is one this user may not write
    OutputNotCreated,  // no new file could be made beside the output path
    NamesReadFailed,   // a read failed before the end of the file
    DataReadFailed,
    WriteFailed,       // a write, seek, flush, sync or close of the new file failed
    ReplaceFailed,     // the finished sheet could not take the output path's place
    NotDurable,        // the sheet is in place, but its folder could not be synced
};

// Writes the sheet of library to outputPath: the title band, then one band of eight named
// pictures for every eight records of the names file, in library order, each picture read
// into buffers.record. A picture-data file that ends early leaves the cells it has no
// picture for white. The sheet's bitmap header and palette are the template's, with the
// sheet's width, height and image size in place of its own; the template is only read, so
// every sheet of a run gets the same header.
//
// The library's files are read under a shared lock, so that no edit changes them meanwhile.
// The sheet goes to a new file beside outputPath (beside the file it leads to, when it is a
// link), with no name where the file system allows, which is synced and only then put in
// outputPath's place in one step, with the mode of the file it replaces; then the folder is
// synced. A file this user may not write is never replaced. Whatever fails before the sheet
// is in place, the new file is removed and a file already at outputPath is left as it was.
// When the new file of a failed sheet cannot be removed, its path goes into unremovedPath
// (kPathCapacity bytes) for the caller to report; otherwise unremovedPath is left empty.
// What an earlier, killed export left under the new file's temporary names never blocks
// this one: it is removed when it stands in the way.
SheetResult WriteContactSheet(const SheetLibrary& library, const SheetBuffers& buffers,
                              const char* outputPath, char* unremovedPath = nullptr);
