// A CF_DIB block (a packed device-independent bitmap: header, palette, rows bottom first) in
// the forms that other desktop programs paste: a BMP file, a PNG file and a Qt image.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <optional>
#include <vector>

#include "platform/windows.h"

// The 14-byte BMP file header followed by the block unchanged; nothing when the block is
// not a whole uncompressed one-bit DIB.
std::optional<QByteArray> BmpFileFromDib(const std::vector<BYTE>& dib);
// The same pixels with the block's two palette colours; a null image for a bad block.
QImage ImageFromDib(const std::vector<BYTE>& dib);
// The clipboard offer of a block: image/bmp, image/png and the image, for
// QClipboard::setMimeData, which takes it; null for a bad block.
QMimeData* PictureOffer(const std::vector<BYTE>& dib);
// The block of the last good offer the program made, empty when it made none
// (clipboard.cpp).
const std::vector<BYTE>& PictureOfferedLast();
