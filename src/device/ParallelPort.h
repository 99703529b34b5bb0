#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/PortBackend.h"
#include "platform/PortChoice.h"
#include "platform/TickClock.h"
#include "platform/UserError.h"
#include "platform/WaitListener.h"

namespace varnok {

// A run stopped on request, before its next command or in one of its waits; what it leaves on
// the port is up to the run's end.
class RunStopped : public UserError {
public:
    RunStopped() : UserError("Programmation arrêtée sur demande") {}
};

class Pacing;

// The command that ends a cycle the programmer times, and the pace of the command that began it.
struct CycleEnding {
    std::int32_t command;
    const Pacing* pacing;
};

// The lowest layer of the device link: byte writes and reads at the selected parallel port's
// registers, the choice of the port, and busy waits.
class ParallelPort {
public:
    ParallelPort(PortBackend& backend, TickClock& clock) : backend_(backend), clock_(clock) {}

    std::uint16_t Port_Data() const { return choice_.pair.data; }
    std::uint16_t Port_Ctrl() const { return choice_.pair.ctrl; }
    // The status register, whose inputs the board may drive.
    std::uint16_t Port_Status() const { return static_cast<std::uint16_t>(choice_.base() + 1); }
    // Selects the port used by every later access, named as the kernel's list last read names
    // its base; touches nothing on the port.
    void select(const PortChoice& choice) { choice_ = namedBy(choice, portList_); }
    const PortChoice& choice() const { return choice_; }
    // Reads the ports the machine has (PortBackend::listedPorts) once more: the selected port
    // takes the name and node the list gives its base, and the next claim reaches it by them.
    const std::vector<ListedPort>& readPortList();
    // The ports as last read; none before the first reading.
    const std::vector<ListedPort>& portList() const { return portList_; }

    // How long every level written stays on the lines at least, for long cables and loaded
    // lines ("Horloge lente"): each write is followed by a wait of that length. 0: none.
    void setLevelHold(std::chrono::microseconds hold) { levelHold_ = hold; }
    std::chrono::microseconds levelHold() const { return levelHold_; }

    // One write of the whole byte to the register, then the level hold. The port must be claimed
    // (PortClaim) and the register one of its three: anything else is a programming error
    // (std::logic_error), never a silent claim.
    bool Port_Out(std::uint16_t port, std::uint8_t value);
    std::uint8_t Port_In(std::uint16_t port);
    // Sets or clears the `mask` bits of the selected control register by read-modify-write, so
    // that its other bits keep the value read back: one read, one write.
    void setControlBits(std::uint8_t mask, bool set);
    // Returns once at least `ms` milliseconds have passed; 0 or less returns at once. A stop
    // request, there at its start or coming during it, ends it at once with RunStopped.
    void Wait_ms(std::int32_t ms);
    // The same in microseconds, on the same clock.
    void Wait_us(std::int32_t us);

    // The chip has just begun a self-timed cycle that lasts at most `length`, or, given `ending`,
    // a cycle the programmer times, which that command must end once `length` has passed.
    void cycleBegun(std::chrono::milliseconds length, std::optional<CycleEnding> ending = {});
    // The command that ends the cycle in progress was sent.
    void cycleEnded() { cycleEnding_.reset(); }
    // How the cycle in progress ends where only a command ends it: leaving programming mode
    // before that loses what the chip's latches hold.
    const std::optional<CycleEnding>& cycleAwaitingEnd() const { return cycleEnding_; }
    // How many self-timed cycles have begun since the port was claimed: from the first on, the
    // chip has changed.
    std::size_t cyclesBegun() const { return cyclesBegun_; }
    bool chipChanged() const { return cyclesBegun_ > 0; }
    // Returns once the last cycle begun is over, whatever a stop request says.
    void waitOutCycle();

    void setWaitListener(WaitListener* listener) { waitListener_ = listener; }
    WaitListener* waitListener() const { return waitListener_; }
    // A flag another thread or a signal handler may set: the run then stops before its next
    // command or in its wait (RunStopped).
    void setStopFlag(const std::atomic<bool>* flag) { stopFlag_ = flag; }
    const std::atomic<bool>* stopFlag() const { return stopFlag_; }
    bool stopRequested() const { return stopFlag_ != nullptr && stopFlag_->load(); }
    TickClock& clock() { return clock_; }

private:
    friend class PortClaim;

    // Claims the selected port, so that a refusal comes before anything is shown or written. A
    // second claim before the release is a programming error (std::logic_error).
    void open();
    // Gives the port back to the system; its lines keep their state.
    void release();
    // The register at `address`, checked to be one of the claimed port's.
    std::uint16_t claimedRegister(std::uint16_t address) const;
    // Until `wanted` has passed since the first reading, or a stop request comes, if `stoppable`.
    void busyWait(std::chrono::nanoseconds wanted, bool stoppable);

    PortBackend& backend_;
    TickClock& clock_;
    PortChoice choice_ = portAt(kLpt1.data);
    std::vector<ListedPort> portList_;
    std::chrono::microseconds levelHold_{0};
    std::optional<std::uint16_t> openBase_;
    std::chrono::nanoseconds cycleEnd_{0};
    std::size_t cyclesBegun_ = 0;
    std::optional<CycleEnding> cycleEnding_;
    WaitListener* waitListener_ = nullptr;
    const std::atomic<bool>* stopFlag_ = nullptr;
};

// The only way to claim the selected port: claimed at once, so that a refusal comes before
// anything is written, and given back however the scope ends. Its user ends what it did on the
// port before the release: a device run holds the chip in reset, the line test writes the lines
// back.
class PortClaim {
public:
    explicit PortClaim(ParallelPort& port) : port_(port) { port_.open(); }
    ~PortClaim() { port_.release(); }
    // Gives the port back before the scope ends.
    void release() { port_.release(); }
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;

private:
    ParallelPort& port_;
};

}  // namespace varnok
