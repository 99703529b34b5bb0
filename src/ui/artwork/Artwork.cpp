#include "ui/artwork/Artwork.h"

#include <QPainter>

// Q_INIT_RESOURCE declares the registration function, so it must run outside any namespace.
static void initArtworkResources() {
    Q_INIT_RESOURCE(artwork);
}

namespace varnok {

void registerArtwork() {
    [[maybe_unused]] static const bool registered = (initArtworkResources(), true);
}

QPixmap artworkPixmap(const char* path, QSize size, qreal devicePixelRatio) {
    registerArtwork();
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(QString::fromLatin1(path)).render(&painter, QRectF(QPointF(), QSizeF(size)));
    return pixmap;
}

ArtworkView::ArtworkView(const char* path, QWidget* parent) : QWidget(parent) {
    registerArtwork();
    renderer_.load(QString::fromLatin1(path));
}

void ArtworkView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    renderer_.render(&painter, rect());
}

}  // namespace varnok
