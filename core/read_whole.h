// Reading library files whole whatever the host hands back at a time: a short read is
// carried on, never taken for the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos.h"
#include "platform/windows.h"

// Reads until count bytes have arrived or the file ends: the bytes read (fewer only at the
// end of the file), or -1 when a read fails.
int32_t ReadWhole(int16_t descriptor, void* buffer, uint32_t count);
// The same for a stream: a read that stops short with the stream not at its end failed.
int32_t ReadWhole(DosStream* stream, void* buffer, uint32_t count);
