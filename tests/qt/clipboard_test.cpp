// Pictures on the desktop's clipboard: a CF_DIB block becomes a BMP file (the block behind a
// 14-byte file header) and an image with the same pixels, and what the program copies
// through the clipboard calls reaches the system clipboard in those forms.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "platform/qt/clipboard_image.h"
#include "platform/windows.h"

namespace {

constexpr size_t kHeaderAndPalette = 48;
constexpr size_t kFileHeader = 14;

uint32_t Le32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

// A one-bit DIB as the program's copies make it: white then black palette (the white entry's
// reserved byte is 255), rows bottom first, padded to 4 bytes, pixels in a pattern.
std::vector<BYTE> MakeDib(int32_t width, int32_t height) {
    const uint32_t stride = ((static_cast<uint32_t>(width) + 31) / 32) * 4;
    const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
    std::vector<BYTE> dib(kHeaderAndPalette + stride * rows);
    BITMAPINFOHEADER header = {40, width, height, 1, 1, 0, stride * rows, 0, 0, 2, 0};
    std::memcpy(dib.data(), &header, sizeof header);
    const BYTE palette[8] = {255, 255, 255, 255, 0, 0, 0, 0};
    std::memcpy(dib.data() + 40, palette, sizeof palette);
    for (size_t i = kHeaderAndPalette; i < dib.size(); ++i) {
        dib[i] = static_cast<BYTE>(i * 37 + (i >> 3));
    }
    return dib;
}

// The pixel at (x, y) counted from the top, straight from the DIB's rows.
bool DibPixelIsBlack(const std::vector<BYTE>& dib, int x, int y) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    const size_t stride = ((static_cast<size_t>(header.biWidth) + 31) / 32) * 4;
    const int rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const int stored = header.biHeight > 0 ? rows - 1 - y : y;
    const BYTE byte = dib[kHeaderAndPalette + stride * static_cast<size_t>(stored) + x / 8];
    return (byte >> (7 - x % 8)) & 1;
}

void ExpectSamePixels(const QImage& image, const std::vector<BYTE>& dib) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    ASSERT_EQ(image.width(), header.biWidth);
    ASSERT_EQ(image.height(), header.biHeight < 0 ? -header.biHeight : header.biHeight);
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb expected = DibPixelIsBlack(dib, x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            wrong += image.pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

struct Size {
    int32_t width;
    int32_t height;
};
// SmallCopy, ThinCopy and Copy of a small picture, a PrintPartner picture whose rows do not
// fill their 4-byte stride, and a top-down block.
const Size kSizes[] = {{88, 52}, {88, 104}, {176, 104}, {80, 100}, {13, -7}};

TEST(ClipboardImage, BmpFileIsTheBlockBehindAFileHeader) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const std::vector<BYTE> dib = MakeDib(size.width, size.height);
        const std::optional<QByteArray> bmp = BmpFileFromDib(dib);
        ASSERT_TRUE(bmp);
        const auto* bytes = reinterpret_cast<const BYTE*>(bmp->constData());
        ASSERT_EQ(static_cast<size_t>(bmp->size()), kFileHeader + dib.size());
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(Le32(bytes + 2), kFileHeader + dib.size());
        EXPECT_EQ(Le32(bytes + 6), 0u);
        EXPECT_EQ(Le32(bytes + 10), kFileHeader + kHeaderAndPalette);
        EXPECT_EQ(std::memcmp(bytes + kFileHeader, dib.data(), dib.size()), 0);
        // Any BMP reader sees the same picture.
        QImage read;
        ASSERT_TRUE(read.loadFromData(*bmp, "BMP"));
        ExpectSamePixels(read, dib);
    }
}

TEST(ClipboardImage, ImageHasTheBlocksPixels) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const std::vector<BYTE> dib = MakeDib(size.width, size.height);
        ExpectSamePixels(ImageFromDib(dib), dib);
    }
}

TEST(ClipboardImage, RefusesBlocksThatAreNotWholeOneBitDibs) {
    struct Fault {
        const char* what;
        size_t offset;  // of a 16-bit field to change, or of the new end of the block
        uint16_t value;
        bool truncate;
    };
    const Fault faults[] = {
        {"no room for the header", 39, 0, true},
        {"last row missing", kHeaderAndPalette + 12 * 51, 0, true},
        {"header size past the block", 0, 0xFFFF, false},
        {"four bits a pixel", 14, 4, false},
        {"compressed", 16, 1, false},
        {"zero width", 4, 0, false},
        {"zero height", 8, 0, false},
        {"sixteen colours", 32, 16, false},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        std::vector<BYTE> dib = MakeDib(88, 52);
        if (fault.truncate) {
            dib.resize(fault.offset);
        } else {
            dib[fault.offset] = static_cast<BYTE>(fault.value);
            dib[fault.offset + 1] = static_cast<BYTE>(fault.value >> 8);
        }
        EXPECT_FALSE(BmpFileFromDib(dib));
        EXPECT_TRUE(ImageFromDib(dib).isNull());
    }
}

// The copy as the program makes it: a movable block handed to the clipboard as CF_DIB.
void CopyThroughTheClipboard(const std::vector<BYTE>& dib) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(dib.size()));
    std::memcpy(GlobalLock(block), dib.data(), dib.size());
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
}

TEST(DesktopClipboard, CopiedPictureIsOfferedAsBmpPngAndImage) {
    const std::vector<BYTE> dib = MakeDib(88, 52);
    CopyThroughTheClipboard(dib);
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->data("image/bmp"), *BmpFileFromDib(dib));
    QImage png;
    ASSERT_TRUE(png.loadFromData(offered->data("image/png"), "PNG"));
    ExpectSamePixels(png, dib);
    ASSERT_TRUE(offered->hasImage());
    ExpectSamePixels(qvariant_cast<QImage>(offered->imageData()), dib);
}

TEST(DesktopClipboard, ABadBlockLeavesNoStalePicture) {
    CopyThroughTheClipboard(MakeDib(88, 52));
    std::vector<BYTE> bad = MakeDib(88, 52);
    bad.resize(100);
    CopyThroughTheClipboard(bad);
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(offered == nullptr || !offered->hasFormat("image/bmp"));
}

}  // namespace
