#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "device/BoardLines.h"
#include "device/ParallelPort.h"
#include "device/ReturnLine.h"

namespace varnok {

// The board's wiring checked line by line: the selected port claimed as a run claims it, each
// change of a line one register write read back through the driver, then the status inputs read;
// the lines given back as they were at the claim.
class LineTest {
public:
    // How many readings of the status inputs the return line is judged on: the one before the
    // last four changes of PGD and one after each, so that a wire mended is seen within them.
    static constexpr std::size_t kReadingsJudged = 5;

    // Claims the port (a refusal raises before anything is written) and reads what it holds.
    explicit LineTest(ParallelPort& port);

    // The port whose lines are tested, as texts name it: "LPT1 (0x0378)".
    const std::string& portName() const { return portName_; }
    // What the register held at its last reading.
    std::uint8_t held(PortRegister portRegister) const;
    bool bit(const BoardLine& line) const { return (held(line.portRegister) & line.mask) != 0; }
    // What the status register held at its last reading.
    std::uint8_t status() const { return status_; }
    // Which status input follows PGD over its last changes.
    ReturnLineFinding returnLine() const;

    // One write of the line's register with the line's bit set or cleared (the control register
    // by read-modify-write), one read of what the register holds, then one of the status inputs.
    void set(const BoardLine& line, bool bit);
    // One read of the status inputs, for what they show between changes.
    void readStatus();
    void toggle(const BoardLine& line) { set(line, !bit(line)); }
    // Writes back each register that no longer holds what it held at the claim.
    void restore();
    // The end of a test that the program's own end cuts short: restore(), then the release,
    // whatever the port answers. False when the lines could not be written back.
    bool giveBack() noexcept;

private:
    std::uint16_t address(PortRegister portRegister) const;
    void notePgdReading();
    static std::size_t index(PortRegister portRegister) {
        return portRegister == PortRegister::Data ? 0 : 1;
    }

    ParallelPort& port_;
    // Released however the test ends, after restore() or without it.
    PortClaim claim_;
    std::string portName_;
    std::array<std::uint8_t, 2> atClaim_{};
    std::array<std::uint8_t, 2> held_{};
    std::uint8_t status_ = 0;
    // The reading at the claim, then one after each change of PGD; the last kReadingsJudged.
    std::deque<PgdReading> pgdReadings_;
};

}  // namespace varnok
