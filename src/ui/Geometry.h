#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <vector>

class QWidget;

namespace varnok {

// The main window's height at start, frame included: 80 % of the screen height, at least its
// minimum.
int startHeight(int screenHeight);
// The main window's client area at start: the window with its frame that height, its width kept,
// centred on the screen.
QRect startGeometry(const QRect& screen, int width, const QMargins& frame = {});
// Shows the main window, sized and centred so by its frame.
void showAtStartGeometry(QWidget& window);

// The application title: the program file's name without its folder and without everything
// from its first period on, its first character kept and every later letter in lower case.
QString applicationTitle(const QString& programPath);

// Which edges of its parent a control follows when the parent is resized.
enum Anchor { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

// Places controls from their design geometry and anchors as their parent's size changes.
class AnchorLayout {
public:
    explicit AnchorLayout(QSize designClientSize) : design_(designClientSize) {}

    void add(QWidget* control, QRect designGeometry, int anchors, int maximumWidth = 0);
    void apply(QSize clientSize) const;

private:
    struct Entry {
        QWidget* control;
        QRect geometry;
        int anchors;
        int maximumWidth;
    };
    QSize design_;
    std::vector<Entry> entries_;
};

}  // namespace varnok
