#include "ui/RunEndOnExit.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "device/Pacing.h"
#include "platform/StopSignals.h"
#include "programming/ProgrammingRun.h"
#include "ui/RunThread.h"

namespace varnok {
namespace {

// The run's end takes its cycle in progress, then the reset's two 1 ms waits and the release;
// the rest is room for a loaded machine.
constexpr std::chrono::milliseconds kSettleLimit =
    kLongestSelfTimedCycle + std::chrono::milliseconds(150);

std::atomic<const EndOnExit*> standing = nullptr;

}  // namespace

void endBeforeExit() {
    const EndOnExit* const hook = standing.exchange(nullptr);
    if (hook == nullptr) {
        return;
    }
    hook->end_();
    std::_Exit(1);
}

void tellRunEnd(std::string_view program, std::string_view cause, const RunEnd& end) {
    std::cerr << runEndLine(program, cause, end) << std::endl;
}

void tellRunFailure(std::string_view program, std::string_view failure, const RunEnd& end) {
    tellRunEnd(program, failureCause(failure), end);
}

EndOnExit::EndOnExit(std::function<void()> end)
    : end_(std::move(end)), windowThread_(std::this_thread::get_id()) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(endBeforeExit); });
    standing = this;
}

EndOnExit::~EndOnExit() {
    standing = nullptr;
}

RunEndOnExit::RunEndOnExit(const RunEnd& end, std::string program)
    : end_(end), program_(std::move(program)), hook_([this] { endRun(); }) {}

void RunEndOnExit::endRun() const {
    StopSignals::request();
    if (std::this_thread::get_id() == hook_.windowThread()) {
        giveUpWindowThreadCalls();
    }
    const auto deadline = std::chrono::steady_clock::now() + kSettleLimit;
    while (!end_.settled && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int signal = StopSignals::caught();
    tellRunEnd(program_,
               signal != 0 ? stopSignalCause(StopSignals::name(signal)) : std::string(kDisplayLost),
               end_);
}

}  // namespace varnok
