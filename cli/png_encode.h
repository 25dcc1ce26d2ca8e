// Encoding a one-bit picture as a PNG file, black ink on white, through libpng: a small one
// in memory, a large one (a contact sheet) row by row as its rows are drawn.
#pragma once

#include <cstddef>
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

// How many times each pixel stands in the PNG across and down: 2 down alone shows a
// .GPH picture as the window does; n both ways makes every pixel an n x n block.
struct PngScale {
    uint32_t across = 1;
    uint32_t down = 1;
};

// Puts the PNG of picture, scaled, into png, one bit a pixel. False when libpng fails (no
// memory).
bool EncodePng(const OneBitPicture& picture, PngScale scale, std::vector<BYTE>& png);

// A one-bit image whose rows are given one at a time, top row first, as the encoder asks
// for them: row(context, y) gives row y (bit 7 leftmost, a set bit ink), or null to stop.
struct OneBitRows {
    uint32_t width;
    uint32_t height;
    const BYTE* (*row)(void* context, uint32_t y);
    void* context;
};

// Where the PNG's bytes go as they are made: false stops the encoding.
struct PngSink {
    bool (*write)(void* context, const BYTE* bytes, size_t count);
    void* context;
};

// Encodes image as a one-bit PNG into sink. False when a row or the sink stopped it, or
// libpng failed (no memory).
bool EncodePngRows(const OneBitRows& image, const PngSink& sink);
