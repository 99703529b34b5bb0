#pragma once

#include <cstdint>

#include "device/Pacing.h"
#include "device/ParallelPort.h"

namespace varnok {

// PIC16F87x serial programming commands the system sends.
inline constexpr std::int32_t kLoadConfiguration = 0;
inline constexpr std::int32_t kBulkEraseSetup1 = 1;
inline constexpr std::int32_t kLoadDataProgram = 2;
inline constexpr std::int32_t kLoadDataData = 3;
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

// Results of Send_Command.
inline constexpr std::int32_t kCommandSent = 0;
inline constexpr std::int32_t kCommandWithoutHandling = -1;  // its six bits went out all the same
inline constexpr std::int32_t kUnknownLineOperation = -2;    // nothing written, no wait

// Clocks one command code below 64 (its low 6 bits, then the 16-clock frame of the low 14 bits
// of `data` where the command takes one) or performs line operation 64, 65 or 66, with the fixed
// waits around it, on the port pair selected at the moment of the call.
// When the port's stop flag is set, writes nothing and raises RunStopped; so do the waits (the
// run's end then holds the chip in reset: holdResetAfterCycle).
std::int32_t Send_Command(ParallelPort& port, std::int32_t code, std::int32_t data = 0);
// The same with the waits of `pacing` around a command.
std::int32_t Send_Command(ParallelPort& port, const Pacing& pacing, std::int32_t code,
                          std::int32_t data = 0);

// The end of a device run that did not finish, whatever ended it: once the self-timed cycle the
// chip may be in is over (a cycle cut short leaves its word unwritten or half-written), and a
// PIC16F87xA's Begin Programming Only ended by End Programming once its 1 ms has passed (without
// it the block is lost), line operation 64 holds the chip in reset with clock and data low: never
// out of programming mode inside a cycle. Its waits ignore the stop flag.
// Raises what the port raises.
void holdResetAfterCycle(ParallelPort& port);

}  // namespace varnok
