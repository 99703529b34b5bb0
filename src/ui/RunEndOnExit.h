#pragma once

#include <string>
#include <string_view>
#include <thread>

#include "programming/RunEnd.h"

namespace varnok {

// Writes the line that tells how a device run ended (runEndLine) to the standard error.
void tellRunEnd(std::string_view program, std::string_view cause, const RunEnd& end);

// While it stands, an exit of the process ends the device run first. Qt's X11 backend calls
// exit(1) when the connection to the display is lost (the X server gone, the session closed, the
// window killed by the desktop), while the run's thread is still writing to the port: the run is
// asked to stop, the calls it waits for on the window's thread are given up, and once it has
// settled (its self-timed cycle waited out, the chip held in reset, the port released) or a bound
// has passed, the line is written and the process ends at once with status 1, before the rest of
// the exit destroys what the run's thread still uses. Made on the window's thread.
class RunEndOnExit {
public:
    RunEndOnExit(const RunEnd& end, std::string program);
    ~RunEndOnExit();
    RunEndOnExit(const RunEndOnExit&) = delete;
    RunEndOnExit& operator=(const RunEndOnExit&) = delete;

    const RunEnd& end() const { return end_; }
    const std::string& program() const { return program_; }
    std::thread::id windowThread() const { return windowThread_; }

private:
    const RunEnd& end_;
    std::string program_;
    std::thread::id windowThread_;
};

}  // namespace varnok
