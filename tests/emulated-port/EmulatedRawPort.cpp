/*
 * Turns byte accesses at a port's register addresses into ppdev requests, keeping the control
 * byte, extended control register and data latch here. The first two decide whether the data pins
 * are outputs, so write order matters: a data byte written while they are inputs is only latched
 * and counted, then sent once a later write makes them outputs.
 */
#include "EmulatedRawPort.h"

#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cstdio>
#include <ostream>

namespace varnok::emulation {
namespace {

constexpr std::uint8_t kDirectionIn = 0x20;
constexpr unsigned kStandardMode = 0;
constexpr unsigned kPs2Mode = 1;

}  // namespace

bool EmulatedRawPort::owns(std::uint16_t address) const {
    return (address >= base_ && address <= base_ + 2) || address == ecr_;
}

bool EmulatedRawPort::dataDriven() const {
    // The initial 0x75 gives mode 3, which drives nothing; 0x35 gives 1, where control bit 5
    // decides.
    const unsigned mode = ecrValue_ >> 5;
    return mode == kStandardMode || (mode == kPs2Mode && (control_ & kDirectionIn) == 0);
}

void EmulatedRawPort::claim() {
    port_.ioctl(PPCLAIM, nullptr);
}

void EmulatedRawPort::release() {
    port_.ioctl(PPRELEASE, nullptr);
}

void EmulatedRawPort::out(std::uint16_t address, std::uint8_t value) {
    // Taken before the registers change, to tell a write that turns the outputs on from one that
    // leaves them on.
    const bool drove = dataDriven();
    if (address == ecr_) {
        ecrValue_ = value;
    } else if (address == base_ + 2) {
        control_ = value;
        port_.ioctl(PPWCONTROL, &value);
    } else if (address == base_) {
        data_ = value;
        if (!drove) {
            ++undrivenWrites_;
        }
    }
    // The data latch reaches the pins whenever they are outputs, as it did or as they become so.
    if (dataDriven() && (address == base_ || !drove)) {
        std::uint8_t data = data_;
        port_.ioctl(PPWDATA, &data);
    }
}

std::uint8_t EmulatedRawPort::in(std::uint16_t address) {
    // Stays 0xFF for a data read while the pins are inputs.
    std::uint8_t value = 0xFF;
    if (address == ecr_) {
        value = ecrValue_;
    } else if (address == base_ + 2) {
        value = control_;
    } else if (address == base_ + 1) {
        port_.ioctl(PPRSTATUS, &value);
    } else if (dataDriven()) {
        port_.ioctl(PPRDATA, &value);
    }
    return value;
}

void EmulatedRawPort::writeReport(std::ostream& log) const {
    char lines[96];
    std::snprintf(lines, sizeof lines,
                  "raw_control=0x%02X\nraw_ecr=0x%02X\nraw_undriven_writes=%zu\n", control_,
                  ecrValue_, undrivenWrites_);
    log << lines;
}

}  // namespace varnok::emulation
