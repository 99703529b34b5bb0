#pragma once

#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "support/FakeDialogs.h"
#include "ui/ApplicationWindows.h"

namespace varnok::testing {

// The program's windows in virtual time, a fake user answering their dialogs and a port that
// records every write.
struct WindowsRig {
    FakeDialogs dialogs;
    RecordingPort recording;
    VirtualTickClock clock;
    ApplicationWindows program{dialogs, recording, clock};
    TForm1& form = program.Form1;
};

}  // namespace varnok::testing
