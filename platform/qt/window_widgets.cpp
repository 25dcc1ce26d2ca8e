// The desktop windows: one Qt main window for each core top-level window, showing the core's
// pixel surface and a menu bar built from the core's menus, and the lookups between them.
#include "platform/qt/window_widgets.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <bit>
#include <map>

#include "platform/core/backend.h"
#include "platform/core/inspect.h"
#include "platform/qt/key_input.h"
#include "platform/qt/menu_bar.h"
#include "platform/qt/program_icon.h"

namespace {

std::map<HWND, DesktopWindow*>& DesktopWindows() {
    static std::map<HWND, DesktopWindow*> windows;
    return windows;
}

std::map<HWND, QWidget*>& DialogWidgets() {
    static std::map<HWND, QWidget*> dialogs;
    return dialogs;
}

// A COLORREF is 0x00BBGGRR: in a little-endian host's memory red, green, blue and an unused
// byte, which is Qt's RGBX8888. The core's pixels are shown as they lie, without a copy.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(COLORREF) == 4);

QImage SurfaceImage(const SurfaceView& surface) {
    return QImage(reinterpret_cast<const uchar*>(surface.pixels), surface.width, surface.height,
                  surface.width * static_cast<qsizetype>(sizeof(COLORREF)),
                  QImage::Format_RGBX8888);
}

// The client area: the core's pixels one for one. On a high-density screen the device
// pixel ratio is a whole number (see main.cpp) and Qt scales without smoothing.
class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        fitToSurface();
    }

    void fitToSurface() {
        const SurfaceView surface = CoreWindowSurface(window_);
        const QSize size(surface.width, surface.height);
        if (minimumSize() != size || maximumSize() != size) setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const SurfaceView surface = CoreWindowSurface(window_);
        const QRect area = event->rect() & QRect(0, 0, surface.width, surface.height);
        if (area.isEmpty()) return;
        QPainter painter(this);
        painter.drawImage(area.topLeft(), SurfaceImage(surface), area);
    }

private:
    HWND window_;
};

// Windows' screen coordinates start at the corner of the area that windows may use.
QPoint DesktopPosition(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    QPoint position(rect.left, rect.top);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        position += screen->availableGeometry().topLeft();
    }
    return position;
}

// The frame parts the window's style asks for. Its size is fixed to the client area the
// core gives it, so it has no sizing frame and no maximize box, whatever the style says.
Qt::WindowFlags FrameFlags(HWND window) {
    const auto style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

bool IsDesktopWindow(HWND window) {
    if (GetWindowLong(window, GWL_STYLE) & WS_CHILD) return false;
    return CoreMainWindowOf(window) == window;
}

}  // namespace

DesktopWindow::DesktopWindow(HWND window)
    : QMainWindow(nullptr, FrameFlags(window)),
      window_(window),
      clientArea_(new SurfaceWidget(window, this)) {
    setCentralWidget(clientArea_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowTitle(QString::fromUtf8(CoreWindowText(window)));
    setWindowIcon(ProgramIcon(CoreClassIcon(window)));
    move(DesktopPosition(window));
}

void DesktopWindow::rebuildMenuBar() {
    static_cast<SurfaceWidget*>(clientArea_)->fitToSurface();
    setMenuWidget(BuildMenuRows(GetMenu(window_), window_, CoreWindowSurface(window_).width));
}

QList<QMenuBar*> DesktopWindow::menuRows() const { return MenuRowsOf(menuWidget()); }

void DesktopWindow::surfaceChanged(const RECT& area) {
    static_cast<SurfaceWidget*>(clientArea_)->fitToSurface();
    clientArea_->update(
        QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
}

// The core decides: WM_CLOSE goes to the window procedure, whose default handling destroys
// the window.
void DesktopWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    PostMessage(window_, WM_CLOSE, 0, 0);
}

DesktopWindow* DesktopWindowOf(HWND window) {
    auto found = DesktopWindows().find(window);
    return found == DesktopWindows().end() ? nullptr : found->second;
}

// A key that the focus widget leaves unused climbs to its parents, so the focus decides,
// not the receiver.
HWND CoreWindowTakingKeys(const QObject* target) {
    const auto* widget = qobject_cast<const QWidget*>(target);
    if (widget == nullptr) return nullptr;
    const auto* desktopWindow = dynamic_cast<const DesktopWindow*>(widget->window());
    if (desktopWindow == nullptr) return nullptr;
    const QWidget* focus = desktopWindow->focusWidget();
    if (focus != nullptr && focus != desktopWindow->clientArea()) return nullptr;
    return desktopWindow->window();
}

QWidget* OwnerWidgetOf(HWND window) {
    if (DesktopWindow* desktopWindow = DesktopWindowOf(window)) return desktopWindow;
    auto found = DialogWidgets().find(window);
    return found == DialogWidgets().end() ? nullptr : found->second;
}

bool AnyDesktopWindow() { return !DesktopWindows().empty(); }

void RegisterDialogWidget(HWND dialog, QWidget* widget) { DialogWidgets()[dialog] = widget; }

void UnregisterDialogWidget(HWND dialog) { DialogWidgets().erase(dialog); }

void BackendWindowCreated(HWND window) {
    if (!IsDesktopWindow(window)) return;
    InstallKeyInput();
    DesktopWindows()[window] = new DesktopWindow(window);
}

void BackendWindowDestroyed(HWND window) {
    DesktopWindow* desktopWindow = DesktopWindowOf(window);
    if (desktopWindow == nullptr) return;
    DesktopWindows().erase(window);
    delete desktopWindow;
}

void BackendWindowShown(HWND window, int showCommand) {
    DesktopWindow* desktopWindow = DesktopWindowOf(window);
    if (desktopWindow == nullptr) return;
    if (showCommand == SW_HIDE) {
        desktopWindow->hide();
        return;
    }
    desktopWindow->show();
    desktopWindow->raise();
    desktopWindow->activateWindow();
    desktopWindow->clientArea()->setFocus();
}

void BackendWindowTextChanged(HWND window) {
    if (DesktopWindow* desktopWindow = DesktopWindowOf(window)) {
        desktopWindow->setWindowTitle(QString::fromUtf8(CoreWindowText(window)));
    }
}

void BackendMenuChanged(HWND window) {
    if (DesktopWindow* desktopWindow = DesktopWindowOf(window)) desktopWindow->rebuildMenuBar();
}

void BackendSurfaceChanged(HWND window, const RECT& area) {
    if (DesktopWindow* desktopWindow = DesktopWindowOf(window)) desktopWindow->surfaceChanged(area);
}
