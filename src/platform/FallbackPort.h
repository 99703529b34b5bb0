#pragma once

#include "platform/PortBackend.h"

namespace varnok {

// Reaches the port through the first backend, or through the second where the first has no
// driver for it (PortMissing); a port refused for another reason (permission, held by another
// driver) is never reached behind that refusal. When both refuse, the first one's reason is
// reported, as it names the cause, unless the second found the port held by another driver
// (PortHeld): that driver is then the first thing to mend.
class FallbackPort final : public PortBackend {
public:
    FallbackPort(PortBackend& first, PortBackend& second) : first_(first), second_(second) {}

    void open(const PortChoice& port, const std::vector<ListedPort>& listed) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t read(std::uint16_t address) override;
    void close() override;

private:
    PortBackend& first_;
    PortBackend& second_;
    PortBackend* active_ = nullptr;
};

}  // namespace varnok
