// The clipboard on the desktop: each picture the program copies is offered to other
// programs as a BMP file, a PNG file and an image.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/core/backend.h"
#include "platform/qt/clipboard_image.h"

namespace {

// What the program last put on the desktop's clipboard, for the keeper (clipboard_keeper.h).
std::vector<BYTE>& OfferedPicture() {
    static std::vector<BYTE> picture;
    return picture;
}

}  // namespace

const std::vector<BYTE>& PictureOfferedLast() { return OfferedPicture(); }

// The desktop's clipboard never refuses; another program's hold on it is the window
// system's business.
bool BackendOpenClipboard() { return true; }

// Only pictures go to the desktop: the program puts nothing else on the clipboard.
void BackendClipboardChanged(UINT format, const std::vector<BYTE>& data) {
    if (format != CF_DIB) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QMimeData* offer = PictureOffer(data);
    if (offer == nullptr) {
        OfferedPicture().clear();
        clipboard->clear();
        return;
    }
    OfferedPicture() = data;
    clipboard->setMimeData(offer);
}
