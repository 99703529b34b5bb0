#pragma once

#include <cstdint>

namespace varnok {

// The processor's I/O instructions as direct port access uses them (x86 Linux: ioperm, inb,
// outb), behind an interface so that a test sees every access a claim and its release make.
class PortInstructions {
public:
    virtual ~PortInstructions() = default;

    // Grants the process the `count` ports from `first`, or gives them back; 0 or the errno.
    // An access to a port not granted kills the process.
    virtual int permit(std::uint16_t first, unsigned count, bool granted) = 0;
    virtual std::uint8_t in(std::uint16_t address) = 0;
    virtual void out(std::uint16_t address, std::uint8_t value) = 0;
};

// The processor's own; where it has none, every grant fails with ENOSYS.
PortInstructions& processorPortInstructions();

}  // namespace varnok
