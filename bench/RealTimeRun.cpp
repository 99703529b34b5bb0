// A device-mode run in real time, as varnok-sim --real-time runs it: how much longer it takes
// than the waits it asks for.

#include <QRegularExpression>
#include <algorithm>

#include "Benchmarks.h"
#include "ChildProcess.h"
#include "Figures.h"
#include "HexImages.h"

namespace varnok::bench {
namespace {

constexpr double kGoalRatio = 1.002;
constexpr int kWords = 256;
constexpr int kRuns = 3;

}  // namespace

bool realTimeRun(const std::filesystem::path& folder) {
    heading("2. Device-mode run in real time (varnok-sim --real-time, 256 words)");
    const std::filesystem::path hex = folder / "words256.hex";
    writeHexImage(hex, kWords, false);
    const QRegularExpression timing(
        QStringLiteral("timing: asked_ms=([\\d.]+) elapsed_ms=([\\d.]+) writes=(\\d+)"));

    double worst = 0;
    for (int i = 1; i <= kRuns; ++i) {
        const ChildRun run = runChild(QStringLiteral(VARNOK_SIM_PATH),
                                      {QStringLiteral("--real-time"), QString::fromStdString(hex)});
        const QRegularExpressionMatch match = timing.match(run.err);
        if (run.exitCode != 0 || !match.hasMatch()) {
            report("varnok-sim run", "failed: " + run.err.toStdString(), "exit 0", false);
            return false;
        }
        const double asked = match.captured(1).toDouble();
        const double elapsed = match.captured(2).toDouble();
        const std::string runName = "run " + std::to_string(i) + ": ";
        inform(runName + "waits asked / elapsed",
               fixed(asked, 0) + " / " + fixed(elapsed, 1) + " ms");
        inform(runName + "elapsed / asked", fixed(elapsed / asked, 5));
        worst = std::max(worst, elapsed / asked);
    }
    report("elapsed / asked, worst of " + std::to_string(kRuns), fixed(worst, 5), "<= 1.002",
           worst <= kGoalRatio);
    return worst <= kGoalRatio;
}

}  // namespace varnok::bench
