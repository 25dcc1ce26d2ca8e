// Trimming the padding off stored name records, as the names table is loaded and as the
// window-free readers hand each name on.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// Padding at the end of a record is every byte that, taken as signed, is at most ' ': the
// control bytes, the space and 0x80 to 0xFF. Blanks inside the name stay; a record of 16
// non-padding bytes keeps no terminator.
void TrimNameRecord(BYTE* record);
// Trims the first recordCount records of a table.
void TrimNamesTable(BYTE* table, uint16_t recordCount);
