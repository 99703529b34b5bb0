#include "ui/RunEndOnExit.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "device/Pacing.h"
#include "platform/StopSignals.h"
#include "ui/RunThread.h"

namespace varnok {
namespace {

// The cause the line gives: the only exit Qt makes under a run is that of a lost display.
constexpr std::string_view kDisplayLost = "connexion à l'affichage perdue";

// The run's end takes its cycle in progress, then the reset's two 1 ms waits and the release;
// the rest is room for a loaded machine.
constexpr std::chrono::milliseconds kSettleLimit =
    kLongestSelfTimedCycle + std::chrono::milliseconds(150);

std::atomic<const RunEndOnExit*> standing = nullptr;

void endRunBeforeExit() {
    const RunEndOnExit* const guard = standing.load();
    if (guard == nullptr) {
        return;
    }
    StopSignals::request();
    if (std::this_thread::get_id() == guard->windowThread()) {
        giveUpWindowThreadCalls();
    }
    const auto deadline = std::chrono::steady_clock::now() + kSettleLimit;
    while (!guard->end().settled && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int signal = StopSignals::caught();
    tellRunEnd(guard->program(),
               signal != 0 ? stopSignalCause(StopSignals::name(signal)) : std::string(kDisplayLost),
               guard->end());
    std::_Exit(1);
}

}  // namespace

void tellRunEnd(std::string_view program, std::string_view cause, const RunEnd& end) {
    std::cerr << runEndLine(program, cause, end) << std::endl;
}

RunEndOnExit::RunEndOnExit(const RunEnd& end, std::string program)
    : end_(end), program_(std::move(program)), windowThread_(std::this_thread::get_id()) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(endRunBeforeExit); });
    standing = this;
}

RunEndOnExit::~RunEndOnExit() {
    standing = nullptr;
}

}  // namespace varnok
