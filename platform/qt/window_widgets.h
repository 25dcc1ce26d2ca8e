// The Qt widgets that stand for the core's windows on the desktop: the top-level window
// with its menu bar and pixel surface, and the lookups the other parts of the backend use.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

#include "platform/windows.h"

// A core top-level window: caption, menu bar and the client area's pixels, fixed in size.
class DesktopWindow : public QMainWindow {
public:
    explicit DesktopWindow(HWND window);
    HWND window() const { return window_; }
    QWidget* clientArea() const { return clientArea_; }
    // The menu bar's rows, top first.
    QList<QMenuBar*> menuRows() const;

    void rebuildMenuBar();
    void surfaceChanged(const RECT& area);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    HWND window_;
    QWidget* clientArea_;
};

// The desktop window of a core window, or null when it has none (a child, a dialog).
DesktopWindow* DesktopWindowOf(HWND window);
// The core window that takes a key delivered to this object: a desktop window whose focus
// is on its client area, or nowhere. Null otherwise: while the user works the menu bar
// from the keyboard, its keys are its own, even those it leaves unused.
HWND CoreWindowTakingKeys(const QObject* target);
// The widget to own a box or dialog for the core window: its desktop window, the modal
// dialog it is, or null.
QWidget* OwnerWidgetOf(HWND window);
bool AnyDesktopWindow();

// Modal dialogs register themselves here while they run, so that boxes they own find them.
void RegisterDialogWidget(HWND dialog, QWidget* widget);
void UnregisterDialogWidget(HWND dialog);
