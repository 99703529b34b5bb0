#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace varnok {

// An input of the port that a board may drive: one bit of the status register (base + 1) and the
// connector pin it comes in by.
struct StatusInput {
    int connectorPin;  // on the PC's DB-25 connector
    std::string_view name;
    std::uint8_t mask;
    bool invertedByPort;  // the PC's hardware inverts it: a high pin reads 0
};

// The five status inputs, in the order of their pins; bits 0 to 2 carry none. ACK is where boards
// usually bring PGD back, BUSY the second choice.
inline constexpr std::array<StatusInput, 5> kStatusInputs{{
    {10, "ACK", 0x40, false},
    {11, "BUSY", 0x80, true},
    {12, "PAPER END", 0x20, false},
    {13, "SELECT", 0x10, false},
    {15, "ERROR", 0x08, false},
}};

// Whether the input's connector pin is high in this reading of the status register.
constexpr bool pinHigh(const StatusInput& input, std::uint8_t status) {
    return ((status & input.mask) != 0) != input.invertedByPort;
}

}  // namespace varnok
