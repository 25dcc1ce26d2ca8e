// Runs the desktop backend's tests on Qt's offscreen platform, which needs no display,
// with the one Qt application they all share.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/core/inspect.h"

namespace {

QtMessageHandler gStandardHandler = nullptr;

// The offscreen platform says so each time a window asks for what it cannot do (raise,
// size hints); everything else Qt reports is shown.
void ShowMessagesButOffscreenLimits(QtMsgType type, const QMessageLogContext& context,
                                    const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    gStandardHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    gStandardHandler = qInstallMessageHandler(ShowMessagesButOffscreenLimits);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    CoreKeepCallLog(true);  // the help tests read which WinHelp calls were made
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
