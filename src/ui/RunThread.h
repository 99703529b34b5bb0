#pragma once

#include <functional>

#include "platform/Dialogs.h"
#include "programming/ProgrammingRun.h"

class QObject;

namespace varnok {

// Runs `run` on a thread of its own while the window's thread keeps turning its event loop:
// every dialog and view call the run makes is carried out on the window's thread (that of
// `window`), in the order made, and the run waits for each to end, but for the progress bar's.
// Returns once the run has ended and every call has been carried out, rethrowing what it threw.
// A dialog call the window's thread will not carry out raises RunStopped on the run's thread.
void runOffWindowThread(QObject& window, Dialogs& dialogs, RunView& view,
                        const std::function<void(Dialogs&, RunView&)>& run);

// For the window's thread as it ends the process under a run: the calls the run waits for and
// those it makes later return at once, the dialogs' with RunStopped, since that thread will
// never carry them out.
void giveUpWindowThreadCalls();

}  // namespace varnok
