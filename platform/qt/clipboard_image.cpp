// Reads the header of a one-bit packed DIB, checks that the block holds everything the
// header promises, and writes it as a BMP file, a PNG file or a Qt image.
#include "platform/qt/clipboard_image.h"

#include <QBuffer>
#include <cstdlib>
#include <cstring>

#include "platform/byte_layout.h"

namespace {

using bitmap_header::kPaletteEntrySize;
constexpr uint32_t kOneBitColours = 2;
constexpr int kMaxDimension = 0x7FFF;

struct DibGeometry {
    int width;
    int height;      // rows, whatever the stored order
    bool bottomUp;
    uint32_t colours;
    size_t stride;
    size_t paletteOffset;  // from the start of the block: right after the header
    size_t pixelOffset;
};

std::optional<DibGeometry> ReadGeometry(const std::vector<BYTE>& dib) {
    BITMAPINFOHEADER header;
    if (dib.size() < sizeof header) return std::nullopt;
    std::memcpy(&header, dib.data(), sizeof header);  // the block is little-endian, as we are
    if (header.biSize < sizeof header || header.biSize > dib.size() || header.biPlanes != 1 ||
        header.biBitCount != 1 || header.biCompression != 0 || header.biWidth <= 0 ||
        header.biWidth > kMaxDimension || header.biHeight == 0 ||
        std::abs(header.biHeight) > kMaxDimension || header.biClrUsed > kOneBitColours) {
        return std::nullopt;
    }
    DibGeometry geometry{header.biWidth, std::abs(header.biHeight), header.biHeight > 0,
                         header.biClrUsed == 0 ? kOneBitColours : header.biClrUsed,
                         DibRowStride(static_cast<size_t>(header.biWidth), 1), header.biSize, 0};
    geometry.pixelOffset = geometry.paletteOffset + geometry.colours * kPaletteEntrySize;
    const size_t needed =
        geometry.pixelOffset + geometry.stride * static_cast<size_t>(geometry.height);
    if (needed > dib.size()) return std::nullopt;
    return geometry;
}

QRgb PaletteColour(const std::vector<BYTE>& dib, const DibGeometry& geometry, uint32_t index) {
    // A block may name a single colour; the other pixel value then shows black.
    if (index >= geometry.colours) return qRgb(0, 0, 0);
    const size_t entry = geometry.paletteOffset + index * kPaletteEntrySize;
    return qRgb(dib[entry + 2], dib[entry + 1], dib[entry]);  // stored blue, green, red
}

QByteArray PngFile(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

std::optional<QByteArray> BmpFileFromDib(const std::vector<BYTE>& dib) {
    const std::optional<DibGeometry> geometry = ReadGeometry(dib);
    if (!geometry) return std::nullopt;
    QByteArray file(static_cast<qsizetype>(bmp_file_header::kSize + dib.size()), '\0');
    auto* bytes = reinterpret_cast<BYTE*>(file.data());
    bytes[bmp_file_header::kSignature] = bmp_file_header::kSignatureFirst;
    bytes[bmp_file_header::kSignature + 1] = bmp_file_header::kSignatureSecond;
    WriteLe32(bytes + bmp_file_header::kFileSize, static_cast<uint32_t>(file.size()));
    WriteLe32(bytes + bmp_file_header::kPixelOffset,
              static_cast<uint32_t>(bmp_file_header::kSize + geometry->pixelOffset));
    std::memcpy(bytes + bmp_file_header::kSize, dib.data(), dib.size());
    return file;
}

QImage ImageFromDib(const std::vector<BYTE>& dib) {
    const std::optional<DibGeometry> geometry = ReadGeometry(dib);
    if (!geometry) return {};
    // Both are one bit a pixel with the leftmost pixel in the top bit.
    QImage image(geometry->width, geometry->height, QImage::Format_Mono);
    image.setColorTable({PaletteColour(dib, *geometry, 0), PaletteColour(dib, *geometry, 1)});
    const size_t rowBytes = (static_cast<size_t>(geometry->width) + 7) / 8;
    for (int row = 0; row < geometry->height; ++row) {
        const int stored = geometry->bottomUp ? geometry->height - 1 - row : row;
        const size_t start = geometry->pixelOffset + geometry->stride * static_cast<size_t>(stored);
        std::memcpy(image.scanLine(row), dib.data() + start, rowBytes);
    }
    return image;
}

QMimeData* PictureOffer(const std::vector<BYTE>& dib) {
    const std::optional<QByteArray> bmp = BmpFileFromDib(dib);
    if (!bmp) return nullptr;
    const QImage image = ImageFromDib(dib);
    auto* offer = new QMimeData;
    offer->setData(QStringLiteral("image/bmp"), *bmp);
    offer->setData(QStringLiteral("image/png"), PngFile(image));
    offer->setImageData(image);
    return offer;
}
