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
#include <set>

#include "platform/core/backend.h"
#include "platform/core/inspect.h"
#include "platform/qt/program_icon.h"

namespace {

constexpr int kHelpHeight = 480;

// Every character of the text advances the same width in this font, glyphs that Qt takes
// from a fallback font included, so that its columns line up.
bool AdvancesAlike(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    std::set<char16_t> seen;
    qreal width = -1;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || !seen.insert(c.unicode()).second) continue;
        const qreal advance = metrics.horizontalAdvance(QString(c));
        if (width < 0) width = advance;
        if (advance != width) return false;
    }
    return true;
}

// The desktop's fixed-width font when it is one, else the first family that measures so:
// a font's own fixed-pitch flag is not to be trusted (fontconfig leaves it unset for some
// fixed-width fonts, and its "monospace" may name none of the fonts present). Families that
// call themselves fixed-pitch are tried first. Without any, the desktop's choice stands.
QFont FixedWidthFontFor(const QString& text) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setKerning(false);
    if (AdvancesAlike(font, text)) return font;
    QStringList families = QFontDatabase::families();
    std::stable_partition(families.begin(), families.end(), [](const QString& family) {
        return QFontDatabase::isFixedPitch(family);
    });
    for (const QString& family : families) {
        QFont candidate = font;
        candidate.setFamilies({family});
        if (AdvancesAlike(candidate, text)) return candidate;
    }
    return font;
}

// The document is plain text laid out in columns: it is shown in a fixed-width font and
// never wrapped. Escape closes the window as its close button does. Closing only hides it:
// a window deleted on Qt's schedule could vanish again right after a quick F1 showed it.
class HelpWindow : public QTextBrowser {
public:
    explicit HelpWindow(const QString& text) {
        setFont(FixedWidthFontFor(text));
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
        window = new HelpWindow(text);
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
