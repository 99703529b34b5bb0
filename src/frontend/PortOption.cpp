/*
 * Turns the text of the port and slow-clock options into checked values. A port takes two steps:
 * portOption and parsePortOption work on the text alone and give a base address or a node name,
 * then resolvePort matches that request with the kernel's list its caller passes in. Text that
 * fits no form raises UserError, while a node that leads to no port raises PortMissing.
 */
#include "frontend/PortOption.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/UserError.h"

namespace varnok {
namespace {

constexpr std::string_view kNodeFolder = "/dev/";

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// std::from_chars stops quietly at the first character that is no digit, reading "888x" as 888, so
// callers use this to vouch for the whole text. Empty text is refused.
bool allDigits(std::string_view text, bool hex) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [hex](unsigned char c) {
        return hex ? std::isxdigit(c) != 0 : std::isdigit(c) != 0;
    });
}

// "0xd010", or "53264" as the kernel's base-addr gives it: a base a port can have.
std::optional<std::uint16_t> baseAddress(std::string_view text) {
    // Only the lower-case prefix is looked for, since the caller passes lowered text. It is cut
    // off because from_chars accepts none: "0xd010" is read as "d010" in base 16, giving 53264.
    const bool hex = text.starts_with("0x");
    const std::string_view digits = hex ? text.substr(2) : text;
    unsigned long base = 0;
    if (!allDigits(digits, hex) ||
        std::from_chars(digits.data(), digits.data() + digits.size(), base, hex ? 16 : 10).ec !=
            std::errc() ||
        !validPortBase(base)) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(base);
}

}  // namespace

std::string portForms() {
    return "lpt1, lpt2, /dev/parportN ou une adresse comme 0xD010 ou 53264";
}

PortRequest parsePortOption(const std::string& text) {
    const std::string given = lowered(text);
    if (given == "lpt1") {
        return {kLpt1.data, {}};
    }
    if (given == "lpt2") {
        return {kLpt2.data, {}};
    }
    // Matched on the text as typed, not the lowered copy. The 7 is the length of "parport"; the
    // earlier tests ensure the text is long enough for that substr, which would otherwise throw.
    // "/dev/parport0" gives node "parport0", and "/dev/parport" is refused for want of a digit.
    if (text.starts_with(kNodeFolder) && text.substr(kNodeFolder.size()).starts_with("parport") &&
        allDigits(std::string_view(text).substr(kNodeFolder.size() + 7), false)) {
        return {std::nullopt, text.substr(kNodeFolder.size())};
    }
    if (const std::optional<std::uint16_t> base = baseAddress(given)) {
        return {base, {}};
    }
    throw UserError("port inconnu : " + text + " (" + portForms() + ")");
}

PortRequest portOption(const CommandLine& read) {
    const std::optional<std::string> port = read.value("--port");
    // Refused even when both name the same port, as in "--lpt2 --port lpt2".
    if (port && read.has("--lpt2")) {
        throw UserError("--lpt2 et --port choisissent tous deux le port : donnez-en un seul");
    }
    if (port) {
        return parsePortOption(*port);
    }
    return {read.has("--lpt2") ? kLpt2.data : kLpt1.data, {}};
}

PortChoice resolvePort(const PortRequest& request, const std::vector<ListedPort>& listed) {
    // A base address is accepted without having to appear in the list; only a node depends on it.
    if (request.base) {
        return portAt(*request.base, listed);
    }
    for (const ListedPort& port : listed) {
        if (port.name == request.node) {
            return portAt(port.base, listed);
        }
    }
    // The usual numbering is assumed only when the list is empty. If the kernel lists other ports,
    // a missing parport0 is refused below.
    if (listed.empty() && (request.node == "parport0" || request.node == "parport1")) {
        return request.node == "parport0" ? kLpt1Port : kLpt2Port;
    }
    const std::string refused = "Port /dev/" + request.node + " inaccessible : ";
    if (listed.empty()) {
        throw PortMissing(refused +
                          "le noyau ne signale aucun port parallèle. Chargez les modules du port "
                          "parallèle (modprobe parport_pc ppdev)");
    }
    throw PortMissing(refused + "le noyau ne signale pas " + request.node + " (il signale : " +
                      describeListed(listed) + "). " + chooseAmong(listed, PortSelector::Option));
}

std::chrono::microseconds parseSlowClockOption(const std::string& text) {
    unsigned long hold = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hold);
    // A number too large for unsigned long sets error, and the tests stop there before hold is
    // compared. "10000" is accepted, "10001" and empty text are not.
    if (!allDigits(text, false) || error != std::errc() || end != text.data() + text.size() ||
        hold > static_cast<unsigned long>(kLongestLevelHold.count())) {
        throw UserError("--slow-clock attend un nombre de microsecondes de 0 à " +
                        std::to_string(kLongestLevelHold.count()) + " : " + text);
    }
    return std::chrono::microseconds(hold);
}

}  // namespace varnok
