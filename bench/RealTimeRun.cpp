// Device-mode runs in real time, as varnok-sim --real-time runs them: how much longer they take
// than the waits they ask for, what a PIC16F87xA run of a full chip asks for, and what the slow
// clock costs.

#include <algorithm>
#include <cmath>
#include <optional>

#include "Benchmarks.h"
#include "ChildProcess.h"
#include "Figures.h"
#include "HexImages.h"

namespace varnok::bench {
namespace {

constexpr double kGoalRatio = 1.002;
constexpr int kWords = 256;
constexpr int kRuns = 3;
constexpr int kFullChipWords = 8192;
// The A chip's own limit for a full chip: the erase, 1024 block cycles and the configuration
// word's, 8 ms each.
constexpr double kFullChipCyclesMs = (1 + kFullChipWords / 8 + 1) * 8.0;
// What the run may ask beyond the cycles: the milliseconds of the reset line's operations and
// the microseconds between commands.
constexpr double kBeyondCyclesAllowanceMs = 60;

// "Horloge lente" at its window setting, on the fast run, whose port writes then weigh most.
constexpr int kSlowClockUs = 100;
constexpr double kGoalSlowClockRatio = 1.02;

}  // namespace

bool realTimeRun(const std::filesystem::path& folder) {
    heading("2. Device-mode run in real time (varnok-sim --real-time, 256 words)");
    const std::filesystem::path hex = folder / "words256.hex";
    writeHexImage(hex, kWords, false);

    double worst = 0;
    for (int i = 1; i <= kRuns; ++i) {
        const std::optional<SimulatorTiming> run = timedSimulatorRun(hex, {}, "varnok-sim run");
        if (!run) {
            return false;
        }
        const std::string runName = "run " + std::to_string(i) + ": ";
        inform(runName + "waits asked / elapsed",
               fixed(run->askedMs, 0) + " / " + fixed(run->elapsedMs, 1) + " ms");
        inform(runName + "elapsed / asked", fixed(run->elapsedMs / run->askedMs, 5));
        worst = std::max(worst, run->elapsedMs / run->askedMs);
    }
    report("elapsed / asked, worst of " + std::to_string(kRuns), fixed(worst, 5), "<= 1.002",
           worst <= kGoalRatio);
    return worst <= kGoalRatio;
}

bool realTimeRunA(const std::filesystem::path& folder) {
    heading("2A. PIC16F87xA run of a full 8K-word chip in real time (varnok-sim --part 877A)");
    const std::filesystem::path hex = folder / "words8192.hex";
    writeHexImage(hex, kFullChipWords, false);
    const std::optional<SimulatorTiming> run = timedSimulatorRun(
        hex, {QStringLiteral("--part"), QStringLiteral("877A")}, "varnok-sim run");
    if (!run) {
        return false;
    }
    const double goal = kFullChipCyclesMs + kBeyondCyclesAllowanceMs;
    report("waits asked", fixed(run->askedMs, 0) + " ms",
           "<= " + fixed(goal, 0) + " ms (cycles " + fixed(kFullChipCyclesMs, 0) + " ms)",
           run->askedMs <= goal);
    // Beyond the waits: a microsecond between commands, and the simulated board decoding each of
    // the run's port writes.
    inform("elapsed", fixed(run->elapsedMs, 0) + " ms");
    return run->askedMs <= goal;
}

bool slowClockRun(const std::filesystem::path& folder) {
    heading(
        "2S. Slow clock in real time (varnok-sim --real-time --fast --slow-clock 100, 256 "
        "words)");
    const std::filesystem::path hex = folder / "words256.hex";
    writeHexImage(hex, kWords, false);
    const QStringList fast{QStringLiteral("--fast")};
    const std::optional<SimulatorTiming> plain = timedSimulatorRun(hex, fast, "varnok-sim run");
    const std::optional<SimulatorTiming> slow = timedSimulatorRun(
        hex, fast + QStringList{QStringLiteral("--slow-clock"), QString::number(kSlowClockUs)},
        "varnok-sim --slow-clock run");
    if (!plain || !slow) {
        return false;
    }
    // The waits of the run without it, and the hold after each port write.
    const double expectedMs =
        plain->askedMs + static_cast<double>(slow->writes) * kSlowClockUs / 1e3;
    inform("waits without the slow clock", fixed(plain->askedMs, 0) + " ms");
    inform("port writes x 100 us",
           fixed(static_cast<double>(slow->writes) * kSlowClockUs / 1e3, 0) + " ms (" +
               std::to_string(slow->writes) + " writes)");
    inform("elapsed with the slow clock", fixed(slow->elapsedMs, 0) + " ms");
    const bool counted = std::abs(slow->askedMs - expectedMs) < 0.5;
    report("time left counts the holds: asked", fixed(slow->askedMs, 0) + " ms",
           "= " + fixed(expectedMs, 0) + " ms", counted);
    const double ratio = slow->elapsedMs / expectedMs;
    report("elapsed / (waits + writes x 100 us)", fixed(ratio, 4), "<= 1.02",
           ratio <= kGoalSlowClockRatio);
    return counted && ratio <= kGoalSlowClockRatio;
}

}  // namespace varnok::bench
