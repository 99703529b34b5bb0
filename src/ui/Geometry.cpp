#include "ui/Geometry.h"

#include <QFileInfo>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/WindowFrame.h"

namespace varnok {

int startHeight(int screenHeight) {
    return std::max(300, screenHeight * 8 / 10);
}

QRect startGeometry(const QRect& screen, int width, const QMargins& frame) {
    QRect framed(0, 0, width + frame.left() + frame.right(), startHeight(screen.height()));
    framed.moveCenter(screen.center());
    return framed.marginsRemoved(frame);
}

void showAtStartGeometry(QWidget& window) {
    window.show();
    placeByFrame(window, [&window](const QMargins& frame) {
        window.setGeometry(startGeometry(window.screen()->geometry(), window.width(), frame));
    });
}

QString applicationTitle(const QString& programPath) {
    const QString name = QFileInfo(programPath).fileName().section(QLatin1Char('.'), 0, 0);
    return name.left(1) + name.mid(1).toLower();
}

void AnchorLayout::add(QWidget* control, QRect designGeometry, int anchors, int maximumWidth) {
    entries_.push_back({control, designGeometry, anchors, maximumWidth});
}

void AnchorLayout::apply(QSize clientSize) const {
    const int dx = clientSize.width() - design_.width();
    const int dy = clientSize.height() - design_.height();
    for (const Entry& e : entries_) {
        QRect g = e.geometry;
        if (e.anchors & AnchorRight) {
            if (e.anchors & AnchorLeft) {
                g.setWidth(g.width() + dx);
            } else {
                g.moveLeft(g.left() + dx);
            }
        }
        if (e.anchors & AnchorBottom) {
            if (e.anchors & AnchorTop) {
                g.setHeight(g.height() + dy);
            } else {
                g.moveTop(g.top() + dy);
            }
        }
        if (e.maximumWidth > 0) {
            g.setWidth(std::min(g.width(), e.maximumWidth));
        }
        e.control->setGeometry(g);
    }
}

}  // namespace varnok
