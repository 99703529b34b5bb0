#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "device/CommandSender.h"
#include "device/ParallelPort.h"
#include "platform/VirtualTickClock.h"
#include "simulator/SimulatedBoard.h"

namespace varnok::testing {

// A simulated board on LPT1 in virtual time, the jumper in PRGM, driven straight through the port
// or through the command sender.
struct BoardRig {
    explicit BoardRig(ChipPart part = ChipPart::PIC16F877) : board(part, clock) {
        board.setJumper(Jumper::Prgm);
    }

    void enter() {
        Send_Command(port, kHoldReset);
        Send_Command(port, kReleaseReset);
    }
    void send(std::int32_t code, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Send_Command(port, code);
        }
    }
    void programWord(std::int32_t loadCode, std::int32_t data) {
        Send_Command(port, loadCode, data);
        Send_Command(port, kBeginEraseProgramming);
    }
    // Clock pulses, each `apart` after the one before (the first `apart` after now), the data
    // line set with each rising edge to the next of `bits`, low bit first.
    void pulses(std::uint32_t bits, int count, std::chrono::nanoseconds apart = {}) {
        for (int i = 0; i < count; ++i) {
            clock.advance(apart);
            const auto line = static_cast<std::uint8_t>(((bits >> i) & 1) << 1);
            port.Port_Out(port.Port_Data(), line | 0x08);
            port.Port_Out(port.Port_Data(), line);
        }
    }

    const SimulatedChip& chip() const { return board.chip(); }
    const ChipMemory& memory() const { return board.chip().memory(); }

    // What an erase has to clear.
    void fillAndProtect() {
        board.chip().memory() = ChipMemory::programmedAndProtected(board.chip().part());
    }

    VirtualTickClock clock;
    SimulatedBoard board;
    ParallelPort port{board, clock};
    std::optional<PortClaim> claim{std::in_place, port};
};

}  // namespace varnok::testing
