// The PNG coder of artwheel-extract and artwheel-pack, called in the test's own process:
// pictures encoded as one-bit PNG images that libpng reads back pixel for pixel at every
// size a library holds, and images decoded into small pictures by their grey, with the
// cut-short, damaged, foreign and wrongly sized ones told apart.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/command_messages.h"
#include "cli/pack_library.h"
#include "cli/png_decode.h"
#include "cli/png_encode.h"
#include "common/picture_records.h"
#include "tests/support/param_name.h"
#include "tests/support/temp_directory.h"

namespace {

using Bytes = std::vector<BYTE>;

// A picture's rows of distinct bits, the padding beyond width included, so that a coder
// that shifts, swaps or drops bits, or shows padding, is caught.
Bytes PatternRows(uint32_t rowBytes, uint32_t height) {
    Bytes rows(rowBytes * height);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<BYTE>((i * 37 + 11) ^ (i >> 3));
    return rows;
}

bool InkAt(const Bytes& rows, uint32_t rowBytes, uint32_t x, uint32_t y) {
    return (rows[y * rowBytes + x / 8] & (0x80u >> (x % 8))) != 0;
}

// An image read by libpng's own simplified interface as 8-bit grey, apart from the coder.
struct GreyPixels {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes pixels;
};

bool ReadGrey(const Bytes& png, GreyPixels& grey) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return false;
    image.format = PNG_FORMAT_GRAY;
    grey.width = image.width;
    grey.height = image.height;
    grey.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, grey.pixels.data(), 0, nullptr) != 0;
}

// A PNG image in memory from pixels in a simplified format (PNG_FORMAT_GRAY, _GA ...).
Bytes WriteSimple(uint32_t width, uint32_t height, uint32_t format, const void* pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    if (png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr) == 0) return {};
    Bytes png(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr) == 0) {
        return {};
    }
    png.resize(size);
    return png;
}

// The header chunk's fields, which follow the 8-byte signature and the chunk's length and type.
constexpr size_t kWidthAt = 16;
constexpr size_t kHeightAt = 20;
constexpr size_t kBitDepthAt = 24;
constexpr size_t kColourTypeAt = 25;
constexpr size_t kHeaderCrcAt = 29;

void PutBigEndian(Bytes& png, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<BYTE>(value >> (24 - 8 * i));
}

// png with other dimensions in its header, and that chunk's check sum to match.
Bytes WithHeaderSize(Bytes png, uint32_t width, uint32_t height) {
    PutBigEndian(png, kWidthAt, width);
    PutBigEndian(png, kHeightAt, height);
    const uLong crc = crc32(0, png.data() + 12, 17);  // the chunk's type and 13 bytes of data
    PutBigEndian(png, kHeaderCrcAt, static_cast<uint32_t>(crc));
    return png;
}

struct EncodeCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    uint32_t rowBytes;  // may be more than width needs: the padding is not shown
    uint32_t rowRepeat;
    uint32_t across = 1;  // each pixel side by side this many times
};

class EncodePngTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodePngTest, GivesAOneBitGreyImageOfEveryPixelBlackForInk) {
    const EncodeCase& c = GetParam();
    const Bytes rows = PatternRows(c.rowBytes, c.height);
    Bytes png;
    ASSERT_TRUE(EncodePng({c.width, c.height, c.rowBytes, rows.data()}, {c.across, c.rowRepeat},
                          png));
    ASSERT_GT(png.size(), kColourTypeAt);
    EXPECT_EQ(png[kBitDepthAt], 1);
    EXPECT_EQ(png[kColourTypeAt], PNG_COLOR_TYPE_GRAY);
    GreyPixels grey;
    ASSERT_TRUE(ReadGrey(png, grey));
    ASSERT_EQ(grey.width, c.width * c.across);
    ASSERT_EQ(grey.height, c.height * c.rowRepeat);
    int wrong = 0;
    for (uint32_t y = 0; y < grey.height; ++y) {
        for (uint32_t x = 0; x < grey.width; ++x) {
            const BYTE expected = InkAt(rows, c.rowBytes, x / c.across, y / c.rowRepeat) ? 0 : 255;
            if (grey.pixels[y * grey.width + x] != expected && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, EncodePngTest,
    testing::Values(EncodeCase{"small_picture", kSmallPictureWidth, kSmallPictureHeight,
                               kSmallPictureRowBytes, 1},
                    EncodeCase{"one_pixel", 1, 1, 1, 1},
                    EncodeCase{"width_not_a_whole_byte_with_padding", 13, 5, 4, 1},
                    EncodeCase{"rows_doubled", 21, 7, 3, 2},
                    // The largest a .GPH picture's header can state, rows doubled as the
                    // window shows them: far beyond a disk block, so compressed.
                    EncodeCase{"largest_partner_picture_doubled", 255 * 8, 255, 255, 2},
                    // Every pixel a block: the padding stays out of the widened rows.
                    EncodeCase{"blocks_of_three_with_padding", 13, 5, 4, 3, 3},
                    EncodeCase{"doubled_rows_then_blocks_of_three", 21, 7, 3, 6, 3},
                    EncodeCase{"blocks_of_sixteen", kSmallPictureWidth, kSmallPictureHeight,
                               kSmallPictureRowBytes, 16, 16}),
    ParamName());

// A small picture survives the way out to a PNG file and back bit for bit.
TEST(PngCoder, ASmallPictureComesBackWhole) {
    const Bytes record = PatternRows(kSmallPictureRowBytes, kSmallPictureHeight);
    Bytes png;
    ASSERT_TRUE(EncodePng(
        {kSmallPictureWidth, kSmallPictureHeight, kSmallPictureRowBytes, record.data()}, {}, png));
    Bytes back(kSmallPictureSize, 0x5A);
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(DecodeSmallPicturePng(png, back.data(), width, height), PngDecode::Decoded);
    EXPECT_EQ(width, kSmallPictureWidth);
    EXPECT_EQ(height, kSmallPictureHeight);
    EXPECT_TRUE(back == record);
}

// Each pixel on its own: darker than half grey (127 and below) is ink, 128 and above is not,
// and a transparent pixel is laid over white whatever its colour.
TEST(PngCoder, EachPixelIsInkExactlyWhenDarkerThanHalfGreyOverWhite) {
    constexpr uint32_t kPixels = kSmallPictureWidth * kSmallPictureHeight;
    Bytes greyAlpha(kPixels * 2);
    Bytes expected(kSmallPictureSize, 0);
    const BYTE greys[] = {0, 127, 128, 255};
    for (uint32_t i = 0; i < kPixels; ++i) {
        const BYTE grey = greys[(i * 7 + i / 5) % 4];
        const bool transparent = i % 11 == 3;
        greyAlpha[2 * i] = grey;
        greyAlpha[2 * i + 1] = transparent ? 0 : 255;
        if (grey < 128 && !transparent) expected[i / 8] |= static_cast<BYTE>(0x80u >> (i % 8));
    }
    const Bytes png = WriteSimple(kSmallPictureWidth, kSmallPictureHeight, PNG_FORMAT_GA,
                                  greyAlpha.data());
    ASSERT_FALSE(png.empty());
    Bytes record(kSmallPictureSize, 0x5A);
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(DecodeSmallPicturePng(png, record.data(), width, height), PngDecode::Decoded);
    EXPECT_TRUE(record == expected);
}

// Where the first pixel-data chunk's data starts: past its type, "IDAT".
size_t PixelDataAt(const Bytes& png) {
    static constexpr BYTE kType[] = {'I', 'D', 'A', 'T'};
    for (size_t at = kHeaderCrcAt; at + 4 <= png.size(); ++at) {
        if (std::memcmp(png.data() + at, kType, 4) == 0) return at + 4;
    }
    return png.size();
}

// A whole image of the small pictures' size, to be spoiled by each case.
Bytes WhiteSmallPng() {
    const Bytes white(kSmallPictureWidth * kSmallPictureHeight, 255);
    return WriteSimple(kSmallPictureWidth, kSmallPictureHeight, PNG_FORMAT_GRAY, white.data());
}

Bytes FirstBytes(size_t count) {
    Bytes png = WhiteSmallPng();
    png.resize(count);
    return png;
}

struct RefusalCase {
    const char* name;
    Bytes (*make)();
    PngDecode result;
    uint32_t width;  // as the image's header states it, once read
    uint32_t height;
};

const RefusalCase kRefusals[] = {
    {"empty", [] { return Bytes(); }, PngDecode::NotPng, 0, 0},
    {"another_format", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0}; },
     PngDecode::NotPng, 0, 0},
    {"signature_cut_short", [] { return FirstBytes(7); }, PngDecode::NotPng, 0, 0},
    {"signature_only", [] { return FirstBytes(8); }, PngDecode::Damaged, 0, 0},
    {"header_cut_short", [] { return FirstBytes(30); }, PngDecode::Damaged, 0, 0},
    {"pixels_cut_short",
     [] {
         const Bytes whole = WhiteSmallPng();
         return Bytes(whole.begin(), whole.end() - 20);
     },
     PngDecode::Damaged, kSmallPictureWidth, kSmallPictureHeight},
    {"header_check_sum_wrong",
     [] {
         Bytes png = WhiteSmallPng();
         png[kHeaderCrcAt] ^= 0x01;
         return png;
     },
     PngDecode::Damaged, 0, 0},
    {"pixel_data_spoilt",
     [] {
         Bytes png = WhiteSmallPng();
         const size_t data = PixelDataAt(png);
         for (size_t at = data + 2; at < data + 12 && at < png.size(); ++at) png[at] ^= 0xFF;
         return png;
     },
     PngDecode::Damaged, kSmallPictureWidth, kSmallPictureHeight},
    {"one_pixel_wider", [] { return WithHeaderSize(WhiteSmallPng(), 89, 52); },
     PngDecode::WrongSize, 89, 52},
    {"rows_doubled",
     [] {
         const Bytes white(kSmallPictureWidth * kSmallPictureHeight * 2, 255);
         return WriteSimple(kSmallPictureWidth, kSmallPictureHeight * 2, PNG_FORMAT_GRAY,
                            white.data());
     },
     PngDecode::WrongSize, 88, 104},
    // Refused from its header alone: nothing of that size is ever decoded.
    {"huge", [] { return WithHeaderSize(WhiteSmallPng(), 60000, 60000); }, PngDecode::WrongSize,
     60000, 60000},
};

class DecodeRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(DecodeRefusalTest, SaysWhatIsWrongAndLeavesTheRecordAlone) {
    const RefusalCase& c = GetParam();
    const Bytes png = c.make();
    Bytes record(kSmallPictureSize, 0x5A);
    uint32_t width = 1;
    uint32_t height = 1;
    EXPECT_EQ(DecodeSmallPicturePng(png, record.data(), width, height), c.result);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_TRUE(record == Bytes(kSmallPictureSize, 0x5A));
}

INSTANTIATE_TEST_SUITE_P(Images, DecodeRefusalTest, testing::ValuesIn(kRefusals), ParamName());

// What artwheel-pack says of an image it refuses, naming it and its size, and that the
// library is left unmade.
struct MessageCase {
    const char* name;
    Bytes (*make)();
    std::string reason;
};

// A whole image large enough that its size reads in thousands, cut short.
Bytes CutLargePng() {
    Bytes noise(kSmallPictureWidth * kSmallPictureHeight);
    uint32_t state = 1;
    for (BYTE& pixel : noise) {
        state = state * 1664525u + 1013904223u;
        pixel = static_cast<BYTE>(state >> 24);
    }
    Bytes png =
        WriteSimple(kSmallPictureWidth, kSmallPictureHeight, PNG_FORMAT_GRAY, noise.data());
    if (png.size() > 1234) png.resize(1234);
    return png;
}

const MessageCase kMessages[] = {
    {"one_byte", [] { return Bytes{'x'}; }, "is not a PNG image (1 byte)"},
    {"empty", [] { return Bytes(); }, "is not a PNG image (0 bytes)"},
    {"cut_short_in_thousands", CutLargePng, "is a damaged or cut-short PNG image (1,234 bytes)"},
    {"huge", [] { return WithHeaderSize(WhiteSmallPng(), 60000, 60000); },
     "is 60000 x 60000 pixels; a picture must be exactly 88 x 52"},
};

class PackRefusalMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(PackRefusalMessageTest, NamesTheImageAndItsSizeAndMakesNoLibrary) {
    const TempDirectory dir;
    const Bytes png = GetParam().make();
    dir.Write("image.png", std::string(png.begin(), png.end()));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PackImages(dir.File("NEW.DAT"), {dir.File("image.png")}));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    const std::string prefix = std::string(CommandName()) + ": ";
    EXPECT_EQ(err.substr(0, err.find('\n') + 1),
              prefix + dir.File("image.png") + ": " + GetParam().reason + "\n");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"image.png"});
}

INSTANTIATE_TEST_SUITE_P(Images, PackRefusalMessageTest, testing::ValuesIn(kMessages),
                         ParamName());

}  // namespace
