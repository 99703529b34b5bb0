#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/ParallelPort.h"
#include "device/StatusInputs.h"

namespace varnok {

// One reading of the status register and the level PGD had then.
struct PgdReading {
    bool pgdHigh;
    std::uint8_t status;
};

// Which status input brings PGD back, judged from readings taken across changes of PGD while
// the chip is held in reset, so that only the port drives PGD.
struct ReturnLineFinding {
    enum class Verdict {
        Undecided,  // PGD not yet read at both levels
        None,       // no input follows PGD
        Found,      // one input follows PGD on every reading
        Unstable,   // an input follows PGD on some readings only
        Several,    // more than one input follows PGD on every reading
    };
    Verdict verdict = Verdict::Undecided;
    // The line found, the inputs that follow only sometimes, or those that all follow.
    std::vector<const StatusInput*> inputs;

    const StatusInput* line() const { return verdict == Verdict::Found ? inputs.front() : nullptr; }
};

ReturnLineFinding findReturnLine(std::span<const PgdReading> readings);

// How often a run sets PGD high and back low to find its return line.
inline constexpr int kProbePulses = 3;

// A run's search for its return line, on the claimed port: the chip held in reset (line
// operation 64: nothing drives PGD but D1), then D1 set high and low kProbePulses times, the
// status register read once before and after each change. Leaves the chip in reset, every data
// line low.
ReturnLineFinding probeReturnLine(ParallelPort& port);

// "Ligne de retour : broche 10 (ACK) suit PGD", "Ligne de retour instable : broche 10 ne suit
// pas PGD à chaque fois", …: the finding as the user reads it; empty while undecided.
std::string describe(const ReturnLineFinding& finding);

}  // namespace varnok
