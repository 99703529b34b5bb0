#include "ui/Fonts.h"

#include <QStringList>

namespace varnok {

QFont titleFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Lucida Calligraphy"), QStringLiteral("Z003"),
                      QStringLiteral("URW Chancery L"), QStringLiteral("TeX Gyre Chorus")});
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(27);
    font.setBold(true);
    return font;
}

QFont gridFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(11);
    return font;
}

QFont listingFont() {
    QFont font = gridFont();
    font.setPixelSize(13);
    return font;
}

}  // namespace varnok
