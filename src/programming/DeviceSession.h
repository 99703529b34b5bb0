#pragma once

#include <functional>
#include <string>

#include "device/ParallelPort.h"
#include "device/StatusInputs.h"
#include "platform/Dialogs.h"
#include "programming/ChipParts.h"
#include "programming/ProgrammingRun.h"
#include "programming/RunEnd.h"

namespace varnok {

// Moves the progress bar on by one step, showing the index of the step just done.
class Progress {
public:
    Progress(RunView& view, int steps) : view_(view), steps_(steps) {
        view_.setProgressMaximum(steps);
    }
    void stepDone() { view_.setProgressPosition(done_++); }
    // The bar full, for the final message.
    void complete() { view_.setProgressPosition(steps_); }

private:
    RunView& view_;
    int steps_;
    int done_ = 0;
};

// The jumper prompt of the family (none: the prompt names none), the jumper picture shown: false
// when the user cancels there, before anything is written.
bool jumperInPlace(Dialogs& dialogs, RunView& view, std::optional<ChipFamily> family);

// The final message, the jumper picture shown while the user reads it.
void confirmWithJumperPicture(Dialogs& dialogs, RunView& view, const std::string& text);

// The status input that brings PGD back, found on the claimed port with the chip in reset; none
// on a board without one. A line that follows PGD only sometimes, or two, is a wiring fault:
// raises UserError before the jumper prompt.
const StatusInput* returnLineOf(ParallelPort& port, ChipChecks::Rehearsal rehearsal);

// Runs `session` on the claimed port once `accepted` (the notices before the port) agrees, and
// says whether the port was claimed. Whatever ends the session early (a stop request, a port
// failure, any exception), the chip's self-timed cycle in progress is waited out, the chip held
// in reset and the port released; `end` then says how far it got, and what ended it is raised
// again, a port failure once the chip has changed saying so (kPartlyProgrammed). `session`
// returns false when the user cancels it at the jumper prompt; it sets end.reached to Done once
// every command is sent.
bool onClaimedPort(ParallelPort& port, RunEnd& end, const std::function<bool()>& accepted,
                   const std::function<bool()>& session);

}  // namespace varnok
