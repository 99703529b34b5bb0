#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "frontend/ProgressLine.h"
#include "platform/VirtualTickClock.h"

namespace varnok {
namespace {

using std::chrono::milliseconds;

// A device run of `steps` steps, each taking `stepTime` of waits, all of them planned.
struct ProgressRig {
    ProgressRig(ProgressDisplay display, int steps, milliseconds stepTime)
        : view(out, err, display, clock, countdown), steps(steps), stepTime(stepTime) {
        countdown.plan(stepTime * steps);
    }

    void run() {
        view.showJumperPicture();
        view.closeJumperPicture();
        view.setProgressMaximum(steps);
        for (int i = 0; i < steps; ++i) {
            clock.advance(stepTime);
            countdown.waited(static_cast<std::int32_t>(stepTime.count()));
            view.setProgressPosition(i);
        }
        view.setProgressPosition(1);  // the run takes the window's bar back to its start
    }

    std::ostringstream out;
    std::ostringstream err;
    VirtualTickClock clock;
    WaitCountdown countdown;
    ProgressLine view;
    int steps;
    milliseconds stepTime;
};

TEST(ProgressLine, ElsewhereThanAtATerminalWritesALineAtEachTenth) {
    ProgressRig rig(ProgressDisplay::Tenths, 23, milliseconds(200));
    rig.run();
    EXPECT_EQ(rig.err.str(),
              "progression : 13 %, 4 s restantes\n"
              "progression : 21 %, 4 s restantes\n"
              "progression : 30 %, 4 s restantes\n"
              "progression : 43 %, 3 s restantes\n"
              "progression : 52 %, 3 s restantes\n"
              "progression : 60 %, 2 s restantes\n"
              "progression : 73 %, 2 s restantes\n"
              "progression : 82 %, 1 s restante\n"
              "progression : 91 %, 1 s restante\n"
              "progression : 100 %, durée : 4,6 s\n");
}

TEST(ProgressLine, AtATerminalRedrawsOneLineAtMostTenTimesASecond) {
    ProgressRig rig(ProgressDisplay::Redrawn, 100, milliseconds(30));
    rig.run();
    const std::string shown = rig.err.str();
    const auto redraws = std::count(shown.begin(), shown.end(), '\r');
    // 3 s of run: the first step, then every fourth step (120 ms), and the last.
    EXPECT_EQ(redraws, 1 + 99 / 4 + 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1);
    EXPECT_TRUE(shown.starts_with("\r[------------------------------] 1 %, 3 s restantes\x1B[K"))
        << shown;
    EXPECT_TRUE(shown.ends_with("\r[##############################] 100 %, durée : 3,0 s\x1B[K\n"))
        << shown;
}

TEST(ProgressLine, NotShownItWritesNothing) {
    ProgressRig rig(ProgressDisplay::None, 10, milliseconds(200));
    rig.run();
    EXPECT_EQ(rig.err.str(), "");
}

TEST(ProgressLine, AListingRunShowsNoProgressAndItsLinesGoToTheOutput) {
    ProgressRig rig(ProgressDisplay::Tenths, 4, milliseconds(0));
    rig.view.setProgressMaximum(4);
    for (int i = 0; i < 4; ++i) {
        rig.view.setProgressPosition(i);
    }
    rig.view.addListingLines({"3FFF  16383", "0000  0"});
    EXPECT_EQ(rig.err.str(), "");
    EXPECT_EQ(rig.out.str(), "3FFF  16383\n0000  0\n");
}

}  // namespace
}  // namespace varnok
