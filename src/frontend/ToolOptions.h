#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "frontend/CommandLine.h"
#include "frontend/PortOption.h"
#include "programming/ChipParts.h"

namespace varnok {

// What a command-line program was asked to do. Every option means the same in every program that
// takes it, so that one reading serves them all; a program takes only some of them.
struct ToolOptions {
    std::optional<ChipPart> part;            // --part
    PortRequest port{kLpt1.data, {}};        // --port, or --lpt2
    std::chrono::microseconds levelHold{0};  // --slow-clock
    bool fast = false;                       // "Programmation rapide"
    bool listing = false;                    // the listing on stdout, no port
    bool yes = false;                        // every question answered yes, none asked
    bool verify = true;                      // every word read back, unless --no-verify
    std::optional<std::string> readFile;     // --read: the chip read into that HEX file
    bool verifyOnly = false;                 // the chip compared with the file, nothing written
    bool blankCheck = false;                 // the chip checked blank, nothing written
    bool keepEeprom = false;                 // a run keeps the chip's EEPROM bytes
    bool force = false;                      // --read replaces an existing file
    std::optional<std::string> traceFile;    // each port access and wait, in a file
    bool realTime = false;                   // real waits instead of virtual time
    std::optional<ChipPart> chip;            // --chip: a simulated board's chip, not the part
    bool returnLine = true;                  // a simulated board's, unless --no-return-line
    std::string hexFile;
    bool help = false;     // print the usage and stop
    bool version = false;  // print the version and stop
};

// Reads a command line (without the program name) against the options the program takes
// (parseCommandLine); raises UserError on a bad one, in French.
ToolOptions readToolOptions(const std::vector<std::string>& arguments,
                            const std::vector<OptionSpec>& taken);

}  // namespace varnok
