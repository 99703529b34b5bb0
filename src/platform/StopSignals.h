#pragma once

#include <atomic>

namespace varnok {

// Catches SIGTERM, SIGINT and SIGHUP for its lifetime, so that a device run ends safely instead
// of the process dying mid-run; the earlier handlers come back afterwards. One at a time.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Set by the first of those signals: the flag the port's stop check reads.
    static const std::atomic<bool>& requested();
    // Sets that flag as a signal does, for an end the program sees otherwise (its exit while the
    // display is lost); caught() stays as it was.
    static void request();
    // The signal that came, 0 while none has.
    static int caught();
    // Readable once a signal has come, so that an event loop wakes on it.
    int wakeDescriptor() const;
    // Reads what the signals wrote, so that the descriptor wakes again on the next one only.
    void clearWake();

    // "SIGTERM", "SIGINT" or "SIGHUP".
    static const char* name(int signal);
};

}  // namespace varnok
