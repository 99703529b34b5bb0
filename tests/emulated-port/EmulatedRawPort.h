#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "EmulatedParport.h"

namespace varnok::emulation {

// Direct access to an emulated port's registers as the hardware answers it rather than ppdev:
// the whole control byte, whose bit 5 (a PS/2 port's direction) set makes the data lines
// inputs, and the extended control register of an ECP port, whose mode (bits 5-7) lets the data
// register drive the pins only in standard (000) and PS/2 (001) mode. Both start as a firmware
// may leave them: direction in, ECP mode; a data write then drives nothing. The lines reach the
// board through the port's own ppdev calls; the grant of its registers is their claim.
class EmulatedRawPort {
public:
    EmulatedRawPort(EmulatedParport& port, std::uint16_t base, std::uint16_t ecr)
        : port_(port), base_(base), ecr_(ecr) {}

    std::uint16_t base() const { return base_; }
    // Whether `address` is one of its registers: data, status, control or the extended one.
    bool owns(std::uint16_t address) const;

    void claim();
    void release();
    void out(std::uint16_t address, std::uint8_t value);
    std::uint8_t in(std::uint16_t address);

    // "raw_control=0x0C", "raw_ecr=0x75" and the data writes that drove nothing, as log lines.
    void writeReport(std::ostream& log) const;

private:
    bool dataDriven() const;

    EmulatedParport& port_;
    std::uint16_t base_;
    std::uint16_t ecr_;
    std::uint8_t data_ = 0x00;
    std::uint8_t control_ = 0x2C;
    std::uint8_t ecrValue_ = 0x75;
    std::size_t undrivenWrites_ = 0;
};

}  // namespace varnok::emulation
