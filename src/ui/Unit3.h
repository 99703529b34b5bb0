#pragma once

#include <QWidget>

namespace varnok {

class ArtworkView;

// The jumper picture: a borderless 400 x 300 window at the screen's top-left corner, shown
// while the run asks the user to move the target board's PRGM/NORMAL jumper.
class TForm3 : public QWidget {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);

    // Shows the picture, not modal, in front of the other windows.
    void showPicture();
    void closePicture();

private:
    ArtworkView* Image1 = nullptr;
};

}  // namespace varnok
