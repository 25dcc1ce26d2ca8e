// Build tool: writes the program's icon file (.ico) as the PNGs that the desktop entry shows,
// one for each size asked for, scaled pixel for pixel since the icon is pixel art.
// Usage: artwheel_icon_png ICON.ico OUTPUT_DIR SIZE...  (writes OUTPUT_DIR/artwheel-SIZE.png)
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <cstdio>

namespace {

constexpr int kLargestSize = 1024;

// Nearest-neighbour scaling keeps the pixels' hard edges and the palette's colours.
bool WritePng(const QImage& icon, int size, const QString& path) {
    const QImage scaled =
        icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return scaled.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.ico OUTPUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::fprintf(stderr, "%s: cannot read the icon %s\n", argv[0], argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    for (int index = 3; index < argc; ++index) {
        bool number = false;
        const int size = QString::fromLocal8Bit(argv[index]).toInt(&number);
        if (!number || size < 1 || size > kLargestSize) {
            std::fprintf(stderr, "%s: %s is not an icon size\n", argv[0], argv[index]);
            return 2;
        }
        const QString path = output.filePath(QStringLiteral("artwheel-%1.png").arg(size));
        if (!WritePng(icon, size, path)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
            return 1;
        }
    }
    return 0;
}
