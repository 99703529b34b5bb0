// Files at the edge of what a load accepts, opened through "&Ouvrir Fichier": 4 MiB that are
// nearly all blank lines, 4 MiB of one-word records, and a comment line of 4 MiB after the
// end-of-file record. Each load must stay fast and small, and give its memory back once a small
// file is opened next.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Benchmarks.h"
#include "ChildProcess.h"
#include "Figures.h"
#include "HexImages.h"
#include "Windows.h"
#include "image/ProgramImage.h"
#include "simulator/ChipImageHex.h"

namespace varnok::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 100;
constexpr double kGoalPeakMegabytes = 100;
constexpr double kGoalKeptMegabytes = 10;
constexpr int kRuns = 7;

const std::string kEndOfFile = hexRecord(0, 0x01, {});

// One record, blank lines up to the size limit, then the end-of-file record.
std::string blankLines() {
    const std::string record = hexRecord(0, 0x00, std::vector<std::uint8_t>{0x05, 0x28});
    const std::size_t blanks = ProgramImage::kRawTextCapacity - record.size() - kEndOfFile.size();
    return record + std::string(blanks, '\n') + kEndOfFile;
}

// One-word records walking program memory, up to the size limit.
std::string oneWordRecords() {
    std::string text;
    for (std::uint16_t word = 0;; word = (word + 1) % 0x2000) {
        const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(word), 0x34};
        const std::string record = hexRecord(static_cast<std::uint16_t>(2 * word), 0x00, bytes);
        if (text.size() + record.size() + kEndOfFile.size() > ProgramImage::kRawTextCapacity) {
            return text + kEndOfFile;
        }
        text += record;
    }
}

// One record, the end-of-file record, then a comment line up to the size limit.
std::string oneLongLine() {
    const std::string head = hexRecord(0, 0x00, std::vector<std::uint8_t>{0x05, 0x28}) + kEndOfFile;
    return head + ";" + std::string(ProgramImage::kRawTextCapacity - head.size() - 1, 'x');
}

std::filesystem::path written(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary).write(text.data(), std::ssize(text));
    return path;
}

// A field of /proc/self/status in megabytes (VmRSS: resident now, VmHWM: peak resident).
double statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":")) {
            return std::stod(line.substr(field.size() + 1)) * 1024 / 1e6;
        }
    }
    return -1;
}

// From here on VmHWM counts the peak since now.
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct LoadFigures {
    double ms = 0;
    double peakMegabytes = 0;
    double keptMegabytes = 0;  // resident after a small file, above what it was before
};

// Each file in a process of its own, so that none inherits the memory of another.
LoadFigures openInChild(const std::filesystem::path& large, const std::filesystem::path& small) {
    const ChildRun run = runChild(QCoreApplication::applicationFilePath(),
                                  {QString::fromLatin1(kLargeFileChild),
                                   QString::fromStdString(large), QString::fromStdString(small)});
    const QStringList figures = run.out.split(QLatin1Char(' '));
    if (run.exitCode != 0 || figures.size() != 3) {
        throw std::runtime_error("opening " + large.string() + " failed: " + run.err.toStdString());
    }
    return {figures[0].toDouble(), figures[1].toDouble(), figures[2].toDouble()};
}

}  // namespace

int openLargeFile(const std::filesystem::path& large, const std::filesystem::path& small) {
    Windows windows;
    windows.open(small);
    QApplication::processEvents();
    const double residentBefore = statusMegabytes("VmRSS");

    resetPeakResident();
    const Clock::time_point start = Clock::now();
    windows.open(large);
    QApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double peak = statusMegabytes("VmHWM");
    if (!windows.dialogs.errors().empty()) {
        std::fprintf(stderr, "%s\n", windows.dialogs.errors().front().c_str());
        return 1;
    }

    windows.open(small);
    QApplication::processEvents();
    std::printf("%.3f %.3f %.3f", ms, peak, statusMegabytes("VmRSS") - residentBefore);
    return 0;
}

bool largeFiles(const std::filesystem::path& folder) {
    heading("5. Opening 4 MiB files in the main window, then a small one");
    const std::filesystem::path small = folder / "small.hex";
    writeHexImage(small, 64, false);
    const std::vector<std::pair<std::string, std::filesystem::path>> files{
        {"blank lines", written(folder / "blank_lines.hex", blankLines())},
        {"one-word records", written(folder / "one_word_records.hex", oneWordRecords())},
        {"one long line", written(folder / "one_long_line.hex", oneLongLine())}};

    bool met = true;
    for (const auto& [name, path] : files) {
        Samples ms;
        double peakMegabytes = 0;
        double keptMegabytes = 0;
        for (int run = 0; run < kRuns; ++run) {
            const LoadFigures figures = openInChild(path, small);
            ms.add(figures.ms);
            peakMegabytes = std::max(peakMegabytes, figures.peakMegabytes);
            keptMegabytes = std::max(keptMegabytes, figures.keptMegabytes);
        }
        report(name + ": load (median of " + std::to_string(kRuns) + ")",
               fixed(ms.median(), 1) + " ms", "< 100 ms", ms.median() < kGoalMs);
        inform(name + ": load (max)", fixed(ms.max(), 1) + " ms");
        report(name + ": peak resident (VmHWM, max)", fixed(peakMegabytes, 1) + " MB", "< 100 MB",
               peakMegabytes < kGoalPeakMegabytes);
        report(name + ": kept after a small file (max)", fixed(keptMegabytes, 1) + " MB", "< 10 MB",
               keptMegabytes < kGoalKeptMegabytes);
        met = met && ms.median() < kGoalMs && peakMegabytes < kGoalPeakMegabytes &&
              keptMegabytes < kGoalKeptMegabytes;
    }
    return met;
}

}  // namespace varnok::bench
