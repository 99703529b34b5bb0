#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "simulator/ChipMemory.h"
#include "simulator/ChipModel.h"
#include "simulator/ViolationLog.h"

namespace varnok {

// Faults of a real chip, for the runs that must find them.
struct ChipFaults {
    // One bit of the word at `address` (program or configuration space) reads `level`, whatever
    // the cell holds.
    struct StuckBit {
        std::uint16_t address;
        int bit;
        bool level;
    };
    std::optional<StuckBit> stuckBit;
    // Bulk erases and Chip Erase take their time and change nothing, protection included.
    bool eraseDoesNothing = false;
};

// A PIC16F87x seen through the pins of low-voltage programming: MCLR, PGM, clock and data.
// It decodes commands and data frames from the falling clock edges, carries them out on its
// memory, answers the read commands on the data pin, and records every breach of the protocol's
// rules and timings in the log. Code and data protection, once its configuration word is
// written, refuse later writes to that memory until a bulk erase, each refused write recorded,
// and read that memory as zeros.
class SimulatedChip {
public:
    using Time = std::chrono::nanoseconds;

    SimulatedChip(ChipPart part, ViolationLog& log);
    virtual ~SimulatedChip() = default;
    SimulatedChip(const SimulatedChip&) = delete;
    SimulatedChip& operator=(const SimulatedChip&) = delete;

    // MCLR pulled low: the chip stops, leaving programming mode; a write under way is lost.
    void holdReset(Time now);
    // MCLR released: with PGM high the chip enters programming mode with its counter at 0,
    // otherwise it runs its program.
    void releaseReset(bool pgmHigh, Time now);
    // PGM pulled low: the chip leaves programming mode and runs its program; a write under way
    // is lost.
    void dropPgm(Time now);
    // The clock or the data line changed, or both in one port write; the data line is taken on
    // falling clock edges.
    void linesChanged(bool clock, bool data, Time now);

    // The level the chip drives on the data pin, or none while the pin is an input: from the
    // second rising clock edge of a read's frame to its sixteenth, the bits of the word read.
    std::optional<bool> dataOutput() const { return output_; }

    ChipPart part() const { return part_; }
    bool inProgrammingMode() const { return mode_ == Mode::Programming; }
    std::uint16_t addressCounter() const { return counter_; }
    std::uint16_t latch() const { return latch_; }
    const ChipMemory& memory() const { return memory_; }
    // For a test or a tool to give the chip its contents before a run.
    ChipMemory& memory() { return memory_; }
    ChipFaults& faults() { return faults_; }

protected:
    enum class Load { None, Configuration, Program, Data };

    // The PIC16F87x command set, over the decoding of the pins that every part shares; a part
    // with another command set overrides these three.
    // Programming mode entered: the counter back at 0 and the latch erased.
    virtual void programmingEntered();
    // Programming mode left (`cause` says how), after a self-timed write under way was undone.
    virtual void programmingLeft(Time now, const std::string& cause);
    virtual void commandReceived(int code, Time now);
    // The 14 data bits of the frame that followed a load `command`.
    virtual void frameReceived(int command, std::uint16_t data);

    // The commands every part decodes alike: the five a data frame follows, and Increment
    // Address. False for any other code.
    bool sharedCommandReceived(int code);
    void unknownCommand(int code, Time now);
    // A self-timed cycle, started before its write: a command before its end is a breach, and
    // leaving programming mode before it puts the memory back.
    void startCycle(Time now, Time length);
    // "0x1234", the way violations show addresses and words.
    static std::string hexText(unsigned value, int digits);
    // "6.000 ms", or "1.5 µs" below a millisecond.
    static std::string describeDuration(Time duration);
    // When the first clock edge of the command just received came.
    Time commandStartedAt() const { return unitStartedAt_; }
    // Data protection, bit 8 of the configuration word on every part.
    bool dataProtected() const;
    // Whether the configuration word protects the program word at `address`.
    virtual bool programProtected(std::size_t address) const;
    // False where the chip's erases do nothing.
    bool eraseWorks() const { return !faults_.eraseDoesNothing; }
    // "écriture refusée : <what> protégé par le mot de configuration 0x0F42".
    void refuseWrite(Time now, const std::string& what);

    ViolationLog& log_;
    ChipMemory memory_;
    std::uint16_t counter_ = 0;
    Load lastLoad_ = Load::None;

private:
    enum class Mode { Reset, Running, Programming };
    enum class Phase { Command, Frame };
    enum class Handshake { None, Setup1, Armed };

    // The next 16 clocks are the frame of `command`.
    void expectFrame(int command);
    void clockRose();
    // What Read Data from Program Memory and from Data Memory give at the counter.
    std::uint16_t programSpaceWord() const;
    std::uint8_t eepromByte() const;
    void incrementAddress();
    void leaveProgramming(Time now, const char* cause);
    void clockIgnored(bool rising, Time now);
    void startUnit(Time now);
    void takeBit(bool bit, Time now);
    void programLatch(bool eraseFirst, Time now);
    void bulkErase();
    std::string timeLeftInCycle(Time now) const;

    ChipPart part_;
    const ChipModel& model_;
    Mode mode_ = Mode::Running;

    // The clock and data pins as last driven; the board starts them low.
    bool clockHigh_ = false;
    bool dataHigh_ = false;

    // Serial decoding: the command or frame being clocked in.
    Phase phase_ = Phase::Command;
    int pendingCommand_ = 0;
    int bits_ = 0;
    std::uint32_t shift_ = 0;
    bool unitStarted_ = false;

    // Timing.
    Time enteredAt_{0};
    bool clockedSinceEntry_ = false;
    Time unitStartedAt_{0};
    std::optional<Time> lastUnitEnd_;  // the last falling edge of the last command or frame
    Time busyUntil_{0};
    ChipMemory beforeCycle_;  // what a write cut short by leaving programming mode puts back

    // The word a read's frame puts on the data pin, and the pin's level while it drives it.
    std::uint16_t readWord_ = 0;
    std::optional<bool> output_;
    ChipFaults faults_;

    // Programming state, reset on each entry.
    std::uint16_t latch_ = chip::kErasedWord;
    Handshake handshake_ = Handshake::None;
};

}  // namespace varnok
