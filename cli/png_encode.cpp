// One-bit greyscale PNG files made by libpng in memory, so that each one reaches its file in
// a single write. The ink is a set bit in the pictures and black (0) in the PNG.
#include "cli/png_encode.h"

#include <png.h>
#include <zlib.h>

namespace {

// The usual size of a file system's block: the least a file of a few bytes takes on disk.
constexpr uint32_t kDiskBlock = 4096;

void AppendToBuffer(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng's failures come back as a false result, not as text on standard error.
[[noreturn]] void LeaveOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Kept apart from anything with a destructor, since libpng leaves it by longjmp on failure.
bool EncodeRows(png_structp png, png_infop info, const OneBitPicture& picture, uint32_t rowRepeat) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, picture.width, picture.height * rowRepeat, 1, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One-bit pictures gain nothing from filtering or zlib's large tables. A picture whose
    // rows fit a disk block as they are takes that block compressed or not, so it is stored
    // as it is, which costs far less time; a larger one is compressed, quickly.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    const uint32_t rawBytes = picture.height * rowRepeat * (picture.rowBytes + 1);
    png_set_compression_level(png, rawBytes <= kDiskBlock ? Z_NO_COMPRESSION : Z_BEST_SPEED);
    png_set_compression_mem_level(png, 1);
    png_write_info(png, info);
    png_set_invert_mono(png);
    for (uint32_t row = 0; row < picture.height; ++row) {
        // libpng only reads the row it is given, whatever its prototype says.
        auto* bytes = const_cast<png_bytep>(picture.rows + row * picture.rowBytes);
        for (uint32_t copy = 0; copy < rowRepeat; ++copy) png_write_row(png, bytes);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool EncodePng(const OneBitPicture& picture, uint32_t rowRepeat, std::vector<BYTE>& png) {
    png.clear();
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, LeaveOnError, IgnoreWarning);
    if (writer == nullptr) return false;
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    png_set_write_fn(writer, &png, AppendToBuffer, NoFlush);
    const bool encoded = EncodeRows(writer, info, picture, rowRepeat);
    png_destroy_write_struct(&writer, &info);
    return encoded;
}
