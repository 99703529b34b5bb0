#pragma once

#include "platform/PortBackend.h"

namespace varnok {

// Direct processor port I/O (x86 Linux), for a process granted the port range by ioperm.
// Elsewhere every open is refused.
class RawIoPort final : public PortBackend {
public:
    ~RawIoPort() override;

    void open(std::uint16_t base) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t read(std::uint16_t address) override;
    void close() override;

private:
    bool granted_ = false;
    std::uint16_t base_ = 0;
};

}  // namespace varnok
