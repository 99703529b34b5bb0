#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "device/ParallelPort.h"
#include "platform/VirtualTickClock.h"
#include "simulator/SimulatedBoard.h"

namespace varnok::testing {

// A simulated board on LPT1 in virtual time, the jumper in PRGM, driven straight through the port.
struct BoardRig {
    explicit BoardRig(ChipPart part = ChipPart::PIC16F877) : board(part, clock) {
        board.setJumper(Jumper::Prgm);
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
