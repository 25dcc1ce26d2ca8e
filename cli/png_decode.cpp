// PNG images of any colour type, bit depth or transparency turned into small pictures by
// libpng's own conversion: grey, laid over white, then each pixel ink or background.
#include "cli/png_decode.h"

#include <png.h>

#include <cstring>

#include "core/library_formats.h"
#include "platform/byte_layout.h"

namespace {

constexpr size_t kSignatureSize = 8;

// The eight pixels from grey on as one byte of a record, the first in its top bit, a pixel
// darker than half grey (its top bit clear) ink. All eight at once, without a branch: a
// picture's pixels follow no pattern a processor could guess, and a pixel at a time was a
// tenth of a pack. Each pixel's ink bit goes to the bottom of its byte of the word, and the
// multiplication gathers the eight bits into the top byte, the first pixel's highest.
BYTE InkByte(const png_byte* grey) {
    const uint64_t pixels = ReadLe32(grey) | uint64_t{ReadLe32(grey + 4)} << 32;
    const uint64_t ink = (~pixels >> 7) & 0x0101010101010101u;
    return static_cast<BYTE>((ink * 0x8040201008040201u) >> 56);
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
    static_assert(kSmallPictureWidth == 8 * kSmallPictureRowBytes, "whole bytes a row");
    for (uint32_t at = 0; at < kSmallPictureSize; ++at) record[at] = InkByte(grey + 8 * at);
    return PngDecode::Decoded;
}
