#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "programming/RunEnd.h"

namespace varnok {

// Writes the line that tells how a device run ended (runEndLine) to the standard error.
void tellRunEnd(std::string_view program, std::string_view cause, const RunEnd& end);
// The same for a run a failure ended: "PROGRAM : erreur : REASON, programmation arrêtée, …".
void tellRunFailure(std::string_view program, std::string_view failure, const RunEnd& end);

// The cause a line gives for the only exit Qt makes on its own: that of a lost display.
inline constexpr std::string_view kDisplayLost = "connexion à l'affichage perdue";

// While it stands, an exit of the process calls `end` first, then ends the process at once with
// status 1, before the rest of the exit destroys what the port's user still holds. Qt's X11
// backend calls exit(1) when the connection to the display is lost (the X server gone, the
// session closed, the window killed by the desktop): `end` then leaves the port safe and writes
// the line that says so. Made on the window's thread; one stands at a time.
class EndOnExit {
public:
    explicit EndOnExit(std::function<void()> end);
    ~EndOnExit();
    EndOnExit(const EndOnExit&) = delete;
    EndOnExit& operator=(const EndOnExit&) = delete;

    std::thread::id windowThread() const { return windowThread_; }

private:
    friend void endBeforeExit();

    std::function<void()> end_;
    std::thread::id windowThread_;
};

// The exit hook of a device run: the run is asked to stop, the calls it waits for on the window's
// thread are given up, and once it has settled (its self-timed cycle waited out, the chip held in
// reset, the port released) or a bound has passed, the line is written.
class RunEndOnExit {
public:
    RunEndOnExit(const RunEnd& end, std::string program);

private:
    void endRun() const;

    const RunEnd& end_;
    std::string program_;
    EndOnExit hook_;
};

}  // namespace varnok
