#pragma once

#include <chrono>
#include <cstdint>

#include "simulator/ChipMemory.h"
#include "simulator/ViolationLog.h"

namespace varnok {

// A PIC16F87x seen through the pins of low-voltage programming: MCLR, PGM, clock and data.
// It decodes commands and data frames from the falling clock edges, carries them out on its
// memory, and records every breach of the protocol's rules and timings in the log.
class SimulatedChip {
public:
    using Time = std::chrono::nanoseconds;

    SimulatedChip(ChipPart part, ViolationLog& log);
    virtual ~SimulatedChip() = default;
    SimulatedChip(const SimulatedChip&) = delete;
    SimulatedChip& operator=(const SimulatedChip&) = delete;

    // MCLR pulled low: the chip stops, leaving programming mode.
    void holdReset(Time now);
    // MCLR released: with PGM high the chip enters programming mode with its counter at 0,
    // otherwise it runs its program.
    void releaseReset(bool pgmHigh, Time now);
    // PGM pulled low: the chip leaves programming mode and runs its program.
    void dropPgm(Time now);
    // The clock line went to `high`; the data line is taken on falling edges.
    void clockChanged(bool high, bool data, Time now);

    ChipPart part() const { return part_; }
    bool inProgrammingMode() const { return mode_ == Mode::Programming; }
    std::uint16_t addressCounter() const { return counter_; }
    std::uint16_t latch() const { return latch_; }
    const ChipMemory& memory() const { return memory_; }
    // For a test or a tool to give the chip its contents before a run.
    ChipMemory& memory() { return memory_; }

protected:
    enum class Load { None, Configuration, Program, Data };

    // The PIC16F87x command set, over the decoding of the pins that every part shares; a part
    // with another command set overrides these three.
    // Programming mode entered: the counter back at 0 and the latch erased.
    virtual void programmingEntered();
    virtual void commandReceived(int code, Time now);
    // The 14 data bits of the frame that followed `command`.
    virtual void frameReceived(int command, std::uint16_t data);

    // The next 16 clocks are the frame of `command`.
    void expectFrame(int command);
    void unknownCommand(int code, Time now);
    void incrementAddress();
    // A self-timed cycle: a command before its end is a breach.
    void startCycle(Time now, Time length);

    ViolationLog& log_;
    ChipMemory memory_;
    std::uint16_t counter_ = 0;
    Load lastLoad_ = Load::None;

private:
    enum class Mode { Reset, Running, Programming };
    enum class Phase { Command, Frame };
    enum class Handshake { None, Setup1, Armed };

    void leaveProgramming(Time now);
    void startUnit(Time now);
    void takeBit(bool bit, Time now);
    void programLatch(bool eraseFirst);
    void bulkErase();

    ChipPart part_;
    Mode mode_ = Mode::Running;

    // Serial decoding: the command or frame being clocked in.
    Phase phase_ = Phase::Command;
    int pendingCommand_ = 0;
    int bits_ = 0;
    std::uint32_t shift_ = 0;
    bool unitStarted_ = false;

    // Timing.
    Time enteredAt_{0};
    bool clockedSinceEntry_ = false;
    Time busyUntil_{0};

    // Programming state, reset on each entry.
    std::uint16_t latch_ = chip::kErasedWord;
    Handshake handshake_ = Handshake::None;
};

}  // namespace varnok
