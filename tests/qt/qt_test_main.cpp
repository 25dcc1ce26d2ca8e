// Runs the desktop backend's tests on Qt's offscreen platform, which needs no display,
// with the one Qt application they all share, in a home of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "platform/core/inspect.h"
#include "tests/support/temp_directory.h"

namespace {

// Points the settings, font, cache and runtime folders at ones in home, so that no setting
// or font of the user who runs the tests reaches them (QtProject.conf among them), and no
// desktop session's variables either.
void UsePrivateHome(const TempDirectory& home) {
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_RUNTIME_DIR", "runtime"},
        {"XDG_CONFIG_DIRS", "system-config"},
    };
    for (const auto& [variable, folder] : folders) {
        home.MakeDirectory(folder);
        qputenv(variable, home.File(folder).c_str());
    }
    std::filesystem::permissions(home.File("runtime"), std::filesystem::perms::owner_all);
    for (const char* variable :
         {"DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE",
          "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
          "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"}) {
        qunsetenv(variable);
    }
}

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
    const TempDirectory home;
    UsePrivateHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    gStandardHandler = qInstallMessageHandler(ShowMessagesButOffscreenLimits);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    CoreKeepCallLog(true);  // the help tests read which WinHelp calls were made
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
