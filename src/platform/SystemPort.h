#pragma once

#include "platform/FallbackPort.h"
#include "platform/PpdevPort.h"
#include "platform/RawIoPort.h"

namespace varnok {

// The machine's parallel ports: ppdev first, raw port I/O where ppdev cannot serve the port.
class SystemPort final : public PortBackend {
public:
    // A refusal for a base where the kernel lists no port points to `selector`.
    explicit SystemPort(PortSelector selector = PortSelector::Menu) : ppdev_(selector) {}

    std::vector<ListedPort> listedPorts() const override { return ppdev_.listedPorts(); }
    void open(const PortChoice& port, const std::vector<ListedPort>& listed) override {
        port_.open(port, listed);
    }
    void write(std::uint16_t address, std::uint8_t value) override { port_.write(address, value); }
    std::uint8_t read(std::uint16_t address) override { return port_.read(address); }
    void close() override { port_.close(); }

private:
    PpdevPort ppdev_;
    RawIoPort raw_;
    FallbackPort port_{ppdev_, raw_};
};

}  // namespace varnok
