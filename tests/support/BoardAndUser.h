#pragma once

#include "image/ProgramImage.h"
#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "simulator/SimulatedBoard.h"
#include "support/FakeDialogs.h"
#include "support/RecordingRunView.h"
#include "varnok-sim/BoardUser.h"

namespace varnok::testing {

// A board in virtual time, every port write recorded, and the user at it.
struct BoardAndUser {
    explicit BoardAndUser(ChipPart part = ChipPart::PIC16F877) : board(part, clock) {}

    FakeDialogs dialogs;
    ProgramImage image{dialogs};
    VirtualTickClock clock;
    SimulatedBoard board;
    RecordingPort recording{&board};
    ParallelPort port{recording, clock};
    BoardUser user{dialogs, board};
    RecordingRunView view{dialogs, recording};
};

}  // namespace varnok::testing
