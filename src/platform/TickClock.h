#pragma once

#include <chrono>

namespace varnok {

// A monotonic clock for busy waits. Real runs read the processor's steady clock;
// tests and the board simulator run in virtual time (VirtualTickClock).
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

}  // namespace varnok
