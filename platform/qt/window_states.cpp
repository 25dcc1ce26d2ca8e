// Turns back a maximize on Wayland. The program's windows have one size, which a maximized
// window may not keep: the protocol ends a client whose maximized window is not the size the
// compositor gave. Qt's own title bar offers maximize on every window, and a compositor may
// maximize on its own. A full-screen window may be smaller than the screen, so the way back
// goes through full screen: asked for it at once, before the window is drawn again, the
// compositor makes the window full screen, the window is drawn there, and then asked to leave
// it, the compositor puts it back as it was. (Asked to leave the maximize straight away, a
// compositor that never saw the window drawn maximized may not answer, and the next drawing
// would still be taken as the maximized window's.)
#include "platform/qt/window_states.h"

#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace {

class MaximizeRefusal : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window == nullptr) return false;
        if (event->type() == QEvent::WindowStateChange) {
            stateChanged(window);
            return false;
        }
        if (event->type() != QEvent::UpdateRequest || !drawnFullScreen_.contains(window)) {
            return false;
        }
        // Drawn, and so handed to the compositor, as a full-screen window: now it may leave.
        static_cast<QObject*>(window)->event(event);
        drawnFullScreen_.remove(window);
        window->setWindowStates(Qt::WindowNoState);
        return true;
    }

private:
    void stateChanged(QWindow* window) {
        const Qt::WindowStates states = window->windowStates();
        if (states & Qt::WindowMaximized) {
            goingBack_.insert(window);
            window->setWindowStates(Qt::WindowFullScreen);
            return;
        }
        if (!(states & Qt::WindowFullScreen) || !goingBack_.remove(window)) return;
        drawnFullScreen_.insert(window);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window) widget->update();
        }
        window->requestUpdate();
    }

    // On their way back from a maximize: asked for full screen, then drawn there.
    QSet<QWindow*> goingBack_;
    QSet<QWindow*> drawnFullScreen_;
};

}  // namespace

void KeepWindowsUnmaximized() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new MaximizeRefusal(application));
}
