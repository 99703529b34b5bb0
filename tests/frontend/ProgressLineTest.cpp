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

    // The run, or its first `stepsDone` steps when it stops before its end.
    void run(int stepsDone = -1) {
        view.showJumperPicture();
        view.closeJumperPicture();
        view.setProgressMaximum(steps);
        if (stepsDone >= 0) {
            for (int i = 0; i < stepsDone; ++i) {
                view.setProgressPosition(i);
            }
            return;
        }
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

// The read back, a phase after the programming, named on each line but the last.
TEST(ProgressLine, NamesThePhaseTheRunGoesInto) {
    ProgressRig rig(ProgressDisplay::Tenths, 10, milliseconds(100));
    rig.run(5);
    rig.view.phaseBegun(kVerificationPhase);
    for (int i = 5; i < 10; ++i) {
        rig.view.setProgressPosition(i);
    }
    const std::string shown = rig.err.str();
    EXPECT_NE(shown.find("progression : 50 %, 1 s restante\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("progression : 60 % (Vérification), 1 s restante\n"), std::string::npos)
        << shown;
    EXPECT_TRUE(shown.ends_with("progression : 100 %, durée : 0 ms\n")) << shown;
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

// What follows a run's progress (a stop's line, an error) starts a line of its own.
TEST(ProgressLine, EndsOnlyALineItLeftOpen) {
    struct Case {
        ProgressDisplay display;
        int stepsDone;  // -1: the whole run
        const char* end;
    };
    for (const Case& c :
         {Case{ProgressDisplay::Redrawn, 3, "\x1B[K\n"},
          Case{ProgressDisplay::Redrawn, -1, "s\x1B[K\n"},
          Case{ProgressDisplay::Tenths, 3, "restantes\n"}, Case{ProgressDisplay::None, 3, ""}}) {
        ProgressRig rig(c.display, 10, milliseconds(200));
        rig.run(c.stepsDone);
        rig.view.endLine();
        rig.view.endLine();
        const std::string shown = rig.err.str();
        EXPECT_TRUE(shown.ends_with(c.end)) << shown;
        EXPECT_FALSE(shown.ends_with("\n\n")) << shown;
    }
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
