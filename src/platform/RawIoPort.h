#pragma once

#include <filesystem>

#include "platform/PortBackend.h"

namespace varnok {

// Whether the kernel's I/O port map (the format of /proc/ioports) gives a parallel port the
// registers of the port at `base`.
bool kernelListsParallelPortAt(const std::filesystem::path& ioports, std::uint16_t base);

// Direct processor port I/O (x86 Linux), for a process granted the port range by ioperm, and
// only where the kernel reports a parallel port at that base: ioperm succeeds for any address,
// and writes to one where no port answers would report a run that never reached a chip.
// Elsewhere every open is refused.
class RawIoPort final : public PortBackend {
public:
    explicit RawIoPort(std::filesystem::path ioports = "/proc/ioports")
        : ioports_(std::move(ioports)) {}
    ~RawIoPort() override;
    RawIoPort(const RawIoPort&) = delete;
    RawIoPort& operator=(const RawIoPort&) = delete;

    void open(std::uint16_t base) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t read(std::uint16_t address) override;
    void close() override;

private:
    std::filesystem::path ioports_;
    bool granted_ = false;
    std::uint16_t base_ = 0;
};

}  // namespace varnok
