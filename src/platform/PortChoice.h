#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PortBackend.h"

namespace varnok {

// A parallel port as the user chooses it. Its base is what it is: two choices at one base are
// the same port, whatever they are called. Its name is the one texts give it ("LPT1",
// "parport1"), and its node the ppdev node that reaches it ("parport0"), both as the kernel's
// list last read gives them (portAt); no node where no port can serve at the base (portFound).
struct PortChoice {
    std::string name;
    PortPair pair;
    std::string node;

    std::uint16_t base() const { return pair.data; }
    // "LPT1 (0x0378)", "parport1 (0xD010)", "0xE800": the one way every text names a port.
    std::string description() const;

    friend bool operator==(const PortChoice& a, const PortChoice& b) {
        return a.base() == b.base();
    }
};

inline const PortChoice kLpt1Port{"LPT1", kLpt1, {}};
inline const PortChoice kLpt2Port{"LPT2", kLpt2, {}};

// Whether `base` can be a port's: on a four-byte boundary, its control register (base + 2)
// inside the I/O space, and not 0. The one rule for --port, the settings and the kernel's list.
bool validPortBase(unsigned long base);

// The port at `base` as the kernel's list names it: LPT1 and LPT2 at their addresses, else the
// kernel's name for it, else no name; its node the list's, or where the list is empty the usual
// numbering (parport0 for LPT1, parport1 for LPT2).
PortChoice portAt(std::uint16_t base, const std::vector<ListedPort>& listed = {});

// A kept choice as `listed` names its base now: the kernel's current name and node; a base the
// list lacks keeps the name it was saved under.
PortChoice namedBy(const PortChoice& kept, const std::vector<ListedPort>& listed);

// The port chosen where the user kept none: the kernel's only port, else LPT1.
PortChoice firstChoice(const std::vector<ListedPort>& listed);

// "LPT1 (0x0378)" or "0xD010": a port known by its base alone.
std::string describePort(std::uint16_t base);

// What "&Configuration" offers: LPT1, LPT2, then every port the kernel lists at another base, in
// the kernel's order.
std::vector<PortChoice> portChoices(const std::vector<ListedPort>& listed);

// Whether a port can serve at `base`: the kernel lists one there, or lists none at all and the
// base is LPT1's or LPT2's (the nodes' usual numbering).
bool portFound(std::uint16_t base, const std::vector<ListedPort>& listed);

// "LPT1 (0x0378), parport1 (0xE800)": the listed ports as every text names them.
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
