// The desktop's screen metrics, the wait and arrow cursors, and waiting for the user
// between messages.
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <algorithm>

#include "platform/core/backend.h"
#include "platform/qt/window_widgets.h"

namespace {

// The frame parts the program lays its window out with; Qt draws its own frame. The program
// makes its window 2 captions and 2 borders taller than the picture area and puts the area
// one border down; a menu bar of a caption less two borders leaves it a client area that
// holds the whole picture area with one border's width to spare on every side.
constexpr int16_t kBorder = 1;
constexpr int16_t kCaptionHeight = 20;
constexpr int16_t kMenuBarHeight = kCaptionHeight - 2 * kBorder;
constexpr int16_t kDialogFrame = 3;

int16_t ScreenExtent(int extent) {
    return static_cast<int16_t>(std::clamp(extent, 0, static_cast<int>(INT16_MAX)));
}

bool gWaitCursorShown = false;

}  // namespace

int16_t BackendSystemMetric(int index) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    switch (index) {
        case SM_CXSCREEN: return ScreenExtent(available.width());
        case SM_CYSCREEN: return ScreenExtent(available.height());
        case SM_CXBORDER:
        case SM_CYBORDER: return kBorder;
        case SM_CYCAPTION: return kCaptionHeight;
        case SM_CYMENU: return kMenuBarHeight;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return kDialogFrame;
        default: return 0;
    }
}

void BackendSetCursor(uint16_t systemCursorId) {
    if (systemCursorId == IDC_WAIT.id) {
        if (gWaitCursorShown) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        gWaitCursorShown = true;
        // The command that follows holds the event loop; let the window system see the
        // cursor first.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    if (systemCursorId == IDC_ARROW.id && gWaitCursorShown) {
        QApplication::restoreOverrideCursor();
        gWaitCursorShown = false;
    }
}

// GetMessage found nothing to do: let Qt deliver the user's next actions, which post
// messages. With no desktop window left, nothing can.
bool BackendWaitForInput() {
    if (!AnyDesktopWindow()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}
