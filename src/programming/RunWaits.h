#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "image/ProgramImage.h"
#include "platform/WaitListener.h"
#include "programming/ProgrammingRun.h"

namespace varnok {

// The milliseconds of waits a run of the image asks for, from its first command to its last:
// the run itself, played on a port that goes nowhere in virtual time. An image the run refuses
// is refused here in the same words.
std::int64_t askedWaits(const ProgramImage& image, RunMode mode);

// Counts down a run's waits as the port asks for them: what is left is exactly the waits still
// to come. The run's thread reports the waits; any thread may read what is left.
class WaitCountdown final : public WaitListener {
public:
    void plan(std::int64_t totalMs) { total_ = totalMs; }
    void waited(std::int32_t ms) override;
    std::int64_t askedMs() const { return asked_; }
    std::chrono::milliseconds remaining() const;

private:
    std::atomic<std::int64_t> total_ = 0;
    std::atomic<std::int64_t> asked_ = 0;
};

}  // namespace varnok
