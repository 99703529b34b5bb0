#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/PortBackend.h"
#include "platform/TickClock.h"
#include "simulator/SimulatedChip.h"
#include "simulator/ViolationLog.h"

namespace varnok {

// Position of the board's jumper: PRGM holds PGM high, so that releasing MCLR enters
// low-voltage programming mode; NORMAL lets the chip run its program.
enum class Jumper { Normal, Prgm };

// The port's five status inputs, by their DB-25 pin.
enum class StatusPin { Ack = 10, Busy = 11, PaperEnd = 12, Select = 13, Error = 15 };

// A target board behind a parallel port: the port's registers, wired to a PIC16F87x or
// PIC16F87xA. Data bit 3 is the clock, data bit 1 (D1) the data line, control bit 0 holds MCLR low
// (reset) while set. Its return line, where it has one, takes the chip's data pin to a status
// input: D1 reaches the pin through a resistor, so the chip's level wins while it drives the pin,
// and the input follows D1 otherwise. Without the line D1 is wired to the pin directly. It reads
// the same clock as the busy waits, so it sees how long passed between two port writes in real or
// virtual time.
class SimulatedBoard final : public PortBackend {
public:
    SimulatedBoard(ChipPart part, TickClock& clock, std::uint16_t base = kLpt1.data);
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    // Jumper NORMAL at power-on, as the user leaves it between runs.
    void setJumper(Jumper jumper);
    // The line on pin 10 unless told otherwise; none is the board without it.
    void setReturnLine(std::optional<StatusPin> input) { returnLine_ = input; }
    // A loose line: every `reads`-th read of the status register has the line's level inverted.
    void setUnstableLine(int reads) { unstableEvery_ = reads; }

    void open(const PortChoice& port, const std::vector<ListedPort>& listed) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t read(std::uint16_t address) override;
    void close() override {}

    const SimulatedChip& chip() const { return *chip_; }
    SimulatedChip& chip() { return *chip_; }
    const std::vector<Violation>& violations() const { return log_.entries(); }
    // Every write the board was sent, to its registers or not.
    std::size_t writeCount() const { return writes_; }
    std::uint8_t dataRegister() const { return data_; }
    std::uint8_t controlRegister() const { return control_; }

private:
    bool isOwnRegister(std::uint16_t address);
    void writeData(std::uint8_t value);
    void writeControl(std::uint8_t value);
    std::uint8_t status();
    // The data pin's level: the chip's while it drives it, D1's otherwise.
    bool dataPinLevel() const;

    TickClock& clock_;
    std::uint16_t base_;
    ViolationLog log_;
    std::unique_ptr<SimulatedChip> chip_;
    Jumper jumper_ = Jumper::Normal;
    std::uint8_t data_ = 0x00;
    // What a fresh claim of the port writes: reset line inactive, so the chip runs.
    std::uint8_t control_ = 0x0C;
    std::size_t writes_ = 0;
    std::optional<StatusPin> returnLine_ = StatusPin::Ack;
    int unstableEvery_ = 0;
    std::size_t statusReads_ = 0;
};

}  // namespace varnok
