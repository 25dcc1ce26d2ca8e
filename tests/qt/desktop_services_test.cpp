// The desktop's help window and cursors: WinHelp shows the program's help document in a
// window of its own and closes it; the hour-glass covers the desktop until the arrow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>

#include "platform/core/inspect.h"
#include "platform/windows.h"

namespace {

QTextBrowser* ShownHelpWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* browser = qobject_cast<QTextBrowser*>(widget);
        if (browser != nullptr && browser->isVisible()) return browser;
    }
    return nullptr;
}

TEST(HelpWindow, ShowsTheHelpDocumentUntilQuit) {
    ASSERT_TRUE(WinHelp(nullptr, "ARTWHEEL.HLP", HELP_INDEX, 0));
    QTextBrowser* help = ShownHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isModal());
    EXPECT_FALSE(help->toPlainText().isEmpty());
    EXPECT_FALSE(help->windowTitle().isEmpty());

    ASSERT_TRUE(WinHelp(nullptr, "ARTWHEEL.HLP", HELP_INDEX, 0));  // F1 again: one window
    EXPECT_EQ(ShownHelpWindow(), help);

    WinHelp(nullptr, "ARTWHEEL.HLP", HELP_QUIT, 0);
    EXPECT_EQ(ShownHelpWindow(), nullptr);
}

TEST(HelpWindow, MissingDocumentIsRefused) {
    EXPECT_FALSE(WinHelp(nullptr, "NOSUCH.HLP", HELP_INDEX, 0));
    EXPECT_EQ(ShownHelpWindow(), nullptr);
}

bool Waiting() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

TEST(Cursors, HourGlassUntilTheArrow) {
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(wait);
    EXPECT_TRUE(Waiting());
    SetCursor(wait);  // a shape is set, not counted: one arrow ends the wait
    SetCursor(arrow);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetCursor(arrow);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
