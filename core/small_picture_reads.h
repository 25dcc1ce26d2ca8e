// Reading one small picture record from an open picture-data file by its index, as the
// viewer and the window-free readers do, and the records of a whole library in order.
#pragma once

#include <cstdint>
#include <vector>

#include "common/library_format.h"
#include "platform/windows.h"

// Reads picture index of a library of format from dataFile into record (kSmallPictureSize
// bytes), from its own place in the file, so that no earlier read, failed or short, can put
// it under another number. What the file does not hold stays white. False when the file
// cannot be read.
bool ReadSmallPictureRecord(int16_t dataFile, LibraryFormat format, uint32_t index,
                            BYTE* record);

// The bytes of a data file read ahead of a reader that takes its records in order: a piece
// of many records in one call, where a call for each record costs as much as the rest of
// the reading.
struct SmallRecordWindow {
    std::vector<BYTE> bytes;  // the file's bytes [start, start + held)
    uint32_t start = 0;
    uint32_t held = 0;
    bool atEnd = false;  // the piece ends where the file does
};

// ReadSmallPictureRecord for a reader that goes from record to record of a library of count
// pictures through window: each record is taken from its own place among the bytes held,
// which are read afresh from that place when they do not hold it.
bool ReadSmallPictureRecordAhead(int16_t dataFile, LibraryFormat format, uint32_t index,
                                 uint32_t count, SmallRecordWindow& window, BYTE* record);
