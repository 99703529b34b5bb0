#pragma once

#include <cstdint>
#include <optional>

namespace varnok::emulation {

// Carries out one byte access to an I/O port for the program: the value read (any value for a
// write), or nothing where the program has no right to that port.
using PortAnswer = std::optional<std::uint8_t> (*)(std::uint16_t address, bool write,
                                                   std::uint8_t value);

// Answers the processor's port instructions (in and out of a byte) of a process that holds no
// real right to any port: each one faults, and `answer` carries it out in the faulting thread
// before the program goes on at the next instruction. An instruction `answer` refuses, or any
// other fault, kills the process as the processor's refusal would. x86-64 only: elsewhere it
// returns false and nothing is trapped.
bool trapPortInstructions(PortAnswer answer);

}  // namespace varnok::emulation
