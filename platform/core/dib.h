// Reading device-independent bitmaps: a BITMAPINFOHEADER, its palette and its bottom-up
// rows of 1, 4 or 8 bits a pixel, never reading past what the header describes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windows.h"

struct DibImage {
    int32_t width;
    int32_t height;  // rows, stored from the bottom up
    uint16_t bitCount;
    size_t stride;           // bytes a row, padded to 4
    const uint8_t* palette;  // RGBQUADs
    uint32_t paletteCount;
    size_t headerAndPaletteSize;

    // The colour of pixel x in the row stored at that place, counted from the first row.
    COLORREF Pixel(const uint8_t* rows, int x, int storedRow) const;
    // The colours of the whole row stored at that place, width of them, as Pixel gives them.
    void DecodeRow(const uint8_t* rows, int storedRow, COLORREF* out) const;
    size_t BitsSize() const { return stride * static_cast<size_t>(height); }
};

// Checks the header (and, when infoSize is known, that header and palette fit it).
bool DescribeDib(const uint8_t* info, size_t infoSize, DibImage* image);
