#pragma once

#include <functional>
#include <optional>
#include <string>

#include "simulator/SimulatedBoard.h"

namespace varnok::emulation {

// The simulated board behind every emulated port, as the environment sets it up (Interposer.cpp's
// head comment names the variables): its chip, what the chip holds and its faults, the return
// line and the jumper.
struct BoardSetup {
    // Where the jumper is: moved by the signals from NORMAL, in PRGM from the start, or left on
    // NORMAL whatever the signals say.
    enum class JumperSetting { Moved, Prgm, LeftNormal };

    ChipPart part = ChipPart::PIC16F877;
    std::optional<ChipMemory> contents;
    ChipFaults faults;
    std::optional<StatusPin> returnLine = StatusPin::Ack;
    int unstableEvery = 0;
    JumperSetting jumper = JumperSetting::Moved;

    // `readFile` gives a file's text, past the interposed calls.
    static BoardSetup fromEnvironment(const std::function<std::string(const char*)>& readFile);

    void apply(SimulatedBoard& board) const;
};

}  // namespace varnok::emulation
