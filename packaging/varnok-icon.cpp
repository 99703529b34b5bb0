// varnok-icon: renders the program's SVG icon into a square PNG, for the desktop's icon theme.
// Usage: varnok-icon ICON.svg SIZE OUTPUT.png

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

// Checks the arguments, the drawing and the size before allocating the image, then paints and
// saves it; each failure prints to stderr and returns 1, and success returns 0.
int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage : varnok-icon ICONE.svg TAILLE SORTIE.png\n");
        return 1;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    bool sizeIsNumber = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&sizeIsNumber);
    if (!svg.isValid() || !sizeIsNumber || size <= 0) {
        std::fprintf(stderr, "varnok-icon : icône %s ou taille %s invalide\n", argv[1], argv[2]);
        return 1;
    }

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill whatever the drawing leaves
    // uncovered would show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    // Painting has to be finished before the image is saved.
    painter.end();

    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "varnok-icon : impossible d'écrire %s\n", argv[3]);
        return 1;
    }
    return 0;
}
