#include "platform/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/UserError.h"

namespace varnok {
namespace {

constexpr std::array kStopSignals{SIGTERM, SIGINT, SIGHUP};

// What the handler touches: lock-free atomics and a pipe, all safe in a signal handler.
std::atomic<bool> stopRequested = false;
std::atomic<int> caughtSignal = 0;
std::array<int, 2> wakePipe{-1, -1};
std::array<struct sigaction, kStopSignals.size()> earlierHandlers;

void onStopSignal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    caughtSignal.compare_exchange_strong(none, signal);
    stopRequested = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals() {
    static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
    if (::pipe2(wakePipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        throw UserError("Impossible de préparer l'arrêt sûr de la programmation");
    }
    stopRequested = false;
    caughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        ::sigaction(kStopSignals[i], &action, &earlierHandlers[i]);
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        ::sigaction(kStopSignals[i], &earlierHandlers[i], nullptr);
    }
    for (int& end : wakePipe) {
        ::close(end);
        end = -1;
    }
}

const std::atomic<bool>& StopSignals::requested() {
    return stopRequested;
}

void StopSignals::request() {
    stopRequested = true;
}

int StopSignals::caught() {
    return caughtSignal;
}

int StopSignals::wakeDescriptor() const {
    return wakePipe[0];
}

void StopSignals::clearWake() {
    char bytes[16];
    while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

const char* StopSignals::name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "?";
    }
}

}  // namespace varnok
