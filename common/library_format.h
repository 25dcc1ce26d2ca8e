// The four library formats, as both programs name them.
#pragma once

#include <cstdint>

enum LibraryFormat : int16_t {
    OldPrintShop = 0,
    NewPrintShop = 1,
    OldPrintMaster = 2,
    PrintPartner = 3,
};

inline bool IsSmallPictureFormat(LibraryFormat format) {
    return format == OldPrintShop || format == NewPrintShop || format == OldPrintMaster;
}
