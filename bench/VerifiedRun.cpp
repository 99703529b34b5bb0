// What reading the chip back costs a fast PIC16F87xA run: the port accesses and waits it adds,
// counted in varnok-sim's trace, and the real time it adds to a full chip on the simulated board.
// The run without the board's return line is the same run unverified.

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Benchmarks.h"
#include "ChildProcess.h"
#include "Figures.h"
#include "HexImages.h"

namespace varnok::bench {
namespace {

constexpr int kFullChipWords = 8192;
constexpr int kHalfChipWords = kFullChipWords / 2;
// Reading a word: the command's 6 clocks and the frame's 16, two writes each, the 14 status
// readings of its bits, and the increment's 6 clocks.
constexpr double kGoalAccessesPerWord = 70;
constexpr double kGoalRealTimeAdded = 0.10;
constexpr int kPairs = 3;
constexpr const char* kVerifiedText = "Programmation terminée et vérifiée";

const QStringList kFastA{QStringLiteral("--part"), QStringLiteral("877A"),
                         QStringLiteral("--fast")};
const QString kNoReturnLine = QStringLiteral("--no-return-line");

// What a trace holds: port writes and status readings, and the waits asked.
struct TraceCounts {
    long long accesses = 0;
    long long waitUs = 0;
    long long waitMs = 0;

    TraceCounts operator-(const TraceCounts& other) const {
        return {accesses - other.accesses, waitUs - other.waitUs, waitMs - other.waitMs};
    }
};

TraceCounts countTrace(const std::filesystem::path& trace) {
    std::ifstream in(trace);
    TraceCounts counts;
    char kind = 0;
    std::string rest;
    while (in >> kind && std::getline(in, rest)) {
        switch (kind) {
            case 'W':
            case 'R':
                ++counts.accesses;
                break;
            case 'U':
                counts.waitUs += std::stoll(rest);
                break;
            case 'D':
                counts.waitMs += std::stoll(rest);
                break;
            default:
                break;
        }
    }
    return counts;
}

// varnok-sim in virtual time on a chip of `words` words, with the return line or without; nothing,
// reported as missed, when the run failed or did not end as it should.
std::optional<TraceCounts> tracedRun(const std::filesystem::path& folder, int words,
                                     bool verified) {
    const std::filesystem::path hex = folder / ("verify" + std::to_string(words) + ".hex");
    const std::filesystem::path trace = folder / "verify-trace.txt";
    writeHexImage(hex, words, false);
    QStringList options = kFastA;
    if (!verified) {
        options << kNoReturnLine;
    }
    options << QStringLiteral("--trace") << QString::fromStdString(trace)
            << QString::fromStdString(hex);
    const ChildRun run = runChild(QStringLiteral(VARNOK_SIM_PATH), options);
    if (run.exitCode != 0 || run.err.contains(QString::fromUtf8(kVerifiedText)) != verified) {
        report(std::to_string(words) + "-word run", "failed: " + run.err.toStdString(),
               verified ? "verified" : "unverified", false);
        return std::nullopt;
    }
    return countTrace(trace);
}

// What the verification adds to a run of `words` words.
std::optional<TraceCounts> addedByVerification(const std::filesystem::path& folder, int words) {
    const std::optional<TraceCounts> verified = tracedRun(folder, words, true);
    const std::optional<TraceCounts> unverified = tracedRun(folder, words, false);
    if (!verified || !unverified) {
        return std::nullopt;
    }
    return *verified - *unverified;
}

// Every read beyond the program words (the EEPROM bytes, the ID words, the device ID and the
// configuration word) and every entry into programming mode is the same on both chips: the
// difference is what each word read back costs.
bool accessesAndWaits(const std::filesystem::path& folder) {
    const std::optional<TraceCounts> full = addedByVerification(folder, kFullChipWords);
    const std::optional<TraceCounts> half = addedByVerification(folder, kHalfChipWords);
    if (!full || !half) {
        return false;
    }
    const TraceCounts perWords = *full - *half;
    const double accessesPerWord = static_cast<double>(perWords.accesses) / kHalfChipWords;
    const long long fixedAccesses = 2 * half->accesses - full->accesses;
    inform("full chip: port accesses added",
           std::to_string(full->accesses) + " (" +
               fixed(static_cast<double>(full->accesses) / kFullChipWords, 2) + " a word)");
    inform("  fixed: EEPROM, IDs, device ID, config", std::to_string(fixedAccesses));
    report("port accesses a word read back", fixed(accessesPerWord, 2),
           "<= " + fixed(kGoalAccessesPerWord, 0) + " (floor)",
           accessesPerWord <= kGoalAccessesPerWord);
    inform("full chip: waits added",
           fixed(static_cast<double>(full->waitMs) + static_cast<double>(full->waitUs) / 1e3, 3) +
               " ms");
    inform("  of which milliseconds (line operations)", std::to_string(full->waitMs) + " ms");
    const double waitUsPerWord = static_cast<double>(perWords.waitUs) / kHalfChipWords;
    inform("microseconds waited a word read back", fixed(waitUsPerWord, 2) + " us");
    report("ms waited for " + std::to_string(kHalfChipWords) + " more words",
           std::to_string(perWords.waitMs) + " ms", "0", perWords.waitMs == 0);
    return accessesPerWord <= kGoalAccessesPerWord && perWords.waitMs == 0;
}

// Verified and unverified runs in turn, so that a change in the machine's load weighs on both.
bool realTimeAdded(const std::filesystem::path& folder) {
    const std::filesystem::path hex = folder / "verify-realtime.hex";
    writeHexImage(hex, kFullChipWords, false);
    std::vector<double> added;
    for (int pair = 1; pair <= kPairs; ++pair) {
        const std::optional<SimulatorTiming> verified =
            timedSimulatorRun(hex, kFastA, "verified run", ReturnLine::Wired);
        const std::optional<SimulatorTiming> unverified =
            timedSimulatorRun(hex, kFastA, "unverified run");
        if (!verified || !unverified) {
            return false;
        }
        const std::string name = "pair " + std::to_string(pair) + ": ";
        inform(name + "asked, verified / not",
               fixed(verified->askedMs, 1) + " / " + fixed(unverified->askedMs, 1) + " ms");
        inform(name + "elapsed, verified / not",
               fixed(verified->elapsedMs, 1) + " / " + fixed(unverified->elapsedMs, 1) + " ms");
        added.push_back(verified->elapsedMs / unverified->elapsedMs - 1);
        inform(name + "elapsed added", fixed(100 * added.back(), 2) + " %");
    }
    std::sort(added.begin(), added.end());
    const double median = added[added.size() / 2];
    report("elapsed added, median of " + std::to_string(kPairs), fixed(100 * median, 2) + " %",
           "< " + fixed(100 * kGoalRealTimeAdded, 0) + " %", median < kGoalRealTimeAdded);
    return median < kGoalRealTimeAdded;
}

}  // namespace

bool verifiedRun(const std::filesystem::path& folder) {
    heading(
        "7. Verification of a fast PIC16F87xA run (varnok-sim --part 877A --fast, with the return "
        "line and --no-return-line)");
    const bool counted = accessesAndWaits(folder);
    return realTimeAdded(folder) && counted;
}

}  // namespace varnok::bench
