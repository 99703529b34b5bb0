#include "ui/artwork/Artwork.h"

#include <QPainter>

namespace varnok {

QPixmap artworkPixmap(const char* path, QSize size, qreal devicePixelRatio) {
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(QString::fromLatin1(path)).render(&painter, QRectF(QPointF(), QSizeF(size)));
    return pixmap;
}

QIcon programIcon() {
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(artworkPixmap(kProgramIcon, QSize(side, side), 1.0));
    }
    return icon;
}

ArtworkView::ArtworkView(const char* path, QWidget* parent) : QWidget(parent) {
    renderer_.load(QString::fromLatin1(path));
}

void ArtworkView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    renderer_.render(&painter, rect());
}

}  // namespace varnok
