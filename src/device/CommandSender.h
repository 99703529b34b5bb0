#pragma once

#include <cstdint>

#include "device/CommandCodes.h"
#include "device/Pacing.h"
#include "device/ParallelPort.h"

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

// The end of a device run that did not finish, whatever ended it: once the self-timed cycle the
// chip may be in is over (a cycle cut short leaves its word unwritten or half-written), and a
// cycle that only a command ends ended by that command, at the pace that began it (without it
// the chip loses what its latches hold), line operation 64 holds the chip in reset with clock
// and data low: never out of programming mode inside a cycle. Its waits ignore the stop flag.
// Raises what the port raises.
void holdResetAfterCycle(ParallelPort& port);

}  // namespace varnok
