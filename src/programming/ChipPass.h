#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "device/ParallelPort.h"

namespace varnok {

// Where HEX files put the data EEPROM's bytes, after the ID words (0x2000) and the configuration
// word (0x2007).
inline constexpr std::int32_t kEepromAddress = 0x2100;
inline constexpr std::int32_t kIdAddress = 0x2000;
inline constexpr std::int32_t kConfigAddress = 0x2007;

// One cell of the chip as a pass reaches it, the address counter on it.
struct ChipCell {
    enum class Memory { Program, Eeprom, Id, Config };
    Memory memory;
    std::size_t index;     // within its memory
    std::int32_t code;     // the Read Data command that reads it
    std::int32_t address;  // as HEX files give it
    std::int32_t bits;     // the bits it holds: 14, or an EEPROM byte's 8
};

// How many cells of each memory a pass reaches, from the first.
struct PassSizes {
    std::size_t program;
    std::size_t eeprom;
    std::size_t id;

    // A step for each eight program words, one for what follows them.
    int steps() const;
};

// Enters programming mode and reaches the program words and the EEPROM bytes in one pass of the
// address counter they share (`stepDone` after each eight program words), then enters it again
// for the ID words (`stepDone` once more); `atCell` reads each cell.
void passOverMemories(ParallelPort& port, const PassSizes& sizes,
                      const std::function<void(const ChipCell&)>& atCell,
                      const std::function<void()>& stepDone);

// Enters programming mode again, reaches the configuration word for `atCell`, and ends with the
// data register at 0xC0 as a configuration word write does.
void passOverConfigWord(ParallelPort& port, const std::function<void(const ChipCell&)>& atCell);

}  // namespace varnok
