// PNG files for the tests, read and written by libpng's own simplified interface, apart from
// the programs' encoder and decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An image as 8-bit grey pixels (0 black, 255 white), row by row, top row first.
struct GreyImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(uint32_t x, uint32_t y) const { return pixels[y * width + x]; }
};

// The PNG file at path as grey pixels; false when libpng cannot read it.
bool ReadGreyPng(const std::string& path, GreyImage& image);

// Writes a PNG file of width x height pixels in libpng's simplified format (PNG_FORMAT_...),
// from pixels laid out in that format, or with a colour map when colormap is given.
bool WriteSimplePng(const std::string& path, uint32_t width, uint32_t height, uint32_t format,
                    const void* pixels, const void* colormap = nullptr,
                    uint32_t colormapEntries = 0);
