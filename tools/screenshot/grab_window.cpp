// Saves what an X window (or the whole screen) shows as a picture file, for looking at the
// program as it ran: PNG, or binary PPM for tests that read pixels (by the extension).
// Usage: artwheel_grab_window OUTPUT.png|OUTPUT.ppm [WINDOW]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png|OUTPUT.ppm [WINDOW]\n", argv[0]);
        return 2;
    }
    const WId window = argc == 3 ? std::strtoull(argv[2], nullptr, 0) : 0;
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s: cannot grab the window or write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
