#pragma once

#include <cstdint>
#include <span>

#include "device/ParallelPort.h"

namespace varnok {

// The PIC16F87xA sequences, all at the chip's own pace: the A parts erase with Chip Erase and
// write program memory by 8-word blocks from eight write latches.

inline constexpr int kBlockWords = 8;

// Erases the whole chip, program memory, data EEPROM, ID words and configuration word,
// protection included. Ends with the device held in reset and the data register at 0xC0.
void Chip_Erase(ParallelPort& port);

// Programs the 8-word block that starts at the device's address (a multiple of 8) and moves the
// address to the next block. After Chip_Erase a block of eight blank words (0x3FFF in their low
// 14 bits) needs no cycle and is passed by increments alone.
void programBlock(ParallelPort& port, std::span<const std::int32_t, kBlockWords> words);

// Writes `value` into the configuration word, loaded at 0x2007. The Load Configuration that gets
// there fills the latch of ID word 0, which the cycle writes too: it carries `idWord0`, what that
// word must keep. Ends as Write_Config does.
void Write_Config_A(ParallelPort& port, std::int32_t value, std::int32_t idWord0);

}  // namespace varnok
