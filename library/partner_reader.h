// The PrintPartner .GPH reader: the signature and preamble, and each picture with its
// 24-byte header read into the display bitmap.
#pragma once

#include <cstdint>

#include "platform/dos.h"

// 1 when the signature matches and a 0x1A byte follows it (the stream then stands after
// it), else 0.
int16_t ReadPartnerPreamble(DosStream* stream);
// 1 when the next picture is in the display bitmap, 0 on any failure.
int16_t ReadNextPartnerPicture();
