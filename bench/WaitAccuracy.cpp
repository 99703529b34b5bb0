// How much longer than asked Wait_ms busy-waits, with the real steady clock.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "Benchmarks.h"
#include "Figures.h"
#include "device/ParallelPort.h"
#include "platform/RecordingPort.h"

namespace varnok::bench {
namespace {

constexpr double kGoalP999Us = 50;

// How often the scheduler has taken the processor from this thread against its will.
long involuntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

// Processor time the hypervisor gave to other machines, all processors, in clock ticks.
long long stolenTicks() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    long long field = 0;
    long long steal = 0;
    stat >> cpu;
    for (int i = 0; i < 8 && stat >> field; ++i) {
        steal = field;  // the eighth field
    }
    return steal;
}

bool overshootOf(ParallelPort& port, int ms, int calls) {
    using Clock = std::chrono::steady_clock;
    Samples overshoot;
    int shortWaits = 0;
    int late = 0;
    int lateDescheduled = 0;
    const long long stolenBefore = stolenTicks();
    for (int i = 0; i < calls; ++i) {
        const long switchesBefore = involuntarySwitches();
        const Clock::time_point start = Clock::now();
        port.Wait_ms(ms);
        const Clock::duration took = Clock::now() - start;
        shortWaits += took < std::chrono::milliseconds(ms) ? 1 : 0;
        overshoot.add(took - std::chrono::milliseconds(ms));
        if (took - std::chrono::milliseconds(ms) > std::chrono::microseconds(50)) {
            ++late;
            lateDescheduled += involuntarySwitches() > switchesBefore ? 1 : 0;
        }
    }
    const long long stolen = stolenTicks() - stolenBefore;
    const std::string call = "Wait_ms(" + std::to_string(ms) + ") x " + std::to_string(calls);
    inform(call + ": overshoot median", fixed(overshoot.median(), 2) + " us");
    inform(call + ": overshoot p99", fixed(overshoot.percentile(0.99), 2) + " us");
    const double p999 = overshoot.percentile(0.999);
    report(call + ": overshoot p99.9", fixed(p999, 2) + " us", "< 50 us", p999 < kGoalP999Us);
    inform(call + ": overshoot max", fixed(overshoot.max(), 2) + " us");
    inform(call + ": over 50 us / descheduled",
           std::to_string(late) + " / " + std::to_string(lateDescheduled));
    inform(call + ": time stolen by hypervisor",
           std::to_string(stolen * 1000 / sysconf(_SC_CLK_TCK)) + " ms");
    report(call + ": short waits", std::to_string(shortWaits), "0", shortWaits == 0);
    return p999 < kGoalP999Us && shortWaits == 0;
}

// The machine's own hiccups, with no wait involved: gaps over 50 us between two consecutive
// readings of the clock in a tight loop, which no busy wait can avoid.
void hiccups(std::chrono::seconds span) {
    using Clock = std::chrono::steady_clock;
    int gaps = 0;
    Clock::duration longest{};
    const Clock::time_point end = Clock::now() + span;
    for (Clock::time_point last = Clock::now(); last < end;) {
        const Clock::time_point now = Clock::now();
        gaps += now - last > std::chrono::microseconds(50) ? 1 : 0;
        longest = std::max(longest, now - last);
        last = now;
    }
    inform("clock gaps over 50 us in " + std::to_string(span.count()) + " s (no wait)",
           std::to_string(gaps) + ", longest " +
               fixed(std::chrono::duration<double, std::micro>(longest).count(), 0) + " us");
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
    hiccups(std::chrono::seconds(10));
    return one && five;
}

}  // namespace varnok::bench
