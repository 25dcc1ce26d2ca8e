// Reading every picture of a library of any of the four formats without a window: each
// picture's pixels and name handed to the caller in file order, by the viewer's read rules.
#pragma once

#include <cstdint>

#include "common/library_format.h"
#include "common/path_capacity.h"
#include "core/interrupted_append.h"
#include "platform/windows.h"

// The library being read, as ReadLibraryPictures found it before its first picture.
struct LibraryReading {
    LibraryFormat format = kDefaultLibraryFormat;
    char dataPath[kPathCapacity] = {};   // for a .GPH library the file itself
    char namesPath[kPathCapacity] = {};
    // The records of the names file, or the pictures a .GPH file holds up to its
    // end or to the first picture the viewer refuses.
    uint32_t pictureCount = 0;
    char backupPath[kPathCapacity] = {};  // the backup of an interrupted delete, when one stands
    // What settling a killed append's remains did before the reading (None when no intent
    // record stood), and the record's files, for the caller's message.
    AppendSettle appendSettle = AppendSettle::None;
    InterruptedAppend appended;
};

// One picture as the window shows it, at its stored size.
struct LibraryPicture {
    uint32_t index = 0;     // counted from 0 in file order
    uint32_t width = 0;     // pixels, 8 for each byte of a row
    uint32_t height = 0;    // rows
    uint32_t rowBytes = 0;
    // height rows of rowBytes bytes, the top row first, bit 7 the leftmost pixel, a set bit
    // ink (black); for a small picture the stored record itself.
    const BYTE* rows = nullptr;
    const char* name = "";  // trimmed and zero-terminated, in the libraries' code page (437)
};

enum class LibraryRead : int16_t {
    Done,
    Stopped,          // the caller asked to stop
    PathTooLong,
    InterruptedDelete,  // a delete's backup stands beside the library (backupPath)
    InterruptedAppend,  // a killed append's remains stand and could not be settled
                        // (appendSettle says why): the pair is not read half appended
    Locked,  // another program holds the library's files for a change, or kept replacing them
    DataNotOpened,    // the picture-data file, or the .GPH file
    NamesNotOpened,
    NamesTooLarge,    // longer than a names file can be
    NamesReadFailed,
    DataReadFailed,
    InvalidHeader,       // a .GPH file without the signature and the byte that ends it
    UnsupportedPicture,  // a .GPH picture the viewer refuses: the pictures before it came
};

// Called for each picture; false stops the reading (LibraryRead::Stopped).
using PictureSink = bool (*)(const LibraryReading& library, const LibraryPicture& picture,
                             void* context);

// Reads the library that path names (either file of a pair; the extension gives the format,
// as opening does) and hands each picture to sink in file order. reading is filled in before
// the first picture, and names the files afterwards whatever the result. A small-picture
// library gives one picture per record of its names file; what the picture-data file does
// not hold comes white. Its files are read under shared locks, so an edit of ArtWheel's
// never lands halfway through; one that a delete left halfway is refused, as only the
// program finishes or undoes it, and one still running is waited for. What a killed append
// left is settled first (undone, or kept when it was whole); remains that cannot be settled
// (by a user who may not change the files, or while an append runs) are never read as a
// library, and neither is a pair beside an intent record once locked. The count and the
// pictures come from the same open files, proved after locking to be the files the paths
// name: a library replaced or rewritten by a delete before the first picture is read afresh,
// and Locked when it changed at every try. Memory does not grow with the library.
LibraryRead ReadLibraryPictures(const char* path, PictureSink sink, void* context,
                                LibraryReading& reading);

// The small-picture formats' reader in the table of formats, for a reading whose format and
// paths are set: each record named by the names file, with its trimmed name.
LibraryRead ReadSmallPictureLibrary(PictureSink sink, void* context, LibraryReading& reading);
