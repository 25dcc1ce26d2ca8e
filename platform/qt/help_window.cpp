// WinHelp on the desktop: the help document in a window of its own beside the program,
// which stays usable while it is open.
#include <QPointer>
#include <QTextBrowser>

#include "platform/core/backend.h"

namespace {

constexpr int kHelpWidth = 640;
constexpr int kHelpHeight = 480;

QPointer<QTextBrowser>& HelpWindow() {
    static QPointer<QTextBrowser> window;
    return window;
}

}  // namespace

bool BackendShowHelp(const std::string& title, const std::string& document) {
    QPointer<QTextBrowser>& window = HelpWindow();
    if (window == nullptr) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(kHelpWidth, kHelpHeight);
    }
    window->setWindowTitle(QString::fromUtf8(title));
    window->setPlainText(QString::fromUtf8(document));
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void BackendCloseHelp() {
    if (HelpWindow() != nullptr) HelpWindow()->close();
}
