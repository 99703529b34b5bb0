// "Programmation rapide" beside the default run: the waits each asks for three images, the
// chip's own limit, and the fast run in real time on the simulated board.

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Benchmarks.h"
#include "ChildProcess.h"
#include "Figures.h"
#include "HexImages.h"
#include "image/ProgramImage.h"
#include "programming/ProgrammingRun.h"
#include "programming/RunWaits.h"
#include "support/FakeDialogs.h"

namespace varnok::bench {
namespace {

constexpr double kGoalAskedRatio = 1.02;
constexpr double kGoalAskedAllowanceMs = 60;  // the line operations' settling of MCLR
constexpr double kGoalRealTimeRatio = 1.02;
// Two bulk-erase cycles and the configuration word at 8 ms, then 4 ms per word written.
constexpr double kChipFixedMs = 24;
constexpr double kChipWordMs = 4;

struct Image {
    const char* name;
    const char* file;
    std::vector<CodeBlock> code;
};

// The waits a device run of the image asks, in virtual time.
double askedMs(const ProgramImage& image, RunSpeed speed) {
    return std::chrono::duration<double, std::milli>(askedWaits(image, RunMode::Device, speed))
        .count();
}

// The words a run walks that are not blank.
int nonBlankWords(const ProgramImage& image) {
    int words = 0;
    for (int row = 0; row < rowsToProgram(image.End_Address()); ++row) {
        const std::string text = image.grid().row(row);
        for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
            words += (WordGrid::cellWord(text, cell) & 0x3FFF) != 0x3FFF ? 1 : 0;
        }
    }
    return words;
}

// The processor time and involuntary context switches of the children that have ended.
std::pair<double, long> childrenUsage() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const double ms = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return {ms, usage.ru_nivcsw};
}

// varnok-sim --fast --real-time: its asked and elapsed milliseconds, or nothing if it failed or
// saw a violation. A busy wait that the scheduler interrupts ends late: the processor time the
// run got and how often it was taken away tell a loaded machine from a slow run.
std::optional<std::pair<double, double>> realTimeFastRun(const std::filesystem::path& hex) {
    const auto [processorBefore, switchesBefore] = childrenUsage();
    const std::optional<SimulatorTiming> run =
        timedSimulatorRun(hex, {QStringLiteral("--fast")}, "varnok-sim --fast --real-time");
    const auto [processorAfter, switchesAfter] = childrenUsage();
    if (!run) {
        return std::nullopt;
    }
    inform("  real time: processor time / elapsed",
           fixed((processorAfter - processorBefore) / run->processMs, 3));
    inform("  real time: taken from the run",
           std::to_string(switchesAfter - switchesBefore) + " times");
    return std::pair{run->askedMs, run->elapsedMs};
}

bool measure(const Image& image, const std::filesystem::path& folder) {
    const std::filesystem::path hex = folder / image.file;
    writeHexBlocks(hex, image.code);
    std::printf("  %s\n", image.name);
    testing::FakeDialogs dialogs;
    ProgramImage loaded(dialogs);
    loaded.load(hex);
    const double standard = askedMs(loaded, RunSpeed::Standard);
    const double fast = askedMs(loaded, RunSpeed::Fast);
    const int words = nonBlankWords(loaded);
    const double limit = kChipFixedMs + kChipWordMs * words;
    const double goal = kGoalAskedRatio * limit + kGoalAskedAllowanceMs;
    inform("  non-blank words", std::to_string(words));
    inform("  default run, asked", fixed(standard / 1e3, 3) + " s");
    report("  fast run, asked", fixed(fast, 3) + " ms", "<= " + fixed(goal, 0) + " ms",
           fast <= goal);
    inform("  chip limit L = 24 ms + 4 ms x words", fixed(limit, 0) + " ms");
    inform("  fast asked / L; default / fast",
           fixed(fast / limit, 4) + "; " + fixed(standard / fast, 1) + "x");

    const auto real = realTimeFastRun(hex);
    if (!real) {
        return false;
    }
    const auto [simAsked, elapsed] = *real;
    const double ratio = elapsed / simAsked;
    inform("  real time: asked / elapsed", fixed(simAsked, 3) + " / " + fixed(elapsed, 1) + " ms");
    report("  real time: elapsed / asked", fixed(ratio, 5), "<= 1.02", ratio <= kGoalRealTimeRatio);
    const bool sameAsked = std::abs(simAsked - fast) < 0.0005;
    if (!sameAsked) {
        report("  varnok-sim asked the same", fixed(simAsked, 3) + " ms", fixed(fast, 3) + " ms",
               false);
    }
    return fast <= goal && ratio <= kGoalRealTimeRatio && sameAsked;
}

}  // namespace

bool fastRun(const std::filesystem::path& folder) {
    heading("6. \"Programmation rapide\" beside the default run (varnok-sim --fast --real-time)");
    const Image images[] = {
        {"full 8K image (8192 words)", "full8k.hex", {{0, 8192}}},
        {"500 words spread over 6000 (code at 0, runtime at 5900)",
         "spread.hex",
         {{0, 400}, {5900, 100}}},
        {"256-word image", "fast256.hex", {{0, 256}}},
    };
    bool met = true;
    for (const Image& image : images) {
        met = measure(image, folder) && met;
    }
    return met;
}

}  // namespace varnok::bench
