// The one record of the open library. Opening and closing are in library/; only
// CloseLibrary resets the record, and dataPath and namesPath survive it.
#pragma once

#include <cstdint>

#include "common/library_format.h"
#include "common/program.h"
#include "platform/dos.h"
#include "platform/windows.h"

struct LibraryState {
    int16_t loaded = 0;
    LibraryFormat format = kDefaultLibraryFormat;
    BYTE* namesTable = nullptr;
    HGLOBAL namesBlock = nullptr;  // the global memory block that holds namesTable
    uint16_t pictureCount = 0;
    int16_t namesFile = -1;
    int16_t dataFile = -1;
    DosStream* partnerStream = nullptr;
    uint16_t currentIndex = 0;
    uint16_t nextIndex = 0;
    int16_t displayWidth = 176;
    int16_t displayHeight = 104;
    char dataPath[kPathCapacity] = {};
    char namesPath[kPathCapacity] = {};
    // The files a small-picture library was opened from, so that an edit can tell them from
    // files another program has put under the same names since.
    DosFileIdentity dataIdentity;
    DosFileIdentity namesIdentity;
};

extern LibraryState gLibrary;
