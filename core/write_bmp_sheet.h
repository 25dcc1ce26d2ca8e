// The BMP encoder of the contact sheet: the file reserved at its whole length, then written
// in large pieces at aligned offsets, each band drawn once straight into its place.
#pragma once

#include <cstddef>

#include "core/write_contact_sheet.h"

// What the BMP encoder writes through, owned by the caller: kBmpSheetWritingSize bytes of
// room, and the header template of SheetBuffers.
struct BmpSheetWriting {
    BYTE* room;
    const BYTE* headerTemplate;
};
extern const size_t kBmpSheetWritingSize;

// The encoder's write (context: a BmpSheetWriting): the BMP file header, the template with
// the sheet's width, height and image size set outright in the copy written (the template
// keeps the values it had), then the bands, the title band last in the file.
SheetResult WriteBmpSheet(const SheetCanvas& canvas, void* context);

// Whether the file open on stream begins as a BMP sheet does, or is still empty: only such a
// file, under a temporary name of the sheet's, is what a killed export left.
bool IsBmpSheetLeftover(DosStream* stream);
