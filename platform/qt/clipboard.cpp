// The clipboard on the desktop: each picture the program copies is offered to other
// programs as a BMP file, a PNG file and an image.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/core/backend.h"
#include "platform/qt/clipboard_image.h"

namespace {

QByteArray PngFile(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

// The desktop's clipboard never refuses; another program's hold on it is the window
// system's business.
bool BackendOpenClipboard() { return true; }

// Only pictures go to the desktop: the program puts nothing else on the clipboard.
void BackendClipboardChanged(UINT format, const std::vector<BYTE>& data) {
    if (format != CF_DIB) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const std::optional<QByteArray> bmp = BmpFileFromDib(data);
    if (!bmp) {
        clipboard->clear();
        return;
    }
    const QImage image = ImageFromDib(data);
    auto* offer = new QMimeData;
    offer->setData(QStringLiteral("image/bmp"), *bmp);
    offer->setData(QStringLiteral("image/png"), PngFile(image));
    offer->setImageData(image);
    clipboard->setMimeData(offer);
}
