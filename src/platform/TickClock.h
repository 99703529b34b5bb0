#pragma once

#include <algorithm>
#include <chrono>

namespace varnok {

// A monotonic clock for busy waits. Real runs read the processor's steady clock;
// tests and the board simulator run in virtual time.
class TickClock {
public:
    virtual ~TickClock() = default;

    // Time since an arbitrary fixed origin; never goes back.
    virtual std::chrono::nanoseconds now() = 0;
    // Called between two readings of a busy wait, with the time it still has to wait.
    virtual void relax(std::chrono::nanoseconds remaining) = 0;
};

// The system's steady clock, with a processor pause between readings.
class SteadyTickClock final : public TickClock {
public:
    std::chrono::nanoseconds now() override;
    void relax(std::chrono::nanoseconds remaining) override;
};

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
