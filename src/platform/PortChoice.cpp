/*
 * Resolves a base address into the port the user sees and the node that opens it, using one
 * reading of the kernel's list. portAt does the joining, and the menu entries, the first choice,
 * the kept choice and the refusal texts go through it, so a port is named alike in each. An empty
 * node marks a base where no port can serve, which is what portFound tests.
 */
#include "platform/PortChoice.h"

#include <algorithm>

namespace varnok {
namespace {

constexpr unsigned long kHighestBase = 0xFFFC;  // its control register at 0xFFFE

// The pointer goes into `listed`, so it is valid only while that vector lives unchanged; the first
// entry wins if two share a base.
const ListedPort* listedAt(std::uint16_t base, const std::vector<ListedPort>& listed) {
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [base](const ListedPort& port) { return port.base == base; });
    return found == listed.end() ? nullptr : &*found;
}

PortPair pairAt(std::uint16_t base) {
    return {base, static_cast<std::uint16_t>(base + 2)};
}

// "LPT1" and "LPT2" at their bases, whatever the kernel calls them.
std::string lptName(std::uint16_t base) {
    if (base == kLpt1.data) {
        return kLpt1Port.name;
    }
    return base == kLpt2.data ? kLpt2Port.name : std::string();
}

// The node of a port at an LPT base where the kernel lists no port at all.
std::string usualNode(std::uint16_t base) {
    if (base == kLpt1.data) {
        return "parport0";
    }
    return base == kLpt2.data ? "parport1" : std::string();
}

}  // namespace

std::string PortChoice::description() const {
    return name.empty() ? hexAddress(base()) : name + " (" + hexAddress(base()) + ")";
}

bool validPortBase(unsigned long base) {
    // 0xFFFC passes, with its control register at 0xFFFE; 0x037A fails, as it is not a multiple of
    // 4.
    return base != 0 && base <= kHighestBase && base % 4 == 0;
}

PortChoice portAt(std::uint16_t base, const std::vector<ListedPort>& listed) {
    const ListedPort* port = listedAt(base, listed);
    const std::string kernelName = port != nullptr ? port->name : std::string();
    const std::string name = lptName(base);
    // Name and node are settled apart: a port listed as parport1 at 0x0378 is shown as LPT1 but
    // opened through parport1. Once the list holds anything, a base it lacks gets no node, even an
    // LPT one.
    return {name.empty() ? kernelName : name, pairAt(base),
            listed.empty() ? usualNode(base) : kernelName};
}

PortChoice namedBy(const PortChoice& kept, const std::vector<ListedPort>& listed) {
    PortChoice now = portAt(kept.base(), listed);
    // Only the name falls back to the kept one. The node stays as the current list gives it, so a
    // stale node is never opened.
    if (now.name.empty()) {
        now.name = kept.name;
    }
    return now;
}

PortChoice firstChoice(const std::vector<ListedPort>& listed) {
    // With several ports listed nothing singles one out, so LPT1 is taken even if the list lacks
    // it.
    return listed.size() == 1 ? portAt(listed.front().base, listed) : portAt(kLpt1.data, listed);
}

std::string describePort(std::uint16_t base) {
    return portAt(base).description();
}

std::vector<PortChoice> portChoices(const std::vector<ListedPort>& listed) {
    std::vector<PortChoice> choices{portAt(kLpt1.data, listed), portAt(kLpt2.data, listed)};
    for (const ListedPort& port : listed) {
        // The LPT bases already head the menu, listed or not; adding them here would show them
        // twice.
        if (port.base != kLpt1.data && port.base != kLpt2.data) {
            choices.push_back(portAt(port.base, listed));
        }
    }
    return choices;
}

bool portFound(std::uint16_t base, const std::vector<ListedPort>& listed) {
    return !portAt(base, listed).node.empty();
}

std::string describeListed(const std::vector<ListedPort>& listed) {
    std::string text;
    for (const ListedPort& port : listed) {
        text += (text.empty() ? "" : ", ") + portAt(port.base, listed).description();
    }
    return text;
}

std::string chooseAmong(const std::vector<ListedPort>& listed, PortSelector selector) {
    if (selector == PortSelector::Menu) {
        return "Reliez la carte à l'un de ces ports et choisissez-le dans le menu Configuration";
    }
    if (listed.size() == 1) {
        return "Choisissez-le avec --port " + hexAddress(listed.front().base);
    }
    std::string options;
    for (const ListedPort& port : listed) {
        options += (options.empty() ? "--port " : ", --port ") + hexAddress(port.base);
    }
    return "Choisissez-en un avec " + options;
}

}  // namespace varnok
