// libpng's simplified interface, which converts any PNG to the format asked for, as the
// tests' independent reader and writer of PNG files.
#include "tests/support/png_images.h"

#include <png.h>

#include <cstring>

bool ReadGreyPng(const std::string& path, GreyImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return false;
    png.format = PNG_FORMAT_GRAY;
    image.width = png.width;
    image.height = png.height;
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    return png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
}

bool WriteSimplePng(const std::string& path, uint32_t width, uint32_t height, uint32_t format,
                    const void* pixels, const void* colormap, uint32_t colormapEntries) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = format;
    png.colormap_entries = colormapEntries;
    return png_image_write_to_file(&png, path.c_str(), 0, pixels, 0, colormap) != 0;
}
