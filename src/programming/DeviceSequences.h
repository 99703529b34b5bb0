#pragma once

#include <cstdint>
#include <span>

#include "device/ParallelPort.h"

namespace varnok {

// Bulk-erases the device, program memory and data memory, code protection included. Ends with
// the device held in reset and the data register at 0xC0.
void Erase_PIC(ParallelPort& port);

// Writes `value` into the configuration word (word address 0x2007). Ends with the data register
// at 0xC0 and the reset line released.
void Write_Config(ParallelPort& port, std::int32_t value);

// Line operations 64 then 65: the device leaves and re-enters programming mode, which puts its
// address counter back at 0 (no command resets it).
void restartProgrammingMode(ParallelPort& port);

// Programs one word at the device's current address and moves the address on.
void programmation(ParallelPort& port, std::int32_t word);

// Programs one data EEPROM byte at the device's current address and moves the address on; an
// erased byte (0xFF) is only stepped over. The address starts at EEPROM byte 0 on entering
// programming mode.
void programEepromByte(ParallelPort& port, std::uint8_t byte);

// Enters programming mode and programs the ID words from 0x2000 (Load Configuration takes the
// address there), skipping erased ones (0x3FFF).
void programIdWords(ParallelPort& port, std::span<const std::uint16_t> words);

}  // namespace varnok
