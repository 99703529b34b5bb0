#include "platform/PortChoice.h"

#include <algorithm>

namespace varnok {
namespace {

const ListedPort* listedAt(std::uint16_t base, const std::vector<ListedPort>& listed) {
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [base](const ListedPort& port) { return port.base == base; });
    return found == listed.end() ? nullptr : &*found;
}

PortPair pairAt(std::uint16_t base) {
    return {base, static_cast<std::uint16_t>(base + 2)};
}

}  // namespace

std::string PortChoice::description() const {
    return name.empty() ? hexAddress(base()) : name + " (" + hexAddress(base()) + ")";
}

PortChoice portAt(std::uint16_t base, const std::vector<ListedPort>& listed) {
    for (const PortChoice& lpt : {kLpt1Port, kLpt2Port}) {
        if (lpt.base() == base) {
            return lpt;
        }
    }
    const ListedPort* port = listedAt(base, listed);
    return {port != nullptr ? port->name : std::string(), pairAt(base)};
}

std::vector<PortChoice> portChoices(const std::vector<ListedPort>& listed) {
    std::vector<PortChoice> choices{kLpt1Port, kLpt2Port};
    for (const ListedPort& port : listed) {
        if (port.base != kLpt1.data && port.base != kLpt2.data) {
            choices.push_back({port.name, pairAt(port.base)});
        }
    }
    return choices;
}

bool portFound(std::uint16_t base, const std::vector<ListedPort>& listed) {
    if (listed.empty()) {
        return base == kLpt1.data || base == kLpt2.data;
    }
    return listedAt(base, listed) != nullptr;
}

std::string describeListed(const std::vector<ListedPort>& listed) {
    std::string text;
    for (const ListedPort& port : listed) {
        text += (text.empty() ? "" : ", ") + port.name + " (" + hexAddress(port.base) + ")";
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
