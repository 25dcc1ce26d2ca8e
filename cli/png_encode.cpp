// One-bit greyscale PNG files made by libpng: a picture's in memory, so that each one reaches
// its file in a single write, and a sheet's row by row into its file. The ink is a set bit
// in the pictures and black (0) in the PNG.
#include "cli/png_encode.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>

namespace {

// The usual size of a file system's block: the least a file of a few bytes takes on disk.
constexpr uint32_t kDiskBlock = 4096;

void WriteToSink(png_structp png, png_bytep data, size_t length) {
    const auto* sink = static_cast<const PngSink*>(png_get_io_ptr(png));
    if (!sink->write(sink->context, data, length)) png_error(png, "the output failed");
}

void NoFlush(png_structp) {}

// libpng's failures come back as a false result, not as text on standard error.
[[noreturn]] void LeaveOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

constexpr uint32_t RowBytes(uint32_t width) { return (width + 7) / 8; }

// Kept apart from anything with a destructor, since libpng leaves it by longjmp on failure.
bool EncodeRows(png_structp png, png_infop info, const OneBitRows& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, image.width, image.height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One-bit pictures gain nothing from filtering or zlib's large tables. A picture whose
    // rows fit a disk block as they are takes that block compressed or not, so it is stored
    // as it is, which costs far less time; a larger one is compressed, quickly.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    const uint64_t rawBytes = uint64_t{image.height} * (RowBytes(image.width) + 1);
    png_set_compression_level(png, rawBytes <= kDiskBlock ? Z_NO_COMPRESSION : Z_BEST_SPEED);
    png_set_compression_mem_level(png, 1);
    png_write_info(png, info);
    png_set_invert_mono(png);
    for (uint32_t y = 0; y < image.height; ++y) {
        const BYTE* row = image.row(image.context, y);
        if (row == nullptr) return false;
        // libpng only reads the row it is given, whatever its prototype says.
        png_write_row(png, const_cast<png_bytep>(row));
    }
    png_write_end(png, nullptr);
    return true;
}

// A picture's rows with every pixel standing scale.across times side by side and every row
// scale.down times, made one at a time into a row of its own when they are widened.
struct ScaledPicture {
    const OneBitPicture& picture;
    PngScale scale;
    std::vector<BYTE> widened;
};

const BYTE* ScaledRow(void* context, uint32_t y) {
    auto& scaled = *static_cast<ScaledPicture*>(context);
    const BYTE* row = scaled.picture.rows + (y / scaled.scale.down) * scaled.picture.rowBytes;
    if (scaled.scale.across == 1) return row;
    std::fill(scaled.widened.begin(), scaled.widened.end(), BYTE{0});
    for (uint32_t x = 0; x < scaled.picture.width; ++x) {
        if ((row[x / 8] & (0x80 >> (x % 8))) == 0) continue;
        for (uint32_t out = x * scaled.scale.across; out < (x + 1) * scaled.scale.across; ++out) {
            scaled.widened[out / 8] |= static_cast<BYTE>(0x80 >> (out % 8));
        }
    }
    return scaled.widened.data();
}

bool AppendToBuffer(void* context, const BYTE* bytes, size_t count) {
    auto* out = static_cast<std::vector<BYTE>*>(context);
    out->insert(out->end(), bytes, bytes + count);
    return true;
}

}  // namespace

bool EncodePngRows(const OneBitRows& image, const PngSink& sink) {
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, LeaveOnError, IgnoreWarning);
    if (writer == nullptr) return false;
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    png_set_write_fn(writer, const_cast<PngSink*>(&sink), WriteToSink, NoFlush);
    const bool encoded = EncodeRows(writer, info, image);
    png_destroy_write_struct(&writer, &info);
    return encoded;
}

bool EncodePng(const OneBitPicture& picture, PngScale scale, std::vector<BYTE>& png) {
    png.clear();
    const uint32_t width = picture.width * scale.across;
    ScaledPicture scaled{picture, scale, std::vector<BYTE>(RowBytes(width))};
    const OneBitRows image{width, picture.height * scale.down, ScaledRow, &scaled};
    return EncodePngRows(image, PngSink{AppendToBuffer, &png});
}
