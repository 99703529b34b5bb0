#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TickClock.h"
#include "programming/ProgrammingRun.h"
#include "programming/RunWaits.h"

namespace varnok {

// How a device run's progress shows: at a terminal, one line redrawn in place; elsewhere one line
// at each tenth of the run; or not at all.
enum class ProgressDisplay { Redrawn, Tenths, None };

// A device run's progress on the standard error: at a terminal, one line redrawn in place (a
// bar, the percentage, the time left as the window counts it), at most ten times a second;
// elsewhere one line at each tenth of the run. The last line gives the time the run took, from
// the jumper prompt's answer. Shown, a device run's plan counts its time left down and gives its
// line before the jumper prompt (plannedDurationLine). A listing run shows no progress; its lines
// go to `out`.
class ProgressLine final : public RunView {
public:
    static constexpr std::chrono::milliseconds kRedrawInterval{100};

    ProgressLine(std::ostream& out, std::ostream& err, ProgressDisplay display, TickClock& clock,
                 WaitCountdown& countdown)
        : out_(out), err_(err), display_(display), clock_(clock), countdown_(countdown) {}

    void showJumperPicture() override {}
    void closeJumperPicture() override;
    void setProgressMaximum(int steps) override;
    void setProgressPosition(int position) override;
    void addListingLines(std::vector<std::string> lines) override;
    void showListing() override {}
    // Named on each line drawn from then on, but the last.
    void phaseBegun(std::string_view phase) override { phase_ = phase; }
    void runPlanned(std::chrono::microseconds waits, bool readsBack) override;

    // Ends a line left open by a run that stopped before its end, so that what follows starts a
    // line of its own.
    void endLine();

private:
    void draw(int done, int percent);

    std::ostream& out_;
    std::ostream& err_;
    ProgressDisplay display_;
    TickClock& clock_;
    WaitCountdown& countdown_;
    std::optional<std::chrono::nanoseconds> start_;
    std::optional<std::chrono::nanoseconds> lastDrawn_;
    int steps_ = 0;
    int done_ = 0;
    int tenthsShown_ = 0;
    bool lineOpen_ = false;
    std::string phase_;
};

}  // namespace varnok
