#include "ui/Unit3.h"

#include <QScreen>

#include "ui/artwork/Artwork.h"

namespace varnok {

namespace {
constexpr QSize kPictureSize(400, 300);
}

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form3"));
    setFixedSize(kPictureSize);
    // Only a picture: the run's dialogs are what the user answers, so it neither takes the
    // focus nor accepts input.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setEnabled(false);

    Image1 = new ArtworkView(kJumperArtwork, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(0, 0), kPictureSize));
}

void TForm3::showPicture() {
    move(screen()->availableGeometry().topLeft());
    show();
    raise();
}

void TForm3::closePicture() {
    hide();
}

}  // namespace varnok
