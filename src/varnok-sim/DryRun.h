#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/ChipMemory.h"

namespace varnok {

// What `varnok-sim` was asked to do.
struct DryRunOptions {
    bool listing = false;
    bool lpt2 = false;
    ChipPart part = ChipPart::PIC16F877;
    std::optional<std::string> traceFile;
    bool realTime = false;
    bool fast = false;  // "Programmation rapide"
    std::string hexFile;
    bool help = false;     // print the usage and stop
    bool version = false;  // print the version and stop
};

inline constexpr const char* kDryRunUsage =
    "usage : varnok-sim [--listing] [--lpt2] [--part 873|874|876|877|873A|874A|876A|877A] "
    "[--trace FICHIER] [--real-time] [--fast] [--] FICHIER.hex\n"
    "        varnok-sim --help | --version";

// Reads the command line (without the program name); raises UserError on a bad one. An option's
// value follows it or is joined to it by "=" ("--part=873"); "--" ends the options.
DryRunOptions parseDryRunArguments(const std::vector<std::string>& arguments);

// Text for a terminal: control characters (a file name can hold a line end or an escape
// sequence), backslashes and bytes that are not UTF-8 are shown as C escapes ("\n", "\x1B").
std::string terminalText(std::string_view text);

// Loads the file and runs "Lancer programmation" exactly as the window does, with a simulated
// board on the port, for the family of the part. Writes the chip's memory as Intel HEX (device
// mode) or the listing to `out`, and the dialogs, errors and protocol violations to `err`. Returns
// the exit status: 0, 1 for an error, 2 when the board saw a protocol violation.
int dryRun(const DryRunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace varnok
