/*
 * Turns accesses to the port's registers into levels and edges on a simulated chip, and builds the
 * status byte from the chip's answer. Data writes drive the clock and data lines, while control
 * writes hold or release reset. A status read samples the data pin through the return line. Board
 * and chip record breaches in one shared log, stamped from the same clock, and carry on.
 */
#include "simulator/SimulatedBoard.h"

#include <string>

#include "platform/PortChoice.h"
#include "simulator/ChipModel.h"
#include "simulator/SimulatedChipA.h"

namespace varnok {
namespace {

constexpr std::uint8_t kClockLine = 0x08;
constexpr std::uint8_t kDataLine = 0x02;
constexpr std::uint8_t kResetLine = 0x01;
constexpr std::uint16_t kStatusOffset = 1;
constexpr std::uint16_t kControlOffset = 2;
// Bits 0-2 carry nothing and read 1; the inputs read 1 where nothing drives them, BUSY inverted.
constexpr std::uint8_t kUnwiredStatus = 0x7F;
constexpr std::uint8_t kBusyBit = 0x80;

std::uint8_t statusBit(StatusPin input) {
    switch (input) {
        case StatusPin::Ack:
            return 0x40;
        case StatusPin::Busy:
            return kBusyBit;
        case StatusPin::PaperEnd:
            return 0x20;
        case StatusPin::Select:
            return 0x10;
        case StatusPin::Error:
            return 0x08;
    }
    return 0;
}

std::unique_ptr<SimulatedChip> chipFor(ChipPart part, ViolationLog& log) {
    if (chipModel(part).family == chip::Family::F87xA) {
        return std::make_unique<SimulatedChipA>(part, log);
    }
    return std::make_unique<SimulatedChip>(part, log);
}

}  // namespace

// log_ must stay declared before chip_ in the class: members are built in that order, and chipFor
// hands the chip a reference to the log.
SimulatedBoard::SimulatedBoard(ChipPart part, TickClock& clock, std::uint16_t base)
    : clock_(clock), base_(base), chip_(chipFor(part, log_)) {}

void SimulatedBoard::setJumper(Jumper jumper) {
    jumper_ = jumper;
    // Only Normal acts at once. Prgm is just remembered until the next release of reset, so it has
    // to be set before that release.
    if (jumper == Jumper::Normal) {
        chip_->dropPgm(clock_.now());
    }
}

void SimulatedBoard::open(const PortChoice& port, const std::vector<ListedPort>&) {
    if (port.base() != base_) {
        log_.record(clock_.now(), "port " + port.description() + " ouvert, la carte est sur " +
                                      describePort(base_));
    }
}

void SimulatedBoard::write(std::uint16_t address, std::uint8_t value) {
    ++writes_;
    if (!isOwnRegister(address)) {
        return;
    }
    if (address == base_) {
        writeData(value);
    } else {
        writeControl(value);
    }
}

std::uint8_t SimulatedBoard::read(std::uint16_t address) {
    if (!isOwnRegister(address)) {
        return 0xFF;
    }
    if (address == base_ + kStatusOffset) {
        return status();
    }
    return address == base_ ? data_ : control_;
}

bool SimulatedBoard::isOwnRegister(std::uint16_t address) {
    if (address >= base_ && address <= base_ + kControlOffset) {
        return true;
    }
    log_.record(clock_.now(),
                "accès à " + hexAddress(address) + " hors de la carte sur " + describePort(base_));
    return false;
}

void SimulatedBoard::writeData(std::uint8_t value) {
    // Going from 0x08 to 0x0A differs in 0x02, so the chip is told; 0x00 to 0x04 touches neither
    // line and is not passed on.
    const bool linesChanged = ((data_ ^ value) & (kClockLine | kDataLine)) != 0;
    data_ = value;
    if (linesChanged) {
        chip_->linesChanged((value & kClockLine) != 0, (value & kDataLine) != 0, clock_.now());
    }
    // Asked after the edge is delivered, because a rising clock can make the chip start or stop
    // driving the pin.
    const std::optional<bool> output = chip_->dataOutput();
    if (!returnLine_ && output && *output != ((data_ & kDataLine) != 0)) {
        log_.record(clock_.now(),
                    "la puce et D1 forcent la ligne de données à deux niveaux opposés "
                    "(aucune résistance sans ligne de retour)");
    }
}

bool SimulatedBoard::dataPinLevel() const {
    return chip_->dataOutput().value_or((data_ & kDataLine) != 0);
}

std::uint8_t SimulatedBoard::status() {
    ++statusReads_;
    if (!returnLine_) {
        return kUnwiredStatus;
    }
    bool high = dataPinLevel();
    // With 3, reads 3, 6 and 9 are inverted; 0 turns this off.
    if (unstableEvery_ > 0 && statusReads_ % static_cast<std::size_t>(unstableEvery_) == 0) {
        high = !high;
    }
    const std::uint8_t bit = statusBit(*returnLine_);
    // The port inverts BUSY: a high pin reads 0.
    const bool reads1 = high != (bit == kBusyBit);
    // For Ack, high gives 0x7F and low 0x3F; for Busy, high gives 0x7F and low 0xFF.
    return static_cast<std::uint8_t>(reads1 ? kUnwiredStatus | bit : kUnwiredStatus & ~bit);
}

void SimulatedBoard::writeControl(std::uint8_t value) {
    const bool wasHeld = (control_ & kResetLine) != 0;
    const bool held = (value & kResetLine) != 0;
    control_ = value;
    // Only a change of the reset bit reaches the chip. It starts clear, so programming mode needs
    // a write that sets it, then one that clears it.
    if (held && !wasHeld) {
        chip_->holdReset(clock_.now());
    } else if (!held && wasHeld) {
        chip_->releaseReset(jumper_ == Jumper::Prgm, clock_.now());
    }
}

}  // namespace varnok
