#pragma once

#include <algorithm>
#include <chrono>

#include "platform/TickClock.h"

namespace varnok {

// Virtual time: it stands still, and moves one step each time a busy wait relaxes, never past
// the wait's end, so a wait of any length takes no real time and ends exactly when asked.
class VirtualTickClock final : public TickClock {
public:
    explicit VirtualTickClock(std::chrono::nanoseconds step = std::chrono::milliseconds(1))
        : step_(step) {}

    std::chrono::nanoseconds now() override { return now_; }
    void relax(std::chrono::nanoseconds remaining) override { now_ += std::min(step_, remaining); }
    void advance(std::chrono::nanoseconds by) { now_ += by; }

private:
    std::chrono::nanoseconds now_{0};
    std::chrono::nanoseconds step_;
};

}  // namespace varnok
