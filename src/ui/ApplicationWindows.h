#pragma once

#include "device/ParallelPort.h"
#include "image/ProgramImage.h"
#include "platform/Dialogs.h"
#include "platform/PortBackend.h"
#include "platform/TickClock.h"
#include "ui/Unit3.h"
#include "ui/about.h"
#include "ui/principal.h"
#include "ui/visu_prog.h"

namespace varnok {

// The program as start-up builds it: the port and the program image, the four windows, and the
// main window wired to all of them. The operating system's services come from outside, so that
// the program, its tests and its benchmarks build the same thing over their own.
class ApplicationWindows {
public:
    ApplicationWindows(Dialogs& dialogs, PortBackend& backend, TickClock& clock)
        : port(backend, clock),
          image(dialogs),
          Form2(dialogs),
          Form1(dialogs, port, image, AboutBox, Form2, Form3) {}

    ApplicationWindows(const ApplicationWindows&) = delete;
    ApplicationWindows& operator=(const ApplicationWindows&) = delete;

    ParallelPort port;
    ProgramImage image;
    TAboutBox AboutBox;
    TForm2 Form2;
    TForm3 Form3;
    TForm1 Form1;
};

}  // namespace varnok
