// Turns back a maximize on Wayland. The program's windows have one size, which a maximized
// window may not keep: the protocol ends a client whose maximized window is not the size the
// compositor gave. Qt's own title bar offers maximize on every window, and a compositor may
// maximize on its own; asked to leave the state at once, before the window is drawn again,
// the compositor puts the window back as it was.
#include "platform/qt/window_states.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace {

class MaximizeRefusal : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (window == nullptr || !(window->windowStates() & Qt::WindowMaximized)) return false;
        window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
        return false;
    }
};

}  // namespace

void KeepWindowsUnmaximized() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new MaximizeRefusal(application));
}
