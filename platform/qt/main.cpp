// The real desktop's entry point: starts Qt and runs the program's WinMain on it, with
// the command line the program is given (and ignores).
#include <QApplication>
#include <string>

#include "platform/core/inspect.h"
#include "platform/qt/clipboard_keeper.h"
#include "platform/qt/window_states.h"
#include "platform/windows.h"

namespace {

std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (IsClipboardKeeperCall(argc, argv)) return RunClipboardKeeper(argc, argv);
    // Whole device pixel ratios only, so that the picture is scaled by a whole factor and
    // each of its pixels stays square and sharp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
    // The class part of the windows' X11 WM_CLASS, which the desktop entry's StartupWMClass
    // names, whatever the executable is called.
    QCoreApplication::setApplicationName(QStringLiteral("artwheel"));
    QApplication application(argc, argv);
    // The desktop entry's name, which is the windows' Wayland application id: desktops find
    // a window's entry, and so its icon, by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.artwheel"));
    KeepWindowsUnmaximized();
    // The program ends itself, through its quit message.
    QApplication::setQuitOnLastWindowClosed(false);
    const std::string commandLine = CommandLine(argc, argv);
    const int exitCode = WinMain(CoreProgramInstance(), nullptr, commandLine.c_str(), SW_SHOWNORMAL);
    HandClipboardToKeeper();
    return exitCode;
}
