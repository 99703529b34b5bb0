#include "platform/RawIoPort.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/KernelPortList.h"
#include "platform/SystemReason.h"
#include "platform/UserError.h"

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#define VARNOK_HAS_PORT_IO 1
#endif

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

std::optional<std::uint16_t> extendedControlRegister(const std::vector<ListedPort>& listed,
                                                     std::uint16_t base) {
    for (const ListedPort& port : listed) {
        if (port.base == base && port.ecp) {
            return static_cast<std::uint16_t>(port.extendedBase + 2);
        }
    }
    return std::nullopt;
}

RawIoPort::~RawIoPort() {
    close();
}

void RawIoPort::open(std::uint16_t base) {
    close();
    if (!kernelListsParallelPortAt(ioports_, base)) {
        throw UserError("Accès direct au port " + describePort(base) +
                        " refusé : le noyau ne signale aucun port parallèle à l'adresse " +
                        hexAddress(base));
    }
#ifdef VARNOK_HAS_PORT_IO
    if (grant(base)) {
        return;
    }
    const int error = errno;
    close();
    throw UserError("Accès direct au port " + describePort(base) +
                    " refusé : " + systemReason(error));
#else
    throw UserError("Accès direct au port " + describePort(base) + " impossible sur cette machine");
#endif
}

#ifdef VARNOK_HAS_PORT_IO
// Access must be granted before the first outb: without it the process is killed.
bool RawIoPort::grant(std::uint16_t base) {
    if (::ioperm(base, 3, 1) != 0) {
        return false;
    }
    granted_ = true;
    base_ = base;
    ecr_ = extendedControlRegister(readKernelPortList(procRoot_), base);
    if (ecr_) {
        if (::ioperm(*ecr_, 1, 1) != 0) {
            return false;
        }
        ::outb(kEcrStandardMode, *ecr_);
    }
    return true;
}
#endif

void RawIoPort::write(std::uint16_t address, std::uint8_t value) {
#ifdef VARNOK_HAS_PORT_IO
    if (granted_ && portBase(address) == base_) {
        ::outb(value, address);
        return;
    }
#else
    (void)value;
#endif
    throw UserError(writeFailure(address));
}

std::uint8_t RawIoPort::read(std::uint16_t address) {
#ifdef VARNOK_HAS_PORT_IO
    if (granted_ && portBase(address) == base_) {
        return ::inb(address);
    }
#endif
    throw UserError(readFailure(address));
}

void RawIoPort::close() {
#ifdef VARNOK_HAS_PORT_IO
    if (granted_) {
        ::ioperm(base_, 3, 0);
    }
    if (ecr_) {
        ::ioperm(*ecr_, 1, 0);
    }
#endif
    granted_ = false;
    ecr_.reset();
}

}  // namespace varnok
