#pragma once

#include <cstdint>

#include "device/CommandCodes.h"
#include "device/Pacing.h"
#include "device/ParallelPort.h"
#include "device/StatusInputs.h"

namespace varnok {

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

// Read Data from Program Memory or from Data Memory (`code` 4 or 5) at the chip's current
// address, at `pacing`: the six bits of the command, then the 16 clocks of the frame with D1 kept
// high, so that the chip's output wins over it through the board's resistor; the status register
// is read while the clock is high on the 2nd to the 15th rising edge, each reading one bit of the
// answer on `line`, bit 0 first. The word's 14 bits, or the EEPROM byte's 8.
// A stop request raises RunStopped before anything is written.
std::int32_t readData(ParallelPort& port, const Pacing& pacing, std::int32_t code,
                      const StatusInput& line);

// The end of a device run that did not finish, whatever ended it: once the self-timed cycle the
// chip may be in is over (a cycle cut short leaves its word unwritten or half-written), and a
// cycle that only a command ends ended by that command, at the pace that began it (without it
// the chip loses what its latches hold), line operation 64 holds the chip in reset with clock
// and data low: never out of programming mode inside a cycle. Its waits ignore the stop flag.
// Raises what the port raises.
void holdResetAfterCycle(ParallelPort& port);

}  // namespace varnok
