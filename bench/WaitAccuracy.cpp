// How much longer than asked Wait_ms busy-waits, with the real steady clock.

#include <chrono>
#include <string>

#include "Benchmarks.h"
#include "Figures.h"
#include "device/ParallelPort.h"
#include "platform/RecordingPort.h"

namespace varnok::bench {
namespace {

constexpr double kGoalP999Us = 50;

bool overshootOf(ParallelPort& port, int ms, int calls) {
    using Clock = std::chrono::steady_clock;
    Samples overshoot;
    int shortWaits = 0;
    for (int i = 0; i < calls; ++i) {
        const Clock::time_point start = Clock::now();
        port.Wait_ms(ms);
        const Clock::duration took = Clock::now() - start;
        shortWaits += took < std::chrono::milliseconds(ms) ? 1 : 0;
        overshoot.add(took - std::chrono::milliseconds(ms));
    }
    const std::string call = "Wait_ms(" + std::to_string(ms) + ") x " + std::to_string(calls);
    inform(call + ": overshoot median", fixed(overshoot.median(), 2) + " us");
    inform(call + ": overshoot p99", fixed(overshoot.percentile(0.99), 2) + " us");
    const double p999 = overshoot.percentile(0.999);
    report(call + ": overshoot p99.9", fixed(p999, 2) + " us", "< 50 us", p999 < kGoalP999Us);
    inform(call + ": overshoot max", fixed(overshoot.max(), 2) + " us");
    report(call + ": short waits", std::to_string(shortWaits), "0", shortWaits == 0);
    return p999 < kGoalP999Us && shortWaits == 0;
}

}  // namespace

bool waitAccuracy() {
    heading("1. Wait_ms accuracy (steady clock, busy wait)");
    RecordingPort noPort;  // waits never touch the port
    SteadyTickClock clock;
    ParallelPort port(noPort, clock);
    for (int i = 0; i < 100; ++i) {
        port.Wait_ms(1);  // warms up caches and the clock's code path
    }
    const bool one = overshootOf(port, 1, 5000);
    const bool five = overshootOf(port, 5, 2000);
    return one && five;
}

}  // namespace varnok::bench
