/*
 * Works out how long a run will wait by playing it through runProgramming() on a port that drops
 * writes, with dialogs that agree to go on and a view that shows nothing. The port reports its
 * waits to a WaitCountdown, whose running sum is the answer. Given a planned total, the same class
 * also tells how much is left, and it passes each wait on to the next listener if there is one.
 */
#include "programming/RunWaits.h"

#include <algorithm>

#include "platform/VirtualTickClock.h"

namespace varnok {
namespace {

// A port whose registers hold nothing.
class NowherePort final : public PortBackend {
public:
    void open(const PortChoice&, const std::vector<ListedPort>&) override {}
    void write(std::uint16_t, std::uint8_t) override {}
    std::uint8_t read(std::uint16_t) override { return 0; }
    void close() override {}
};

// Every dialog answered at once, nothing shown.
class SilentDialogs final : public Dialogs {
public:
    void message(const std::string&) override {}
    void confirmation(const std::string&) override {}
    // The whole run is planned; a run the user cancels needs no plan.
    bool promptWithCancel(const std::string&) override { return true; }
    bool acceptNotice(const std::string&) override { return true; }
    Answer question(const std::string&) override { return Answer::Yes; }
    bool confirmGoOn(const std::string&, const std::string&) override { return true; }
    std::optional<std::size_t> choose(const std::string&,
                                      const std::vector<std::string>&) override {
        return 0;
    }
    void error(const std::string&) override {}
    std::optional<std::string> chooseHexFile(const std::string&) override { return {}; }
    std::optional<std::string> chooseListingFile(const std::string&) override { return {}; }
};

class UnseenRunView final : public RunView {
public:
    void showJumperPicture() override {}
    void closeJumperPicture() override {}
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void addListingLines(std::vector<std::string>) override {}
    void showListing() override {}
};

}  // namespace

std::chrono::microseconds askedWaits(const ProgramImage& image, RunMode mode, RunSpeed speed,
                                     ChipFamily family, std::chrono::microseconds levelHold,
                                     const ChipChecks& checks, bool returnLine) {
    NowherePort nowhere;
    VirtualTickClock clock;
    ParallelPort port(nowhere, clock);
    port.setLevelHold(levelHold);
    WaitCountdown tally;
    port.setWaitListener(&tally);
    SilentDialogs dialogs;
    UnseenRunView view;
    // The caller's checks are const, so the rehearsal mode goes into a copy. It makes the run take
    // its readings as expected, which the constant 0 from NowherePort could not provide.
    ChipChecks rehearsed = checks;
    rehearsed.rehearsal = returnLine ? ChipChecks::Rehearsal::WithReturnLine
                                     : ChipChecks::Rehearsal::WithoutReturnLine;
    // An exception from the run passes straight through, so the caller sees the refusal itself.
    runProgramming(image, port, dialogs, view, mode, speed, family, nullptr, rehearsed);
    return tally.asked();
}

void WaitCountdown::waited(std::int32_t ms) {
    // Widened before multiplying: 3,000,000 ms is 3,000,000,000 us, too large for a signed 32-bit
    // integer. A negative wait adds nothing to the sum, yet next_ receives it as given.
    askedUs_ += std::int64_t{std::max(ms, 0)} * 1000;
    if (next_ != nullptr) {
        next_->waited(ms);
    }
}

void WaitCountdown::waitedMicroseconds(std::int32_t us) {
    askedUs_ += std::max(us, 0);
    if (next_ != nullptr) {
        next_->waitedMicroseconds(us);
    }
}

// With 1,500 us left this gives 2 ms. The result is zero or negative once the waits asked for
// reach the total.
std::chrono::milliseconds WaitCountdown::remaining() const {
    return std::chrono::ceil<std::chrono::milliseconds>(
        std::chrono::microseconds(totalUs_ - askedUs_));
}

}  // namespace varnok
