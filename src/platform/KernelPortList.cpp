#include "platform/KernelPortList.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

#include "platform/PortChoice.h"

namespace fs = std::filesystem;

namespace varnok {
namespace {

constexpr unsigned long kLastIoAddress = 0xFFFF;

// The second range where the kernel gives one. It is never guessed from the base: a card's lies
// elsewhere, base + 0x400 leaves the I/O space above 0xFC00, and a second range of 0 would put
// the extended control register on the DMA controller.
std::optional<std::uint16_t> secondRange(std::istream& addresses) {
    unsigned long extended = 0;
    if (!(addresses >> extended) || extended == 0 || extended + 2 > kLastIoAddress) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(extended);
}

// "53264\t53272": the base, then the second range, which a motherboard port has 0x400 above.
std::optional<ListedPort> readEntry(const fs::path& folder) {
    std::ifstream addresses(folder / "base-addr");
    unsigned long base = 0;
    if (!(addresses >> base) || !validPortBase(base)) {
        return std::nullopt;
    }
    const std::optional<std::uint16_t> extended = secondRange(addresses);
    std::ifstream modesFile(folder / "modes");
    std::string modes;
    std::getline(modesFile, modes);
    return ListedPort{folder.filename().string(), static_cast<std::uint16_t>(base), extended,
                      ("," + modes + ",").find(",ECP,") != std::string::npos};
}

// parport2 before parport10.
bool kernelOrder(const ListedPort& a, const ListedPort& b) {
    return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
}

}  // namespace

std::vector<ListedPort> readKernelPortList(const fs::path& procRoot) {
    std::vector<ListedPort> ports;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(procRoot, ignored)) {
        if (!entry.path().filename().string().starts_with("parport")) {
            continue;
        }
        if (std::optional<ListedPort> port = readEntry(entry.path())) {
            ports.push_back(std::move(*port));
        }
    }
    std::sort(ports.begin(), ports.end(), kernelOrder);
    return ports;
}

std::vector<std::string> driversRegisteredOn(const fs::path& procRoot, const std::string& name) {
    std::vector<std::string> drivers;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(procRoot / name / "devices", ignored)) {
        if (entry.path().filename() != "active") {
            drivers.push_back(entry.path().filename().string());
        }
    }
    std::sort(drivers.begin(), drivers.end());
    return drivers;
}

}  // namespace varnok
