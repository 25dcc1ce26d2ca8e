// Converts the core's icons, 32 x 32 pixels each, into Qt images.
#include "platform/qt/program_icon.h"

#include <QPixmap>

#include "platform/core/inspect.h"

namespace {
constexpr int kIconSize = 32;
}

QImage IconImage(HICON icon) {
    if (icon == nullptr) return {};
    const std::vector<COLORREF>& pixels = CoreIconPixels(icon);
    if (pixels.size() < static_cast<size_t>(kIconSize * kIconSize)) return {};
    QImage image(kIconSize, kIconSize, QImage::Format_RGB32);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const COLORREF colour = pixels[static_cast<size_t>(y * kIconSize + x)];
            image.setPixel(x, y, qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        }
    }
    return image;
}

QIcon ProgramIcon(HICON icon) {
    const QImage image = IconImage(icon);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
