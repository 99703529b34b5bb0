#include "platform/PortBackend.h"

#include <cstdio>

namespace varnok {

std::string hexAddress(std::uint16_t address) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(address));
    return hex;
}

std::string describePort(std::uint16_t base) {
    if (base == kLpt1.data) {
        return "LPT1 (" + hexAddress(base) + ")";
    }
    if (base == kLpt2.data) {
        return "LPT2 (" + hexAddress(base) + ")";
    }
    return hexAddress(base);
}

std::string accessFailure(bool write, const std::string& port) {
    return (write ? "Écriture impossible sur le port " : "Lecture impossible sur le port ") + port;
}

std::logic_error registerOutsideTheClaim(std::uint16_t address) {
    return std::logic_error("registre " + hexAddress(address) +
                            " hors du port ouvert ou port non ouvert");
}

std::string writeFailure(std::uint16_t address) {
    return accessFailure(true, describePort(portBase(address)));
}

std::string readFailure(std::uint16_t address) {
    return accessFailure(false, describePort(portBase(address)));
}

}  // namespace varnok
