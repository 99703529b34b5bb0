// Start-up of the real VarnokLVP on the offscreen platform, from the moment it is launched to
// its main window first painted, and its peak resident memory by then.

#include <QRegularExpression>
#include <algorithm>
#include <chrono>

#include "Benchmarks.h"
#include "ChildProcess.h"
#include "Figures.h"

namespace varnok::bench {
namespace {

constexpr double kGoalMs = 300;
constexpr double kGoalMegabytes = 80;
constexpr int kStarts = 15;

}  // namespace

bool startUp() {
    heading("4. Start-up of VarnokLVP to the main window shown (offscreen platform)");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VARNOK_SHOWN_PROBE_PATH));
    const QRegularExpression shown(QStringLiteral("shown_ns=(\\d+) vmhwm_kb=(\\d+)"));

    Samples ms;
    double peakMegabytes = 0;
    for (int i = 0; i < kStarts; ++i) {
        const auto launched = std::chrono::steady_clock::now().time_since_epoch();
        const ChildRun run = runChild(QStringLiteral(VARNOK_LVP_PATH), {}, environment);
        const QRegularExpressionMatch match = shown.match(run.out);
        if (!match.hasMatch()) {
            report("VarnokLVP start", "failed: " + run.err.toStdString(), "window shown", false);
            return false;
        }
        const double shownNs = match.captured(1).toDouble();
        ms.add((shownNs - static_cast<double>(std::chrono::nanoseconds(launched).count())) / 1e6);
        peakMegabytes = std::max(peakMegabytes, match.captured(2).toDouble() * 1024 / 1e6);
    }
    const double median = ms.median();
    report("start-up to window shown (median)", fixed(median, 1) + " ms", "< 300 ms",
           median < kGoalMs);
    inform("start-up (max of " + std::to_string(kStarts) + ")", fixed(ms.max(), 1) + " ms");
    report("peak resident memory (VmHWM, max)", fixed(peakMegabytes, 1) + " MB", "< 80 MB",
           peakMegabytes < kGoalMegabytes);
    return median < kGoalMs && peakMegabytes < kGoalMegabytes;
}

}  // namespace varnok::bench
