#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "image/ProgramImage.h"
#include "platform/WaitListener.h"
#include "programming/ProgrammingRun.h"

namespace varnok {

// The waits a run of the image asks for, from its first command to its last, the level hold after
// each port write included (ParallelPort::setLevelHold): the run itself, played on a port that
// goes nowhere in virtual time. An image the run refuses is refused here in the same words.
// The board is taken to bring PGD back unless told otherwise (`returnLine`): its run is planned
// as one that reads the chip back as `checks` say, every word identical.
std::chrono::microseconds askedWaits(const ProgramImage& image, RunMode mode, RunSpeed speed,
                                     ChipFamily family = ChipFamily::PIC16F87x,
                                     std::chrono::microseconds levelHold = {},
                                     const ChipChecks& checks = {}, bool returnLine = true);

// Counts down a run's waits as the port asks for them: what is left is exactly the waits still
// to come. The run's thread reports the waits, and they go on to `next` if any; any thread may
// read what is left.
class WaitCountdown final : public WaitListener {
public:
    explicit WaitCountdown(WaitListener* next = nullptr) : next_(next) {}

    void plan(std::chrono::microseconds total) { totalUs_ = total.count(); }
    void waited(std::int32_t ms) override;
    void waitedMicroseconds(std::int32_t us) override;
    WaitListener* next() const { return next_; }
    std::chrono::microseconds asked() const { return std::chrono::microseconds(askedUs_); }
    // Rounded up to the millisecond.
    std::chrono::milliseconds remaining() const;

private:
    WaitListener* next_;
    std::atomic<std::int64_t> totalUs_ = 0;
    std::atomic<std::int64_t> askedUs_ = 0;
};

}  // namespace varnok
