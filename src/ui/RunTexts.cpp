#include "ui/RunTexts.h"

namespace varnok {
namespace {

std::chrono::seconds roundedUp(std::chrono::milliseconds duration) {
    return std::chrono::ceil<std::chrono::seconds>(duration);
}

// "2 min 10 s", "45 s".
QString durationText(std::chrono::seconds duration) {
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(duration);
    const std::chrono::seconds seconds = duration - minutes;
    if (minutes.count() == 0) {
        return QStringLiteral("%1 s").arg(seconds.count());
    }
    return QStringLiteral("%1 min %2 s").arg(minutes.count()).arg(seconds.count());
}

}  // namespace

QString timeLeftText(std::chrono::milliseconds left) {
    const std::chrono::seconds seconds = roundedUp(left);
    if (seconds.count() <= 0) {
        return {};
    }
    return durationText(seconds) +
           (seconds.count() == 1 ? QStringLiteral(" restante") : QStringLiteral(" restantes"));
}

QString runGoesOnText(std::chrono::milliseconds left, QTime now) {
    const QString refused =
        QStringLiteral("La programmation en cours ne peut pas être interrompue : ");
    const std::chrono::seconds seconds = roundedUp(left);
    const QString ends =
        seconds.count() <= 0
            ? QStringLiteral("elle se termine dès que son dernier message est fermé.")
            : QStringLiteral("elle se termine dans %1 (vers %2).")
                  .arg(durationText(seconds),
                       now.addSecs(static_cast<int>(seconds.count())).toString(u"HH:mm:ss"));
    return refused + ends + QStringLiteral(" La fenêtre reste ouverte.");
}

}  // namespace varnok
