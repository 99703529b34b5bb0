/*
 * Builds the texts that port backends share for register addresses and failed accesses.
 */
#include "platform/PortBackend.h"

#include <cstdio>

namespace varnok {

std::string hexAddress(std::uint16_t address) {
    // The longest result, "0xFFFF", takes seven bytes with its terminator, so it always fits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(address));
    return hex;
}

std::string accessFailure(bool write, const std::string& port) {
    return (write ? "Écriture impossible sur le port " : "Lecture impossible sur le port ") + port;
}

std::logic_error registerOutsideTheClaim(std::uint16_t address) {
    return std::logic_error("registre " + hexAddress(address) +
                            " hors du port ouvert ou port non ouvert");
}

}  // namespace varnok
