// Writing the contact sheet of a small-picture library to a file without a window: as a BMP
// file, which the Export Library to BMP command and artwheel-sheet write, or through an
// encoder of the caller's for another format.
#pragma once

#include <cstdint>

#include "common/buffer_layout.h"
#include "common/library_format.h"
#include "core/file_failure.h"
#include "core/interrupted_append.h"
#include "platform/dos.h"
#include "platform/windows.h"

// The library a sheet is made of, read afresh from its files.
struct SheetLibrary {
    LibraryFormat format;
    uint16_t pictureCount;  // the records of the names file, or kCountTheNamesFile
    const char* dataPath;
    const char* namesPath;
};
// A pictureCount that asks for the names file's records as the sheet finds the file, under
// its lock, instead of a count the caller took earlier.
constexpr uint16_t kCountTheNamesFile = 0xFFFF;

// What a sheet was made of and why it failed, for the caller's message.
struct SheetDetails {
    uint16_t pictureCount = 0;  // the names the sheet has cells for
    uint32_t recordCount = 0;   // the whole picture records of the picture-data file
    // For a failed write, create, replace or sync: why.
    FileFailure failure;
    // The new file of a failed sheet that could not be removed; empty when none stays.
    char unremovedPath[kPathCapacity] = {};
    // What settling a killed append's remains did before the library was read (None when
    // no intent record stood), and the record's files, for the caller's message.
    AppendSettle appendSettle = AppendSettle::None;
    InterruptedAppend appended;
};

// The buffers a sheet is written through and the font it is lettered in, owned by the
// caller: the program passes its work buffer, export header template and loaded font,
// artwheel-sheet equivalents of its own.
struct SheetBuffers {
    BYTE* record;                // room for one small picture record; holds the last one read
    const BYTE* headerTemplate;  // kBitmapHeaderSize bytes as InitialiseDisplayHeader sets them
    const BYTE* font;            // kFontSize bytes of MYFONT glyphs
};

enum class SheetResult : int16_t {
    Written,
    NotSmallPictures,  // a .GPH library: its pictures do not fit the cells
    NoFont,            // no font was given (the program could not load MYFONT)
    NoMemory,
    NamesNotOpened,
    DataNotOpened,
    LibraryBusy,       // another program holds the library's files to change them
    LibraryChanged,    // the library's files were replaced again and again while opened
    AppendUnsettled,   // a killed append's remains could not be settled (details say why)
    NamesTooLarge,     // the names file is longer than any library's
    OutputIsLibrary,   // the output leads to a library file, which no sheet replaces
    OutputOtherFormat,  // the output leads to a file not of the sheet's format (a BMP's, for BMP)
    OutputNotOrdinary,  // the output is a folder, a link to nothing or another special entry
    OutputUnreadable,  // the file at the output could not be read to tell what it is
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
// The library's files are read under a shared lock, so that no edit changes them meanwhile,
// and only once the paths are seen to name the files locked (a library replaced meanwhile is
// opened again); the plan and every read come from those open files. What a killed append
// left beside an "Old PrintShop" pair is settled first (undone, or kept when it was whole);
// remains that cannot be settled are never drawn as a library.
// The sheet goes to a new file beside outputPath (beside the file it leads to, when it is a
// link), with no name where the file system allows, which is synced and only then put in
// outputPath's place in one step, with the mode of the file it replaces; then the folder is
// synced. Only a BMP file this user may write is ever replaced, never a library file (see
// FindSheetTarget). Whatever fails before the sheet is in place, the new file is removed and
// a file already at outputPath is left as it was. details, when given, gets the counts the
// sheet was made of, the reason of a failed write, and the path of a new file that could not
// be removed. What earlier, killed exports left under the new file's temporary names is
// removed first, unless a run still going holds it.
// checked, when given, is where FindSheetTarget found a moment ago that a sheet written to
// outputPath goes: the sheet goes there without the output being looked at again before it
// is written, only, as always, once more before it takes its place.
// unsynced, when given, leaves a sheet written whole to the caller, unsynced and not yet in
// place (see WrittenSheet): *unsynced gets it when the result is Written.
struct SheetTarget;
struct WrittenSheet;
SheetResult WriteContactSheet(const SheetLibrary& library, const SheetBuffers& buffers,
                              const char* outputPath, SheetDetails* details = nullptr,
                              const SheetTarget* checked = nullptr,
                              WrittenSheet** unsynced = nullptr);

// The sheet as an encoder of another format takes it: its bands, drawn one at a time, title
// band first, each of contact_sheet::kBandSize bytes with its rows as a BMP file stores them
// (the band's bottom row first), and the new file the encoder writes from its start.
struct SheetDrawing;
struct SheetCanvas {
    uint32_t bands;        // the title band and the picture bands
    DosStream* stream;     // the new file
    FileFailure* failure;  // where the reason of a failed write of the encoder's goes
    SheetDrawing* drawing;
};

// Draws the next band of canvas into band: Written, or the read failure that stopped it.
SheetResult DrawNextSheetBand(const SheetCanvas& canvas, BYTE* band);

// What a file of the sheet's format begins with, and the least it holds: only such a file
// is ever replaced by a sheet of that format (see FindSheetTarget).
struct SheetFileMark {
    const BYTE* signature;
    uint32_t signatureSize;
    int32_t smallestSize;
};

// A file format for the sheet: the core's own BMP, or another of the caller's. write puts
// the whole file on canvas.stream, drawing each band once, in order; it gives Written, the
// result of a band that could not be drawn, or WriteFailed with the reason noted in
// canvas.failure right after the failing call. isLeftover tells what a killed run of the
// encoder left under the new file's temporary names.
struct SheetEncoder {
    SheetFileMark mark;
    bool (*isLeftover)(DosStream* stream);
    SheetResult (*write)(const SheetCanvas& canvas, void* context);
    void* context;
};

// WriteContactSheet in the format of encoder, with the same reading of the library, the
// same checks of the output (by encoder's mark) and the same safe replacement.
SheetResult WriteContactSheetAs(const SheetLibrary& library, const SheetBuffers& buffers,
                                const SheetEncoder& encoder, const char* outputPath,
                                SheetDetails* details = nullptr,
                                const SheetTarget* checked = nullptr,
                                WrittenSheet** unsynced = nullptr);

// ---- A sheet whose sync the caller makes together with those of other files ----
// A WrittenSheet is a sheet written whole, its new file flushed to the host but not synced,
// held open beside the output (with no name, or under a temporary one that a killed run's
// successor clears away) until one of these takes it, and frees it. Each gives Written, or
// why not, with details as WriteContactSheet leaves them.

// Once the caller has put the new file's bytes on storage (dataSynced; else the sheet is
// dropped and the result is WriteFailed, with the reason of the moment): the new file gets
// the mode of the file it replaces, the output is checked again, and the new file takes its
// place in one step. The sync of the folder, which makes the new entry durable, is the
// caller's.
SheetResult PlaceWrittenSheet(WrittenSheet* written, bool dataSynced, SheetDetails& details);
// The sheet's own sync, placing and folder sync, as WriteContactSheet makes them.
SheetResult FinishWrittenSheet(WrittenSheet* written, SheetDetails& details);
