#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "frontend/Terminal.h"
#include "frontend/ToolOptions.h"
#include "platform/PortBackend.h"
#include "platform/TickClock.h"

namespace varnok {

// What `varnok-prog` was asked to do; its part is required for a device run.
using ProgOptions = ToolOptions;

inline constexpr const char* kProgUsage =
    "usage : varnok-prog --part 873|874|876|877|873A|874A|876A|877A [--port PORT] "
    "[--slow-clock MICROSECONDES] [--fast] [--no-verify] [--keep-eeprom] [--yes] [--] "
    "FICHIER.hex\n"
    "        varnok-prog --part PART [--port PORT] [--yes] --read SORTIE.hex [--force]\n"
    "        varnok-prog --part PART [--port PORT] [--yes] --verify-only [--] FICHIER.hex\n"
    "        varnok-prog --part PART [--port PORT] [--yes] --blank-check\n"
    "        varnok-prog --listing [--] FICHIER.hex\n"
    "        varnok-prog --help | --version";

// The program's exit statuses.
enum ProgStatus : int {
    kProgrammed = 0,
    kRefused = 1,      // a file or an option refused, or a read the board or chip cannot do
    kPortFailed = 2,   // the port refused, or lost during the run
    kDeclined = 3,     // a notice or a prompt declined: nothing written after the claim
    kNotVerified = 4,  // the chip did not read back as written or as the file, or is not blank
    kWrongChip = 5,    // no chip answers, or it is another part than asked
    kSignalBase = 128  // + the signal that stopped the run
};

// Reads the command line as every command-line program does; raises UserError on a bad one.
// "--part" is required but for the listing: the family decides the algorithm, and a wrong one
// gives a wrong chip without an error.
ProgOptions parseProgArguments(const std::vector<std::string>& arguments);

// What the run reaches the world through.
struct ProgServices {
    PortBackend& port;
    TickClock& clock;
    Terminal* terminal;  // the user's terminal, none when the process has none
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal;  // the progress line is redrawn in place
};

// Loads the file and runs "Lancer programmation" exactly as the window does, on the port (or
// the listing on `out`): before the port is touched, the run's summary and the notices on `err`,
// each notice asked on the terminal; the jumper prompts on the terminal; the progress on `err`.
// A stop signal (StopSignals, installed by the caller) ends the run as in the window. Returns
// the exit status (ProgStatus).
int programChip(const ProgOptions& options, ProgServices& services);

}  // namespace varnok
