#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PortBackend.h"

namespace varnok {

// A parallel port as the user chooses it: the name the menu and the texts give it ("LPT1",
// "parport1") and its registers.
struct PortChoice {
    std::string name;
    PortPair pair;

    std::uint16_t base() const { return pair.data; }
    // "LPT1 (0x0378)", "parport1 (0xD010)".
    std::string description() const;

    friend bool operator==(const PortChoice&, const PortChoice&) = default;
};

// The port at `base` named as the user knows it: LPT1 and LPT2 at their addresses, else the
// kernel's name for it, else its address alone.
PortChoice portAt(std::uint16_t base, const std::vector<ListedPort>& listed = {});

inline const PortChoice kLpt1Port{"LPT1", kLpt1};
inline const PortChoice kLpt2Port{"LPT2", kLpt2};

// What "&Configuration" offers: LPT1, LPT2, then every port the kernel lists at another base, in
// the kernel's order.
std::vector<PortChoice> portChoices(const std::vector<ListedPort>& listed);

// Whether a port can serve at `base`: the kernel lists one there, or lists none at all and the
// base is LPT1's or LPT2's (the nodes' usual numbering).
bool portFound(std::uint16_t base, const std::vector<ListedPort>& listed);

// "parport0 (0xD010), parport1 (0xE800)": the listed ports as refusals name them.
std::string describeListed(const std::vector<ListedPort>& listed);

// Where the user chooses another port, for refusals that point to it.
enum class PortSelector {
    Menu,    // the window's "&Configuration"
    Option,  // the terminal tools' --port
};

// "Reliez la carte à l'un de ces ports et choisissez-le dans le menu Configuration", or
// "Choisissez-le avec --port 0xD010": how to choose one of the listed ports (at least one).
std::string chooseAmong(const std::vector<ListedPort>& listed, PortSelector selector);

}  // namespace varnok
