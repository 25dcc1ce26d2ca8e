// Building the packed DIB that a copy hands to the clipboard: the display bitmap at full
// size, at half width, or at half width and half height, without touching the clipboard.
#pragma once

#include <cstdint>

#include "common/library_state.h"
#include "platform/windows.h"

// How one command shrinks the display bitmap, and the block that results.
struct CopyGeometry {
    uint16_t horizontalDivisor;  // display pixels of a row that make one pixel of the copy
    uint16_t verticalDivisor;    // display rows that make one row of the copy
    uint32_t sourceStride;       // bytes in a row of the display bitmap bits
    uint32_t copyStride;         // bytes in a row of the copy
    uint32_t copyRows;
    uint32_t blockSize;          // header and palette, then the rows of the copy
};

// Small pictures are shown doubled both ways and .GPH pictures doubled in height
// only, so only small pictures are halved in width; the divisors undo the doubling.
CopyGeometry PlanCopy(WPARAM command, LibraryFormat format, int16_t displayWidth,
                      int16_t displayHeight);

// Two bytes of 16 pixels, `left` on the left, as one byte of 8: each pixel is black when
// either of its two source pixels is.
BYTE PackPixelPair(BYTE left, BYTE right);

// Writes the whole block, geometry.blockSize bytes: the display header with the width,
// height and image size divided, then the rows, bottom row first. Reads the display
// header and bits only.
void BuildCopyBlock(const CopyGeometry& geometry, const BYTE* displayHeader,
                    const BYTE* displayBits, BYTE* block);
