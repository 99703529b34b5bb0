#pragma once

#include <cstdint>

namespace varnok {

// PIC16F87x serial programming commands the system sends.
inline constexpr std::int32_t kLoadConfiguration = 0;
inline constexpr std::int32_t kBulkEraseSetup1 = 1;
inline constexpr std::int32_t kLoadDataProgram = 2;
inline constexpr std::int32_t kLoadDataData = 3;
inline constexpr std::int32_t kReadDataProgram = 4;  // the chip answers on PGD
inline constexpr std::int32_t kReadDataData = 5;     // the EEPROM byte, 8 bits
inline constexpr std::int32_t kIncrementAddress = 6;
inline constexpr std::int32_t kBulkEraseSetup2 = 7;
inline constexpr std::int32_t kBeginEraseProgramming = 8;
inline constexpr std::int32_t kEndProgramming = 23;        // PIC16F87xA: ends a cycle of 24
inline constexpr std::int32_t kBeginProgrammingOnly = 24;  // no erase first: bits can only clear
inline constexpr std::int32_t kChipErase = 31;             // PIC16F87xA only

// Line operations on control bit 0, which holds the target in reset while set.
inline constexpr std::int32_t kHoldReset = 64;        // bit 0 set, then data register 0x00
inline constexpr std::int32_t kReleaseReset = 65;     // bit 0 cleared
inline constexpr std::int32_t kHoldResetParked = 66;  // bit 0 set, then data register 0xC0

}  // namespace varnok
