#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "frontend/TerminalText.h"
#include "frontend/ToolOptions.h"

namespace varnok {

// What `varnok-sim` was asked to do; the part is the PIC16F877 unless named, and the board's chip
// that part unless `--chip` names another.
using DryRunOptions = ToolOptions;

inline constexpr const char* kDryRunUsage =
    "usage : varnok-sim [--listing] [--port PORT] [--slow-clock MICROSECONDES] "
    "[--part 873|874|876|877|873A|874A|876A|877A] [--chip NUMÉRO] [--no-return-line] "
    "[--trace FICHIER] [--real-time] [--fast] [--] FICHIER.hex\n"
    "        varnok-sim --help | --version";

// Reads the command line (without the program name) as every command-line program does
// (parseCommandLine); raises UserError on a bad one.
DryRunOptions parseDryRunArguments(const std::vector<std::string>& arguments);

// Loads the file and runs "Lancer programmation" exactly as the window does, with a simulated
// board on the port (with its return line unless told otherwise), for the family of the part.
// Writes the chip's memory as Intel HEX (device mode) or the listing to `out`, and the dialogs,
// errors and protocol violations to `err`. Returns the exit status: 0, 1 for an error, 2 when the
// board saw a protocol violation.
int dryRun(const DryRunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace varnok
