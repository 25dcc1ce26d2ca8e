// The picture buffers shared by reading, painting, copying and exporting, allocated once at
// start-up at their largest size (common/buffer_layout.h gives their sizes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/buffer_layout.h"
#include "platform/windows.h"

extern BYTE* gRawPicture;            // the current picture's bytes as read from the library
extern BYTE* gWorkBuffer;            // each picture the export reads, in turn
extern BYTE* gDisplayHeader;         // kBitmapHeaderSize bytes
// The display header as first initialised: the export's sheets take their bitmap header and
// palette from it, and set their own geometry only in the copy they write.
extern BYTE* gExportHeaderTemplate;
extern BYTE* gDisplayBits;           // bottom row first, rows padded to 4 bytes

// 1 when every buffer was allocated; 0 after a failure, when FreeBuffers still releases
// those that were.
int16_t AllocateBuffers();
void FreeBuffers();
