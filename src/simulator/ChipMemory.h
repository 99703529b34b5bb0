#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "programming/ChipParts.h"

namespace varnok {

// The chip's own values, named apart from the program's: the board judges the program from the
// outside.
namespace chip {

inline constexpr std::uint16_t kErasedWord = 0x3FFF;
inline constexpr std::uint8_t kErasedByte = 0xFF;

// Word addresses of the configuration space.
inline constexpr std::uint16_t kConfigSpace = 0x2000;  // first ID word
inline constexpr std::uint16_t kConfigWordAddress = 0x2007;

}  // namespace chip

// What a PIC16F87x keeps when powered off.
struct ChipMemory {
    std::vector<std::uint16_t> program;
    std::array<std::uint16_t, 4> id;  // 0x2000-0x2003
    std::uint16_t config;             // 0x2007
    std::vector<std::uint8_t> eeprom;

    // Everything erased, sized for the part.
    static ChipMemory erased(ChipPart part);
    // Every program word written (with its own address), the ID words 1 to 4, the EEPROM full of
    // 0x55, code and data protection on (0x0ECF): what an erase has to clear.
    static ChipMemory programmedAndProtected(ChipPart part);

    friend bool operator==(const ChipMemory&, const ChipMemory&) = default;
};

}  // namespace varnok
