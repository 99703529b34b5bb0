#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/HexRecords.h"

namespace varnok {

// What a chip holds, every cell of its part: the program words (4K or 8K), the four ID words,
// the configuration word and the data EEPROM bytes (128 or 256), each as the chip reads it
// (words on 14 bits).
struct ChipImage {
    static constexpr std::uint16_t kErasedWord = 0x3FFF;
    static constexpr std::uint8_t kErasedByte = 0xFF;

    // An erased chip of a part with these memory sizes.
    static ChipImage erased(std::size_t programWords, std::size_t eepromBytes);

    std::vector<std::uint16_t> program;
    std::array<std::uint16_t, kIdWords> id{kErasedWord, kErasedWord, kErasedWord, kErasedWord};
    std::uint16_t config = kErasedWord;
    std::vector<std::uint8_t> eeprom;
    // Read from a code-protected chip, whose protected memory reads as zeros: no copy of it.
    bool fromProtectedChip = false;

    friend bool operator==(const ChipImage&, const ChipImage&) = default;
};

}  // namespace varnok
