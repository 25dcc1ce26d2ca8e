// Stepping to the next picture of the open library, with the wrap after the last, and the
// expansion of a small picture into the display bitmap.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// Shows the next picture, or the first after the last; always 0.
int16_t ShowNextPicture();
// 88 x 52 stored pixels become 176 x 104 display pixels, every pixel doubled both ways.
void ExpandSmallPicture(const BYTE* rawPicture, BYTE* displayBits);
