#include "ui/about.h"

#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "ui/artwork/Artwork.h"

namespace varnok {

namespace {
constexpr QSize kBoxSize(300, 200);
constexpr QSize kButtonSize(50, 25);
}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setFixedSize(kBoxSize);
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kBoxSize, screen()->geometry())
             .topLeft());

    Image1 = new ArtworkView(kAboutArtwork, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(0, 0), kBoxSize));

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    // A flat button takes no focus; the box itself answers its keys.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setIcon(artworkPixmap(kOkButtonArtwork, kButtonSize, devicePixelRatioF()));
    SpeedButton1->setIconSize(kButtonSize);
    SpeedButton1->setGeometry(QRect(QPoint(240, 160), kButtonSize));
    connect(SpeedButton1, &QToolButton::clicked, this, &TAboutBox::SpeedButton1Click);
}

void TAboutBox::SpeedButton1Click() {
    close();
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            SpeedButton1->click();
            break;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace varnok
