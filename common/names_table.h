// The names table: the whole names file in memory, one 16-byte record a picture, with the
// trailing padding of each record turned into zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/picture_records.h"
#include "platform/windows.h"

// Gives the open library a zeroed names table of length bytes (a block of 1 byte when the
// file is empty); false, with nothing allocated, when memory is short.
bool AllocateNamesTable(uint16_t length);
// Releases the open library's names table, if it has one.
void FreeNamesTable();

// The name of picture index of the open library, copied into out (kPictureNameSize bytes)
// and zero-terminated; empty when the library has no record of that index. Returns out.
const char* PictureName(uint16_t index, char* out);
