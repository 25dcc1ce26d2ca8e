// The four library formats, as both programs name them; the core's table of formats
// (core/library_formats.h) tells what each one is.
#pragma once

#include <cstdint>

enum LibraryFormat : int16_t {
    OldPrintShop = 0,
    NewPrintShop = 1,
    OldPrintMaster = 2,
    PrintPartner = 3,
};

// How many formats the table holds, one row for each enumerator in order.
constexpr int16_t kLibraryFormatCount = 4;

// The format a path of no known extension is read as, and the one no library is open in.
constexpr LibraryFormat kDefaultLibraryFormat = OldPrintShop;

// The one format whose pairs are appended to and deleted from in place.
constexpr LibraryFormat kEditableLibraryFormat = OldPrintShop;

constexpr bool IsSmallPictureFormat(LibraryFormat format) {
    return format == OldPrintShop || format == NewPrintShop || format == OldPrintMaster;
}
