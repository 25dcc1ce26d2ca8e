// WinHelp on the desktop: the help document in a window of its own beside the program,
// which stays usable while it is open.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtMath>
#include <algorithm>

#include "platform/core/backend.h"
#include "platform/core/inspect.h"
#include "platform/qt/program_icon.h"

namespace {

constexpr int kHelpHeight = 480;

// The document is plain text laid out in columns: it is shown in a fixed-width font and
// never wrapped. Escape closes the window as its close button does. Closing only hides it:
// a window deleted on Qt's schedule could vanish again right after a quick F1 showed it.
class HelpWindow : public QTextBrowser {
public:
    HelpWindow() {
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setLineWrapMode(QTextEdit::NoWrap);
    }

    // Wide enough for the longest line, so that the tables show whole, within the screen.
    void fitWidthToText(const QString& text) {
        const QFontMetrics metrics(font());
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        const int margins = 2 * (frameWidth() + qCeil(document()->documentMargin()));
        QSize size(widest + margins + verticalScrollBar()->sizeHint().width(), kHelpHeight);
        if (const QScreen* shownOn = screen()) {
            size = size.boundedTo(shownOn->availableGeometry().size());
        }
        resize(size);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QTextBrowser::keyPressEvent(event);
    }
};

QPointer<HelpWindow>& TheHelpWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

// The icon of the program's window class, as its own windows carry it.
QIcon ProgramWindowIcon() {
    for (HWND window : CoreTopLevelWindows()) {
        if (HICON icon = CoreClassIcon(window)) return ProgramIcon(icon);
    }
    return {};
}

}  // namespace

bool BackendShowHelp(const std::string& title, const std::string& document) {
    QPointer<HelpWindow>& window = TheHelpWindow();
    const QString text = QString::fromUtf8(document);
    if (window == nullptr) {
        window = new HelpWindow;
        window->fitWidthToText(text);
    }
    window->setWindowTitle(QString::fromUtf8(title));
    window->setWindowIcon(ProgramWindowIcon());
    window->setPlainText(text);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void BackendCloseHelp() {
    if (TheHelpWindow() != nullptr) TheHelpWindow()->close();
}
