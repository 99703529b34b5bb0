#pragma once

#include <filesystem>
#include <optional>

#include "platform/PortBackend.h"
#include "platform/PortInstructions.h"

namespace varnok {

// Whether the kernel's I/O port map (the format of /proc/ioports) gives a parallel port the
// registers of the port at `base`.
bool kernelListsParallelPortAt(const std::filesystem::path& ioports, std::uint16_t base);

// The extended control register of a listed port, where it has one (ECP among its modes, and a
// second range from the kernel): at its second range + 2, which on a PCI card is not base + 0x402.
std::optional<std::uint16_t> extendedControlRegister(const ListedPort& port);

// The extended control register's mode while the port is claimed: PS/2 (byte) mode with its
// interrupts and DMA off, the value the kernel's claim writes. Both ways of reaching a port then
// leave it in the same mode, and the cleared direction bit makes the data lines drive the pins
// whatever mode the firmware left the port in.
inline constexpr std::uint8_t kClaimedEcrMode = 0x34;

// Direct processor port I/O (x86 Linux), for a process granted the port range by ioperm, and
// only where the kernel reports a parallel port at that base (in /proc/ioports, or in its list of
// ports, which a process without CAP_SYS_ADMIN reads where /proc/ioports shows it zeros):
// ioperm succeeds for any address, and writes to one where no port answers would report a run
// that never reached a chip. A port another driver has registered on (lp) is refused, as ppdev
// refuses it. The claim sets the control register and the extended one as the kernel's claim
// does; the release gives the extended control register back its value from before the claim.
class RawIoPort final : public PortBackend {
public:
    explicit RawIoPort(std::filesystem::path ioports = "/proc/ioports",
                       std::filesystem::path procRoot = "/proc/sys/dev/parport",
                       PortInstructions& instructions = processorPortInstructions())
        : ioports_(std::move(ioports)),
          procRoot_(std::move(procRoot)),
          instructions_(instructions) {}
    ~RawIoPort() override;
    RawIoPort(const RawIoPort&) = delete;
    RawIoPort& operator=(const RawIoPort&) = delete;

    void open(const PortChoice& port, const std::vector<ListedPort>& listed) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t read(std::uint16_t address) override;
    void close() override;

private:
    // Grants the port's registers and its extended control register, if any; 0 or the errno,
    // with nothing granted.
    int grant(std::uint16_t base, std::optional<std::uint16_t> ecr);
    void claim();
    // Whether `address` is a register of the open port that can be written or read.
    bool reaches(std::uint16_t address, bool write) const;

    std::filesystem::path ioports_;
    std::filesystem::path procRoot_;
    PortInstructions& instructions_;
    bool granted_ = false;
    std::uint16_t base_ = 0;
    std::optional<std::uint16_t> ecr_;
    std::uint8_t ecrBeforeClaim_ = 0;
};

}  // namespace varnok
