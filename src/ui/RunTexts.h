#pragma once

#include <QString>
#include <QTime>
#include <chrono>

namespace varnok {

// The time a run has left, rounded up to the second: "2 min 10 s restantes", "1 s restante";
// empty when nothing is left.
QString timeLeftText(std::chrono::milliseconds left);

// Why a close request during a run is refused, and when the run ends, seen from `now`.
QString runGoesOnText(std::chrono::milliseconds left, QTime now);

}  // namespace varnok
