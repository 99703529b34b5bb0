#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "programming/ChipParts.h"

namespace varnok {

// The configuration word's LVP bit: every run sets it, so that the chip stays programmable in
// low-voltage mode.
inline constexpr std::int32_t kLvpBit = 0x0080;

// The configuration word's bits a chip of the family implements; the others read 1 whatever was
// written: bit 10 on a PIC16F87x, bits 12, 5 and 4 on a PIC16F87xA.
constexpr std::int32_t implementedConfigBits(ChipFamily family) {
    return family == ChipFamily::PIC16F87xA ? 0x2FCF : 0x3BFF;
}

// The configuration word a run writes: the file's, or the erased word when the file gives none,
// with LVP on.
std::int32_t writtenConfigWord(std::optional<std::int32_t> fileWord);

// What that word sets on a chip of the family, in short French, as the window's status line and
// the terminal programs show it: "Configuration 0x3FF2 : oscillateur HS, chien de garde
// inactif, …". A file without a configuration word says so first. The debugger and self-write
// protection are named only when on.
std::string describeConfigWord(std::optional<std::int32_t> fileWord, ChipFamily family);

}  // namespace varnok
