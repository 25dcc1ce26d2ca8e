// Writing the contact sheet as a one-bit PNG file: the same pixels as the BMP sheet, encoded
// through libpng, with the core's reading of the library and its safe replacement.
#pragma once

#include "core/write_contact_sheet.h"

// What a PNG file begins with: its 8-byte signature, and at least the header chunk.
const SheetFileMark& PngSheetFileMark();

// WriteContactSheet for a PNG file at outputPath: only a PNG file is ever replaced, never a
// library file (see FindSheetTarget). NoMemory when libpng found no memory.
SheetResult WritePngSheet(const SheetLibrary& library, const SheetBuffers& buffers,
                          const char* outputPath, SheetDetails* details = nullptr,
                          const SheetTarget* checked = nullptr,
                          WrittenSheet** unsynced = nullptr);
