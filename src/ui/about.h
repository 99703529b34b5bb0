#pragma once

#include <QDialog>

class QToolButton;

namespace varnok {

class ArtworkView;

// The about box: a borderless 300 x 200 picture, centred on the screen, closed by its flat OK
// button, or by Enter or Space. Shown modally with exec().
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

public slots:
    void SpeedButton1Click();

protected:
    // Enter and Space press the OK button, as in any dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ArtworkView* Image1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
};

}  // namespace varnok
