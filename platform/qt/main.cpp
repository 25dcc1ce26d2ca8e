// The real desktop's entry point: answers --help and --version without a display, starts
// Qt and runs the program's WinMain on it, with the command line it is given (and ignores).
#include <QApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/inspect.h"
#include "platform/qt/clipboard_keeper.h"
#include "platform/qt/window_states.h"
#include "platform/windows.h"

namespace {

constexpr char kUsage[] =
    "Usage: artwheel [--help | --version]\n"
    "Shows the pictures of monochrome clip-art libraries (\"Old PrintShop\" .DAT/.NAM,\n"
    "\"New PrintShop\" .POG/.PNM, \"Old PrintMaster\" .SHP/.SDR, \"Old PrintPartner\" .GPH) one\n"
    "at a time, in a window on the desktop. It opens on its title picture; F7 loads a\n"
    "library, F2 shows the next picture and F1 lists every key. Any other argument is\n"
    "ignored.\n"
    "\n"
    "It needs a desktop session: a Wayland compositor (WAYLAND_DISPLAY) or an X server\n"
    "(DISPLAY); QT_QPA_PLATFORM chooses between them. Without one it says so and exits 1.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

constexpr char kNoDisplay[] =
    "artwheel: no display to show the program on (neither a Wayland compositor at "
    "WAYLAND_DISPLAY nor an X server at DISPLAY answers); run it in a desktop session\n";

bool HasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0) return true;
    }
    return false;
}

bool NamesADisplay() {
    for (const char* variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

// While Qt starts, its complaints about a display that does not answer (a warning for each
// plugin tried, then a fatal one) become the program's one line and exit status 1, in
// place of Qt's abort.
void StartUpMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fputs(kNoDisplay, stderr);
    std::_Exit(1);
}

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
    if (HasArgument(argc, argv, "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (HasArgument(argc, argv, "--version")) {
        std::printf("artwheel (ArtWheel) %s\n", ARTWHEEL_VERSION);
        return 0;
    }
    if (!NamesADisplay()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    // Whole device pixel ratios only, so that the picture is scaled by a whole factor and
    // each of its pixels stays square and sharp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
    // The class part of the windows' X11 WM_CLASS, which the desktop entry's StartupWMClass
    // names, whatever the executable is called.
    QCoreApplication::setApplicationName(QStringLiteral("artwheel"));
    const QtMessageHandler usual = qInstallMessageHandler(StartUpMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(usual);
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
