#pragma once

#include <string>

#include "platform/PortBackend.h"

namespace varnok {

// The port-I/O driver DLL of the program's word size. Such a DLL exports Out32 and Inp32 and
// installs its kernel driver on its first use by an administrator.
inline constexpr const char* kPortIoDll = sizeof(void*) == 8 ? "inpoutx64.dll" : "inpout32.dll";

// A parallel port on Windows, reached through a port-I/O driver DLL loaded at the first open:
// user programs may not execute IN and OUT themselves there. We ship no such DLL.
class WindowsPortIo final : public PortBackend {
public:
    explicit WindowsPortIo(std::string dllName = kPortIoDll);
    ~WindowsPortIo() override;
    WindowsPortIo(const WindowsPortIo&) = delete;
    WindowsPortIo& operator=(const WindowsPortIo&) = delete;

    void open(const PortChoice& port, const std::vector<ListedPort>& listed) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t read(std::uint16_t address) override;
    void close() override;

private:
    using Out32Function = void(__stdcall*)(short address, short value);
    using Inp32Function = short(__stdcall*)(short address);
    using DriverOpenFunction = int(__stdcall*)();

    void load(const std::string& port);
    bool serves(std::uint16_t address) const { return open_ && portBase(address) == base_; }

    std::string dllName_;
    void* library_ = nullptr;
    Out32Function out32_ = nullptr;
    Inp32Function inp32_ = nullptr;
    DriverOpenFunction driverOpen_ = nullptr;
    bool open_ = false;
    std::uint16_t base_ = 0;
};

}  // namespace varnok
