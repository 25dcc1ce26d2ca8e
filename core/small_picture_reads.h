// Reading one small picture record from an open picture-data file by its index, as the
// viewer and the window-free readers do.
#pragma once

#include <cstdint>

#include "common/library_format.h"
#include "platform/windows.h"

// Reads picture index of a library of format from dataFile into record (kSmallPictureSize
// bytes), from its own place in the file, so that no earlier read, failed or short, can put
// it under another number. What the file does not hold stays white. False when the file
// cannot be read.
bool ReadSmallPictureRecord(int16_t dataFile, LibraryFormat format, uint32_t index,
                            BYTE* record);
