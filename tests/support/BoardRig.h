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

    // Every word written and each one different, all IDs set, the EEPROM full, code and EEPROM
    // protection on: what an erase has to clear.
    void fillAndProtect() {
        ChipMemory& full = board.chip().memory();
        for (std::size_t i = 0; i < full.program.size(); ++i) {
            full.program[i] = static_cast<std::uint16_t>(i & 0x3FFF);
        }
        full.id = {0x0001, 0x0002, 0x0003, 0x0004};
        full.config = 0x0F42;
        full.eeprom.assign(full.eeprom.size(), 0x55);
    }

    VirtualTickClock clock;
    SimulatedBoard board;
    ParallelPort port{board, clock};
    std::optional<PortClaim> claim{std::in_place, port};
};

}  // namespace varnok::testing
