#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

namespace varnok {

// The drawings of the auxiliary windows: SVG files in the program's resources.
inline constexpr char kJumperArtwork[] = ":/artwork/jumper.svg";
inline constexpr char kAboutArtwork[] = ":/artwork/about.svg";
inline constexpr char kOkButtonArtwork[] = ":/artwork/ok.svg";
inline constexpr char kProgramIcon[] = ":/artwork/varnoklvp.svg";

// The program's icon, drawn at the sizes a desktop shows it.
QIcon programIcon();

// A drawing stretched to size without keeping its proportions, sharp at the given pixel ratio.
QPixmap artworkPixmap(const char* path, QSize size, qreal devicePixelRatio);

// Shows a drawing stretched over the whole control. It paints the same when disabled, so a
// picture stays readable in a window the user may not act on.
class ArtworkView : public QWidget {
    Q_OBJECT

public:
    ArtworkView(const char* path, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer renderer_;
};

}  // namespace varnok
