#pragma once

#include <cstdint>
#include <span>

#include "device/Pacing.h"
#include "device/ParallelPort.h"

namespace varnok {

// What an erased program, ID or configuration word reads.
inline constexpr std::int32_t kErasedWord = 0x3FFF;

// Only a word's low 14 bits reach the chip: one that gives 0x3FFF there leaves it erased.
constexpr bool isBlankWord(std::int32_t word) {
    return (word & kErasedWord) == kErasedWord;
}

// Bulk-erases the device, program memory and data memory, code protection included. Ends with
// the device held in reset and the data register at 0xC0.
void Erase_PIC(ParallelPort& port, const Pacing& pacing = fixedPacing());

// Writes `value` into the configuration word (word address 0x2007). Ends with the data register
// at 0xC0 and the reset line released.
void Write_Config(ParallelPort& port, std::int32_t value, const Pacing& pacing = fixedPacing());

// Line operations 64 then 65: the device leaves and re-enters programming mode, which puts its
// address counter back at 0 (no command resets it).
void restartProgrammingMode(ParallelPort& port);

// Programs one word at the device's current address and moves the address on.
void programmation(ParallelPort& port, std::int32_t word, const Pacing& pacing = fixedPacing());

// The same for a device bulk-erased earlier in the run, where every word already reads 0x3FFF: a
// blank word (0x3FFF in its low 14 bits) is only stepped over, any other is written without a
// second erase (Begin Programming Only).
void programmationRapide(ParallelPort& port, std::int32_t word, const Pacing& pacing);

// Programs one data EEPROM byte at the device's current address with `beginCycle` (Begin
// Erase/Programming, or Begin Programming Only on a device bulk-erased earlier in the run) and
// moves the address on; an erased byte (0xFF) is only stepped over. The address starts at EEPROM
// byte 0 on entering programming mode.
void programEepromByte(ParallelPort& port, std::uint8_t byte, const Pacing& pacing,
                       std::int32_t beginCycle);

// Enters programming mode and programs the ID words from 0x2000 (Load Configuration takes the
// address there) with `beginCycle`, each followed by Increment Address; erased words (0x3FFF)
// get the increment alone.
void programIdWords(ParallelPort& port, std::span<const std::uint16_t> words, const Pacing& pacing,
                    std::int32_t beginCycle);

// Enters programming mode with the address counter at 0, then moves it onto the configuration
// word (0x2007) with `data` loaded by Load Configuration.
void reachConfigWord(ParallelPort& port, std::int32_t data, const Pacing& pacing);

// The end of a configuration word write: the data register at 0xC0, then 5 ms.
void parkBoardLines(ParallelPort& port);

}  // namespace varnok
