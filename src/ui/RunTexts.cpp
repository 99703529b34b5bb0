#include "ui/RunTexts.h"

#include "programming/RunTimeText.h"

namespace varnok {
namespace {

std::chrono::seconds roundedUp(std::chrono::milliseconds duration) {
    return std::chrono::ceil<std::chrono::seconds>(duration);
}

}  // namespace

QString timeLeftText(std::chrono::milliseconds left) {
    return QString::fromStdString(timeLeftWords(left));
}

QString runGoesOnText(std::chrono::milliseconds left, QTime now) {
    const QString refused =
        QStringLiteral("La programmation en cours ne peut pas être interrompue : ");
    const std::chrono::seconds seconds = roundedUp(left);
    const QString ends =
        seconds.count() <= 0
            ? QStringLiteral("elle se termine dès que son dernier message est fermé.")
            : QStringLiteral("elle se termine dans %1 (vers %2).")
                  .arg(QString::fromStdString(durationWords(seconds)),
                       now.addSecs(static_cast<int>(seconds.count())).toString(u"HH:mm:ss"));
    return refused + ends + QStringLiteral(" La fenêtre reste ouverte.");
}

}  // namespace varnok
