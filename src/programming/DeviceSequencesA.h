#pragma once

#include <cstdint>
#include <span>

#include "device/ParallelPort.h"
#include "image/HexRecords.h"

namespace varnok {

// The PIC16F87xA sequences, all at the chip's own pace: the A parts erase with Chip Erase and
// write program memory by 8-word blocks from eight write latches.

inline constexpr int kBlockWords = 8;

// How the write latches go into memory: Begin Erase/Programming and its 8 ms, or, at the chip's
// limit on a chip a Chip Erase left blank (4.5-5.5 V, which the board gives), Begin Programming
// Only, 1 ms, End Programming.
enum class LatchWrite { EraseAndProgram, ProgramOnly };

// Erases the whole chip, program memory, data EEPROM, ID words and configuration word,
// protection included. Ends with the device held in reset and the data register at 0xC0.
void Chip_Erase(ParallelPort& port);

// Programs the 8-word block that starts at the device's address (a multiple of 8) and moves the
// address to the next block. After Chip_Erase a block of eight blank words (0x3FFF in their low
// 14 bits) needs no cycle and is passed by increments alone.
void programBlock(ParallelPort& port, std::span<const std::int32_t, kBlockWords> words,
                  LatchWrite write);

// Enters programming mode and writes the four ID words (0x2000-0x2003) by one cycle: each loaded
// into its latch first.
void programIdWordsA(ParallelPort& port, std::span<const std::uint16_t, kIdWords> words,
                     LatchWrite write);

// Writes `value` into the configuration word, loaded at 0x2007, whose cycle writes that word
// alone. Ends as Write_Config does.
void Write_Config_A(ParallelPort& port, std::int32_t value);

}  // namespace varnok
