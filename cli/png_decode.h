// Reading a PNG image of any colour type back into a small picture record, through libpng.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/windows.h"

enum class PngDecode {
    Decoded,
    NotPng,     // the bytes do not start as a PNG file does
    Damaged,    // a PNG file that is cut short or does not decode
    WrongSize,  // a whole PNG image, but not of a small picture's 88 x 52 pixels
};

// Decodes png into record (kSmallPictureSize bytes): a pixel darker than half grey, once
// laid over white where it is transparent, is ink. width and height are the image's, once
// its header has been read.
PngDecode DecodeSmallPicturePng(const std::vector<BYTE>& png, BYTE* record, uint32_t& width,
                                uint32_t& height);
