/*
 * Words a run's durations in French, splitting whole seconds into minutes and seconds: 130 s gives
 * "2 min 10 s".
 */
#include "programming/RunTimeText.h"

namespace varnok {

std::string durationWords(std::chrono::seconds duration) {
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(duration);
    const std::chrono::seconds seconds = duration - minutes;
    if (minutes.count() == 0) {
        return std::to_string(seconds.count()) + " s";
    }
    return std::to_string(minutes.count()) + " min " + std::to_string(seconds.count()) + " s";
}

std::string timeLeftWords(std::chrono::milliseconds left) {
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(left);
    // Rounding up comes first, so 1 ms left still shows "1 s restante", while -500 ms becomes 0
    // and gives the empty text.
    if (seconds.count() <= 0) {
        return {};
    }
    return durationWords(seconds) + (seconds.count() == 1 ? " restante" : " restantes");
}

}  // namespace varnok
