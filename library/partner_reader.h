// The viewer's .GPH reader: each picture with its 24-byte header read into the
// display bitmap, starting over at the first picture after the last.
#pragma once

#include <cstdint>

#include "core/partner_pictures.h"

// kPartnerReadDone when the next picture is in the display bitmap, kPartnerRefused when the
// bytes hold no picture the display can take, kPartnerReadFailed when the file cannot be read.
int16_t ReadNextPartnerPicture();
