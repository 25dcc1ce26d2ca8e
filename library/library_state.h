// The one record of the open library, its opening by extension and its closing.
//
// Only CloseLibrary resets the record; dataPath and namesPath survive it.
#pragma once

#include <cstdint>

#include "app/program.h"
#include "platform/dos.h"
#include "platform/windows.h"

enum LibraryFormat : int16_t {
    OldPrintShop = 0,
    NewPrintShop = 1,
    OldPrintMaster = 2,
    PrintPartner = 3,
};

inline bool IsSmallPictureFormat(LibraryFormat format) {
    return format == OldPrintShop || format == NewPrintShop || format == OldPrintMaster;
}

struct LibraryState {
    int16_t loaded = 0;
    LibraryFormat format = OldPrintShop;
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
};

extern LibraryState gLibrary;

// 0 when the library is open, -1 after a failure whose message has been shown. Always
// closes the previous library first.
int16_t OpenPictureLibrary(const char* path);
void CloseLibrary();
