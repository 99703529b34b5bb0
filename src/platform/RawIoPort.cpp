#include "platform/RawIoPort.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/KernelPortList.h"
#include "platform/PortChoice.h"
#include "platform/SystemReason.h"
#include "platform/UserError.h"

namespace varnok {

bool kernelListsParallelPortAt(const std::filesystem::path& ioports, std::uint16_t base) {
    std::ifstream in(ioports);
    std::string line;
    // Lines such as "  0378-037a : parport0", nested by indentation under their bus.
    while (std::getline(in, line)) {
        unsigned first = 0;
        unsigned last = 0;
        char name[32] = {};
        if (std::sscanf(line.c_str(), " %x-%x : %31s", &first, &last, name) == 3 &&
            std::string_view(name).starts_with("parport") && first <= base && base + 2u <= last) {
            return true;
        }
    }
    return false;
}

std::optional<std::uint16_t> extendedControlRegister(const ListedPort& port) {
    if (!port.ecp || !port.extendedBase) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*port.extendedBase + 2);
}

namespace {

const ListedPort* listedAt(const std::vector<ListedPort>& listed, std::uint16_t base) {
    const auto port = std::find_if(listed.begin(), listed.end(),
                                   [base](const ListedPort& p) { return p.base == base; });
    return port == listed.end() ? nullptr : &*port;
}

// The module a driver registered on a port comes from: "plip0" is plip's first device.
std::string moduleOf(const std::string& driver) {
    return driver.substr(0, driver.find_last_not_of("0123456789") + 1);
}

// A port another driver has registered on: its claims would fight ours for the lines. ppdev
// registers only while a program holds the port through it, and cannot be unloaded then.
void refuseIfHeld(const std::string& port, const std::vector<std::string>& drivers) {
    if (drivers.empty()) {
        return;
    }
    const std::string module = moduleOf(drivers.front());
    if (module == "ppdev") {
        throw PortHeld("Port " + port + " occupé : un autre programme le tient");
    }
    throw PortHeld("Port " + port + " occupé : le pilote " + drivers.front() +
                   " le tient (« rmmod " + module + " » le décharge)");
}

}  // namespace

RawIoPort::~RawIoPort() {
    close();
}

void RawIoPort::open(const PortChoice& port, const std::vector<ListedPort>& listed) {
    close();
    const std::uint16_t base = port.base();
    const std::string refused = "Accès direct au port " + port.description();
    const ListedPort* entry = listedAt(listed, base);
    if (entry == nullptr && !kernelListsParallelPortAt(ioports_, base)) {
        throw UserError(refused +
                        " refusé : le noyau ne signale aucun port parallèle à l'adresse " +
                        hexAddress(base));
    }
    if (entry != nullptr) {
        refuseIfHeld(port.description(), driversRegisteredOn(procRoot_, entry->name));
    }
    const int error =
        grant(base, entry != nullptr ? extendedControlRegister(*entry) : std::nullopt);
    if (error == ENOSYS) {
        throw UserError(refused + " impossible sur cette machine");
    }
    if (error != 0) {
        throw UserError(refused + " refusé : " + systemReason(error));
    }
    claim();
}

// Every register is granted before the first access: an access without it kills the process.
int RawIoPort::grant(std::uint16_t base, std::optional<std::uint16_t> ecr) {
    if (const int error = instructions_.permit(base, 3, true); error != 0) {
        return error;
    }
    if (ecr) {
        if (const int error = instructions_.permit(*ecr, 1, true); error != 0) {
            instructions_.permit(base, 3, false);
            return error;
        }
    }
    granted_ = true;
    base_ = base;
    ecr_ = ecr;
    return 0;
}

// In the kernel's order: control, then the extended control register.
void RawIoPort::claim() {
    if (ecr_) {
        ecrBeforeClaim_ = instructions_.in(*ecr_);
    }
    instructions_.out(static_cast<std::uint16_t>(base_ + 2), kClaimedControl);
    if (ecr_) {
        instructions_.out(*ecr_, kClaimedEcrMode);
    }
}

bool RawIoPort::reaches(std::uint16_t address, bool write) const {
    // Data, status (read only) and control.
    const int offset = address - base_;
    return granted_ && offset >= 0 && offset <= 2 && !(write && offset == 1);
}

void RawIoPort::write(std::uint16_t address, std::uint8_t value) {
    if (!reaches(address, true)) {
        throw registerOutsideTheClaim(address);
    }
    instructions_.out(address, value);
}

std::uint8_t RawIoPort::read(std::uint16_t address) {
    if (!reaches(address, false)) {
        throw registerOutsideTheClaim(address);
    }
    return instructions_.in(address);
}

void RawIoPort::close() {
    if (!granted_) {
        return;
    }
    if (ecr_) {
        instructions_.out(*ecr_, ecrBeforeClaim_);
        instructions_.permit(*ecr_, 1, false);
    }
    instructions_.permit(base_, 3, false);
    granted_ = false;
    ecr_.reset();
}

}  // namespace varnok
