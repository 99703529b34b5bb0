#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

namespace varnok::bench {

// What a program run to its end wrote and how long it took from start to exit.
struct ChildRun {
    QString out;
    QString err;
    int exitCode = -1;
    double milliseconds = 0;
};

// Runs a program to its end; fails the benchmark when it cannot start or crashes.
ChildRun runChild(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// What a varnok-sim --real-time run reported of its waits, and how long its process took.
struct SimulatorTiming {
    double askedMs;
    double elapsedMs;
    double processMs;
    long long writes;  // port writes
};

// Whether a simulated board brings PGD back, so that its runs read the chip back. The programming's
// own figures are taken without: the read back has a benchmark of its own.
enum class ReturnLine { Absent, Wired };

// varnok-sim with `options`, then --real-time and `hex`; nothing, reported as a missed `figure`,
// when it failed or saw a violation.
std::optional<SimulatorTiming> timedSimulatorRun(const std::filesystem::path& hex,
                                                 QStringList options, const std::string& figure,
                                                 ReturnLine line = ReturnLine::Absent);

}  // namespace varnok::bench
