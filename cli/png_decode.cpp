// PNG images of any colour type, bit depth or transparency turned into small pictures by
// libpng's own conversion: grey, laid over white, then each pixel ink or background.
#include "cli/png_decode.h"

#include <png.h>

#include <cstring>

#include "core/library_formats.h"

namespace {

constexpr size_t kSignatureSize = 8;
constexpr png_byte kHalfGrey = 128;

void SetInk(BYTE* record, uint32_t x, uint32_t y) {
    record[y * kSmallPictureRowBytes + x / 8] |= static_cast<BYTE>(0x80u >> (x % 8));
}

}  // namespace

PngDecode DecodeSmallPicturePng(const std::vector<BYTE>& png, BYTE* record, uint32_t& width,
                                uint32_t& height) {
    width = 0;
    height = 0;
    if (png.size() < kSignatureSize || png_sig_cmp(png.data(), 0, kSignatureSize) != 0) {
        return PngDecode::NotPng;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
        return PngDecode::Damaged;
    }
    width = image.width;
    height = image.height;
    if (width != kSmallPictureWidth || height != kSmallPictureHeight) {
        png_image_free(&image);
        return PngDecode::WrongSize;
    }
    // 8-bit grey without alpha: libpng lays transparent pixels over the background given.
    image.format = PNG_FORMAT_GRAY;
    png_byte grey[kSmallPictureWidth * kSmallPictureHeight];
    const png_color white{255, 255, 255};
    if (png_image_finish_read(&image, &white, grey, 0, nullptr) == 0) {
        png_image_free(&image);
        return PngDecode::Damaged;
    }
    std::memset(record, 0, kSmallPictureSize);
    for (uint32_t y = 0; y < kSmallPictureHeight; ++y) {
        for (uint32_t x = 0; x < kSmallPictureWidth; ++x) {
            if (grey[y * kSmallPictureWidth + x] < kHalfGrey) SetInk(record, x, y);
        }
    }
    return PngDecode::Decoded;
}
