// The real desktop's entry point: starts Qt and runs the program's WinMain on it, with
// the command line the program is given (and ignores).
#include <QApplication>
#include <string>

#include "platform/core/inspect.h"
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
    // Whole device pixel ratios only, so that the picture is scaled by a whole factor and
    // each of its pixels stays square and sharp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("artwheel"));
    // The program ends itself, through its quit message.
    QApplication::setQuitOnLastWindowClosed(false);
    const std::string commandLine = CommandLine(argc, argv);
    return WinMain(CoreProgramInstance(), nullptr, commandLine.c_str(), SW_SHOWNORMAL);
}
