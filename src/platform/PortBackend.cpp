#include "platform/PortBackend.h"

#include <cstdio>

namespace varnok {

std::string describePort(std::uint16_t base) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(base));
    if (base == kLpt1.data) {
        return std::string("LPT1 (") + hex + ")";
    }
    if (base == kLpt2.data) {
        return std::string("LPT2 (") + hex + ")";
    }
    return std::string("port ") + hex;
}

}  // namespace varnok
