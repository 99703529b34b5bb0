#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/PortBackend.h"
#include "platform/PortChoice.h"

namespace varnok {

// The French text for a port that ppdev refused, naming the port ("LPT1 (0x0378)"), the cause and
// its remedy; `claiming` when the claim of a port the kernel lists failed: another driver holds
// the port.
std::string portRefusal(const std::string& port, const std::filesystem::path& node, int error,
                        bool claiming = false);

// A parallel port reached through Linux ppdev (/dev/parportN), claimed exclusively while open.
class PpdevPort final : public PortBackend {
public:
    // A refusal for a base where the kernel lists no port points to `selector` to choose another.
    explicit PpdevPort(PortSelector selector = PortSelector::Menu,
                       std::filesystem::path procRoot = "/proc/sys/dev/parport",
                       std::filesystem::path devRoot = "/dev");
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    std::vector<ListedPort> listedPorts() const override;

    // Opens and claims the port's node (/dev/parport0 for port.node "parport0").
    void open(const PortChoice& port, const std::vector<ListedPort>& listed) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t read(std::uint16_t address) override;
    void close() override;

private:
    // Whether the kernel's list of ports can be read at all (the parport driver is loaded).
    bool kernelListReadable() const;
    // The ioctl that reaches the register at `address` of the open port, if there is one.
    std::optional<unsigned long> registerRequest(std::uint16_t address, bool write) const;
    // A refused access to a register of the open port, with the system's reason.
    [[noreturn]] void throwAccessFailure(bool write, int error) const;

    PortSelector selector_;
    std::filesystem::path procRoot_;
    std::filesystem::path devRoot_;
    int fd_ = -1;
    std::uint16_t base_ = 0;
    // The open port as texts name it.
    std::string description_;
};

}  // namespace varnok
