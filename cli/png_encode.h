// Encoding a one-bit picture as a PNG file in memory, black ink on white, through libpng.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/windows.h"

// The pixels to encode: height rows of rowBytes bytes, top row first, bit 7 the leftmost
// pixel, a set bit ink. The first width pixels of each row are the picture's.
struct OneBitPicture {
    uint32_t width;
    uint32_t height;
    uint32_t rowBytes;
    const BYTE* rows;
};

// Puts the PNG of picture into png, one bit a pixel, every row written rowRepeat times (2
// shows a .GPH picture as the window does). False when libpng fails (no memory).
bool EncodePng(const OneBitPicture& picture, uint32_t rowRepeat, std::vector<BYTE>& png);
