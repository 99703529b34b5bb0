#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/PortBackend.h"

namespace varnok {

// Whether the kernel's I/O port map (the format of /proc/ioports) gives a parallel port the
// registers of the port at `base`.
bool kernelListsParallelPortAt(const std::filesystem::path& ioports, std::uint16_t base);

// The extended control register of the listed port at `base`, where it has one (ECP among its
// modes): at its second range + 2, which on a PCI card is not base + 0x402.
std::optional<std::uint16_t> extendedControlRegister(const std::vector<ListedPort>& listed,
                                                     std::uint16_t base);

// The extended control register's standard mode (SPP, its interrupts off): the data lines then
// drive the pins whatever mode the firmware left the port in.
inline constexpr std::uint8_t kEcrStandardMode = 0x14;

// Direct processor port I/O (x86 Linux), for a process granted the port range by ioperm, and
// only where the kernel reports a parallel port at that base: ioperm succeeds for any address,
// and writes to one where no port answers would report a run that never reached a chip.
// Elsewhere every open is refused. A port with an extended control register is put in standard
// mode first, as the kernel's own claim does for ppdev.
class RawIoPort final : public PortBackend {
public:
    explicit RawIoPort(std::filesystem::path ioports = "/proc/ioports",
                       std::filesystem::path procRoot = "/proc/sys/dev/parport")
        : ioports_(std::move(ioports)), procRoot_(std::move(procRoot)) {}
    ~RawIoPort() override;
    RawIoPort(const RawIoPort&) = delete;
    RawIoPort& operator=(const RawIoPort&) = delete;

    void open(std::uint16_t base) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t read(std::uint16_t address) override;
    void close() override;

private:
    // Grants the port's registers and puts its extended control register, if any, in standard mode.
    bool grant(std::uint16_t base);

    std::filesystem::path ioports_;
    std::filesystem::path procRoot_;
    bool granted_ = false;
    std::uint16_t base_ = 0;
    std::optional<std::uint16_t> ecr_;
};

}  // namespace varnok
