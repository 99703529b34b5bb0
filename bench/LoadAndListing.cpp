// Loading an 8K-word HEX file into the grid, with and without the main window's views, and a
// listing-mode run over the whole of program memory, with srec_cat on the same file as a
// yardstick.

#include <QApplication>
#include <chrono>
#include <memory>

#include "Benchmarks.h"
#include "ChildProcess.h"
#include "Figures.h"
#include "HexImages.h"
#include "Windows.h"
#include "image/ProgramImage.h"
#include "support/FakeDialogs.h"

namespace varnok::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalCoreMs = 20;
constexpr double kGoalWindowMs = 50;
constexpr int kProgramWords = 0x2000;
constexpr int kRepeats = 30;

// Counts the paint events a widget receives.
class PaintCount final : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool reportMedian(const std::string& figure, const Samples& ms, double goal) {
    report(figure + " (median)", fixed(ms.median(), 2) + " ms", "< " + fixed(goal, 0) + " ms",
           ms.median() < goal);
    inform(figure + " (max of " + std::to_string(ms.size()) + ")", fixed(ms.max(), 2) + " ms");
    return ms.median() < goal;
}

Samples coreLoads(const std::filesystem::path& hex, int& rows) {
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);
    Samples ms;
    for (int i = 0; i < kRepeats; ++i) {
        const Clock::time_point start = Clock::now();
        image.load(hex);
        ms.add(milliseconds(Clock::now() - start));
    }
    rows = image.grid().lines().Count();
    return ms;
}

// "&Ouvrir Fichier" until the window has repainted its views.
Samples windowLoads(const std::filesystem::path& hex, bool& painted) {
    Windows windows;
    PaintCount gridPaints(windows.memo("Memo2")->viewport());
    Samples ms;
    for (int i = 0; i < kRepeats; ++i) {
        const int paintsBefore = gridPaints.paints;
        const Clock::time_point start = Clock::now();
        windows.open(hex);
        QApplication::processEvents();
        ms.add(milliseconds(Clock::now() - start));
        painted = painted && gridPaints.paints > paintsBefore;
    }
    return ms;
}

// "Lancer programmation" in listing mode, each run in new windows, until the listing shows.
Samples listingRuns(const std::filesystem::path& hex, int& lines) {
    Samples ms;
    for (int i = 0; i < kRepeats; ++i) {
        const auto windows = std::make_unique<Windows>();
        windows->open(hex);
        windows->form.proginfile_menuClick();
        QApplication::processEvents();
        const Clock::time_point start = Clock::now();
        windows->form.prog_btnClick();
        QApplication::processEvents();
        ms.add(milliseconds(Clock::now() - start));
        lines = static_cast<int>(windows->listing.lines().size());
    }
    return ms;
}

Samples srecCatRuns(const std::filesystem::path& hex) {
    Samples ms;
    for (int i = 0; i < kRepeats; ++i) {
        const ChildRun run =
            runChild(QStringLiteral("srec_cat"),
                     {QString::fromStdString(hex), QStringLiteral("-intel"), QStringLiteral("-o"),
                      QStringLiteral("/dev/null"), QStringLiteral("-binary")});
        ms.add(run.milliseconds);
    }
    return ms;
}

}  // namespace

bool loadAndListing(const std::filesystem::path& folder) {
    heading("3. Loading an 8K-word HEX file, and a listing-mode run over it");
    const std::filesystem::path hex = folder / "words8k_all.hex";
    writeHexImage(hex, kProgramWords, true);
    inform("file", hex.filename().string() + ", " +
                       std::to_string(std::filesystem::file_size(hex)) + " bytes");

    int rows = 0;
    const Samples core = coreLoads(hex, rows);
    inform("grid rows", std::to_string(rows));
    bool met = reportMedian("load, core alone", core, kGoalCoreMs);
    bool painted = true;
    met =
        reportMedian("load, grid view refreshed", windowLoads(hex, painted), kGoalWindowMs) && met;
    if (!painted) {
        report("grid view repainted on every load", "no", "yes", false);
        met = false;
    }
    int lines = 0;
    met = reportMedian("listing run, views shown", listingRuns(hex, lines), kGoalWindowMs) && met;
    inform("listing lines", std::to_string(lines));

    const Samples srecCat = srecCatRuns(hex);
    inform("srec_cat -intel to -binary (median)", fixed(srecCat.median(), 2) + " ms");
    inform("core load / srec_cat", fixed(core.median() / srecCat.median(), 3));
    return met;
}

}  // namespace varnok::bench
