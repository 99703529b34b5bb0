#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/CommandLine.h"
#include "platform/PortChoice.h"

namespace varnok {

// The port a terminal tool's --port names, as typed: a base address ("lpt1", "lpt2", "0xD010",
// "53264")
// or a ppdev node ("/dev/parport0"), which only the kernel's list turns into a port.
struct PortRequest {
    std::optional<std::uint16_t> base;
    std::string node;  // "parport0"

    friend bool operator==(const PortRequest&, const PortRequest&) = default;
};

// Reads a --port value in any case; raises UserError, in French, for one that is none of the
// forms. "--lpt2" stands for "--port lpt2".
PortRequest parsePortOption(const std::string& text);

// The port a command line asks for with --port or its synonym --lpt2 (not both); LPT1 without
// either.
PortRequest portOption(const CommandLine& read);

// The port the request names on a machine whose kernel lists `listed`. A node the kernel does not
// list is refused (PortMissing), naming the ports it does list and how to choose one; where it
// lists none, parport0 and parport1 are LPT1 and LPT2, the nodes' usual numbering.
PortChoice resolvePort(const PortRequest& request, const std::vector<ListedPort>& listed);

// The level hold a --slow-clock value asks for, in microseconds; raises UserError for anything
// but a whole number from 0 to kLongestLevelHold.
std::chrono::microseconds parseSlowClockOption(const std::string& text);
inline constexpr std::chrono::microseconds kLongestLevelHold{10000};

// "lpt1, lpt2, /dev/parportN ou une adresse comme 0xD010 ou 53264".
std::string portForms();

}  // namespace varnok
