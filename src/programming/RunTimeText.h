#pragma once

#include <chrono>
#include <string>

namespace varnok {

// "2 min 10 s", "45 s".
std::string durationWords(std::chrono::seconds duration);

// The time a run has left, rounded up to the second: "2 min 10 s restantes", "1 s restante";
// empty when nothing is left. The window's progress bar and the terminal's show it alike.
std::string timeLeftWords(std::chrono::milliseconds left);

}  // namespace varnok
