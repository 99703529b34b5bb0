#include "simulator/SimulatedBoard.h"

#include <string>

#include "simulator/SimulatedChipA.h"

namespace varnok {
namespace {

constexpr std::uint8_t kClockLine = 0x08;
constexpr std::uint8_t kDataLine = 0x02;
constexpr std::uint8_t kResetLine = 0x01;
constexpr std::uint16_t kControlOffset = 2;

std::unique_ptr<SimulatedChip> chipFor(ChipPart part, ViolationLog& log) {
    if (familyOf(part) == ChipFamily::PIC16F87xA) {
        return std::make_unique<SimulatedChipA>(part, log);
    }
    return std::make_unique<SimulatedChip>(part, log);
}

}  // namespace

SimulatedBoard::SimulatedBoard(ChipPart part, TickClock& clock, std::uint16_t base)
    : clock_(clock), base_(base), chip_(chipFor(part, log_)) {}

void SimulatedBoard::setJumper(Jumper jumper) {
    jumper_ = jumper;
    if (jumper == Jumper::Normal) {
        chip_->dropPgm(clock_.now());
    }
}

void SimulatedBoard::open(std::uint16_t base) {
    if (base != base_) {
        log_.record(clock_.now(), "port " + describePort(base) + " ouvert, la carte est sur " +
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
    return address == base_ ? data_ : control_;
}

// Only the data and control registers reach the board; the status register is not wired.
bool SimulatedBoard::isOwnRegister(std::uint16_t address) {
    if (address == base_ || address == base_ + kControlOffset) {
        return true;
    }
    log_.record(clock_.now(),
                "accès à " + hexAddress(address) + " hors de la carte sur " + describePort(base_));
    return false;
}

void SimulatedBoard::writeData(std::uint8_t value) {
    const bool linesChanged = ((data_ ^ value) & (kClockLine | kDataLine)) != 0;
    data_ = value;
    if (linesChanged) {
        chip_->linesChanged((value & kClockLine) != 0, (value & kDataLine) != 0, clock_.now());
    }
}

void SimulatedBoard::writeControl(std::uint8_t value) {
    const bool wasHeld = (control_ & kResetLine) != 0;
    const bool held = (value & kResetLine) != 0;
    control_ = value;
    if (held && !wasHeld) {
        chip_->holdReset(clock_.now());
    } else if (!held && wasHeld) {
        chip_->releaseReset(jumper_ == Jumper::Prgm, clock_.now());
    }
}

}  // namespace varnok
