// Converts the core's icons, 32 x 32 pixels each with a transparent background, into Qt
// images.
#include "platform/qt/program_icon.h"

#include <QPixmap>

#include "platform/core/inspect.h"

namespace {

constexpr int kIconSize = 32;

// Where the icon's mask lets the background show, the image is transparent.
QRgb ToQRgba(COLORREF colour) {
    if (colour == kTransparentPixel) return qRgba(0, 0, 0, 0);
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

}  // namespace

QImage IconImage(HICON icon) {
    if (icon == nullptr) return {};
    const std::vector<COLORREF>& pixels = CoreIconPixels(icon);
    if (pixels.size() < static_cast<size_t>(kIconSize * kIconSize)) return {};
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            image.setPixel(x, y, ToQRgba(pixels[static_cast<size_t>(y * kIconSize + x)]));
        }
    }
    return image;
}

QIcon ProgramIcon(HICON icon) {
    const QImage image = IconImage(icon);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
