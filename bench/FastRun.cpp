// "Programmation rapide" beside the default run, for each family: the waits each asks for three
// images, the chip's own limit, and the fast run in real time on the simulated board.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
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
// The PIC16F87xA's limit: Chip Erase and the configuration word at 8 ms, 1 ms per block that is
// not blank and for the ID words, 8 ms per EEPROM byte written.
constexpr double kCycleMsA = 8;
constexpr double kProgramOnlyMsA = 1;
// The protocol's own floor on a full chip: per 8-word block, eight loads of 44 port writes (6
// command and 16 frame clocks, two writes each), eight increments, Begin Programming Only and End
// Programming of 12 each: 472 writes, 59 a word.
constexpr double kGoalWritesPerWordA = 59.1;

struct Image {
    const char* name;
    const char* file;
    std::vector<CodeBlock> code;
    bool fullChip = false;
};

const Image kImages[] = {
    {"full 8K image (8192 words)", "full8k.hex", {{0, 8192}}, true},
    {"500 words spread over 6000 (code at 0, runtime at 5900)",
     "spread.hex",
     {{0, 400}, {5900, 100}}},
    {"256-word image", "fast256.hex", {{0, 256}}},
};

// The waits a device run of the image asks on a board without the return line, in virtual time:
// the programming alone, as the simulated runs below make it.
double askedMs(const ProgramImage& image, RunSpeed speed,
               ChipFamily family = ChipFamily::PIC16F87x) {
    return std::chrono::duration<double, std::milli>(
               askedWaits(image, RunMode::Device, speed, family, {}, {}, false))
        .count();
}

// The words of each row a run walks that are not blank, row by row.
std::vector<int> nonBlankWordsByRow(const ProgramImage& image) {
    std::vector<int> rows;
    for (int row = 0; row < rowsToProgram(image.End_Address()); ++row) {
        const std::string text = image.grid().row(row);
        int words = 0;
        for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
            words += (WordGrid::cellWord(text, cell) & 0x3FFF) != 0x3FFF ? 1 : 0;
        }
        rows.push_back(words);
    }
    return rows;
}

int nonBlankWords(const ProgramImage& image) {
    const std::vector<int> rows = nonBlankWordsByRow(image);
    return std::accumulate(rows.begin(), rows.end(), 0);
}

int nonBlankBlocks(const ProgramImage& image) {
    const std::vector<int> rows = nonBlankWordsByRow(image);
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](int n) { return n > 0; }));
}

double chipLimitA(const ProgramImage& image) {
    const IdEepromImage& data = image.idEeprom();
    const auto bytesWritten =
        std::count_if(data.eeprom().begin(), data.eeprom().end(),
                      [](std::uint8_t b) { return b != IdEepromImage::kErasedByte; });
    return kCycleMsA + kProgramOnlyMsA * nonBlankBlocks(image) +
           (data.idWords().empty() ? 0 : kProgramOnlyMsA) +
           kCycleMsA * static_cast<double>(bytesWritten) + kCycleMsA;
}

ProgramImage loadedImage(const Image& image, const std::filesystem::path& folder,
                         testing::FakeDialogs& dialogs) {
    const std::filesystem::path hex = folder / image.file;
    writeHexBlocks(hex, image.code);
    std::printf("  %s\n", image.name);
    ProgramImage loaded(dialogs);
    loaded.load(hex);
    return loaded;
}

// The processor time and involuntary context switches of the children that have ended.
std::pair<double, long> childrenUsage() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const double ms = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return {ms, usage.ru_nivcsw};
}

// varnok-sim --fast --real-time with `options`: what it reported, or nothing if it failed or saw
// a violation. A busy wait that the scheduler interrupts ends late: the processor time the run
// got and how often it was taken away tell a loaded machine from a slow run.
std::optional<SimulatorTiming> realTimeFastRun(const std::filesystem::path& hex,
                                               QStringList options) {
    const auto [processorBefore, switchesBefore] = childrenUsage();
    const std::optional<SimulatorTiming> run = timedSimulatorRun(
        hex, options << QStringLiteral("--fast"), "varnok-sim --fast --real-time");
    const auto [processorAfter, switchesAfter] = childrenUsage();
    if (!run) {
        return std::nullopt;
    }
    inform("  real time: processor time / elapsed",
           fixed((processorAfter - processorBefore) / run->processMs, 3));
    inform("  real time: taken from the run",
           std::to_string(switchesAfter - switchesBefore) + " times");
    return run;
}

// The real-time run's elapsed time against what it asked, which must be what the core asked.
bool realTimeWithinGoal(const SimulatorTiming& real, double asked) {
    const double ratio = real.elapsedMs / real.askedMs;
    inform("  real time: asked / elapsed",
           fixed(real.askedMs, 3) + " / " + fixed(real.elapsedMs, 1) + " ms");
    report("  real time: elapsed / asked", fixed(ratio, 5), "<= 1.02", ratio <= kGoalRealTimeRatio);
    const bool sameAsked = std::abs(real.askedMs - asked) < 0.0005;
    if (!sameAsked) {
        report("  varnok-sim asked the same", fixed(real.askedMs, 3) + " ms",
               fixed(asked, 3) + " ms", false);
    }
    return ratio <= kGoalRealTimeRatio && sameAsked;
}

bool measure(const Image& image, const std::filesystem::path& folder) {
    testing::FakeDialogs dialogs;
    const ProgramImage loaded = loadedImage(image, folder, dialogs);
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

    const std::optional<SimulatorTiming> real = realTimeFastRun(folder / image.file, {});
    return real && realTimeWithinGoal(*real, fast) && fast <= goal;
}

bool measureA(const Image& image, const std::filesystem::path& folder) {
    testing::FakeDialogs dialogs;
    const ProgramImage loaded = loadedImage(image, folder, dialogs);
    const double standard = askedMs(loaded, RunSpeed::Standard, ChipFamily::PIC16F87xA);
    const double fast = askedMs(loaded, RunSpeed::Fast, ChipFamily::PIC16F87xA);
    const double limit = chipLimitA(loaded);
    const double goal = kGoalAskedRatio * limit + kGoalAskedAllowanceMs;
    inform("  blocks not blank", std::to_string(nonBlankBlocks(loaded)));
    inform("  default run, asked", fixed(standard, 3) + " ms");
    report("  fast run, asked", fixed(fast, 3) + " ms", "<= " + fixed(goal, 0) + " ms",
           fast <= goal);
    inform(
        "  chip limit L_A = 8 ms + 1 ms x blocks (+ 1 ms for ID words, + 8 ms x EEPROM bytes) "
        "+ 8 ms",
        fixed(limit, 0) + " ms");
    inform("  fast asked / L_A; default / fast",
           fixed(fast / limit, 4) + "; " + fixed(standard / fast, 1) + "x");

    const std::optional<SimulatorTiming> real =
        realTimeFastRun(folder / image.file, {QStringLiteral("--part"), QStringLiteral("877A")});
    if (!real) {
        return false;
    }
    const double writesPerWord = static_cast<double>(real->writes) / nonBlankWords(loaded);
    bool writesMet = true;
    if (image.fullChip) {
        writesMet = writesPerWord <= kGoalWritesPerWordA;
        report("  port writes per program word", fixed(writesPerWord, 2),
               "<= " + fixed(kGoalWritesPerWordA, 1) + " (59: the protocol's floor)", writesMet);
    } else {
        inform("  port writes per program word", fixed(writesPerWord, 2));
    }
    return realTimeWithinGoal(*real, fast) && fast <= goal && writesMet;
}

}  // namespace

bool fastRun(const std::filesystem::path& folder) {
    heading("6. \"Programmation rapide\" beside the default run (varnok-sim --fast --real-time)");
    bool met = true;
    for (const Image& image : kImages) {
        met = measure(image, folder) && met;
    }
    return met;
}

bool fastRunA(const std::filesystem::path& folder) {
    heading(
        "6A. \"Programmation rapide\" on a PIC16F87xA (varnok-sim --part 877A --fast "
        "--real-time)");
    bool met = true;
    for (const Image& image : kImages) {
        met = measureA(image, folder) && met;
    }
    return met;
}

}  // namespace varnok::bench
