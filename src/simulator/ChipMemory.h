#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace varnok {

enum class ChipPart {
    PIC16F873,
    PIC16F874,
    PIC16F876,
    PIC16F877,
    PIC16F873A,
    PIC16F874A,
    PIC16F876A,
    PIC16F877A,
};

std::size_t programWords(ChipPart part);
std::size_t eepromBytes(ChipPart part);
// The A parts: the same memories, programmed by another algorithm.
bool isPartA(ChipPart part);
// A part's number as the package reads after "PIC16F": "873" ... "877", "873A" ... "877A".
std::optional<ChipPart> chipPartNamed(std::string_view number);
std::string_view chipPartNumber(ChipPart part);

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

    friend bool operator==(const ChipMemory&, const ChipMemory&) = default;
};

}  // namespace varnok
