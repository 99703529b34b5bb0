// --port as a terminal user types it, and the port it names on a machine whose kernel lists some.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/PortOption.h"
#include "support/UserErrorOf.h"

namespace varnok {
namespace {

using testing::userErrorOf;

// A PCIe card alone, as most machines with a parallel port have it today.
const std::vector<ListedPort> kCardOnly{{"parport0", 0xD010, 0xD000, false}};
// The motherboard's port and a card.
const std::vector<ListedPort> kBoardAndCard{{"parport0", 0x0378, 0x0778, true},
                                            {"parport1", 0xD010, 0xD000, false}};

// The listed ports stand in for those the kernel reports, so an outcome depends on the row and not
// on the machine that runs the tests. They can change what the same text leads to: /dev/parport1
// gives LPT2 (0x0278) with an empty list, but is refused when parport0 at 0xD010 is the only port
// listed.
struct PortCase {
    const char* name;
    std::string typed;
    std::vector<ListedPort> listed;
    std::string outcome;  // the port's description, or the refusal

    // Keeps the output of a failure to the name of the case, where GoogleTest would otherwise dump
    // the bytes of the struct.
    friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }
};

// The plain TEST at the end uses this name too without a clash: GoogleTest registers the table's
// cases under Forms/PortOption and the other test under PortOption.
class PortOption : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortOption, NamesAPortOrIsRefused) {
    const PortCase& c = GetParam();
    std::string outcome;
    // Parsing and resolving share one call, so a refusal by either step lands in the same string.
    // The description is kept through the capture, which spares a second run; when an error is
    // raised the assignment does not happen and outcome stays empty.
    const std::string refusal = userErrorOf(
        [&] { outcome = resolvePort(parsePortOption(c.typed), c.listed).description(); });
    // An empty refusal means that a port was found, and its description is then what counts.
    EXPECT_EQ(refusal.empty() ? outcome : refusal, c.outcome);
}

// Ends the refusal of a text that has none of the accepted forms. The rows that use it sit close
// to the limits: 0xFFFC is taken but 0xFFFD is not, 888 is taken but 889 is not. A well-formed
// node that the kernel does not list gets another message, without this ending.
const std::string kForms = " (lpt1, lpt2, /dev/parportN ou une adresse comme 0xD010 ou 53264)";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Forms, PortOption, ::testing::Values(
    PortCase{"Lpt1", "lpt1", {}, "LPT1 (0x0378)"},
    PortCase{"Lpt2InCapitals", "LPT2", kCardOnly, "LPT2 (0x0278)"},
    PortCase{"ACardsAddress", "0xD010", kCardOnly, "parport0 (0xD010)"},
    PortCase{"AnAddressInAnyCase", "0Xd010", kBoardAndCard, "parport1 (0xD010)"},
    PortCase{"LptOneByItsAddress", "0x378", kBoardAndCard, "LPT1 (0x0378)"},
    PortCase{"AnAddressTheKernelDoesNotList", "0xE800", kCardOnly, "0xE800"},
    PortCase{"ACardsNode", "/dev/parport0", kCardOnly, "parport0 (0xD010)"},
    PortCase{"TheBoardsNode", "/dev/parport0", kBoardAndCard, "LPT1 (0x0378)"},
    PortCase{"NodesWithoutAList", "/dev/parport1", {}, "LPT2 (0x0278)"},
    PortCase{"ANodeTheKernelDoesNotList", "/dev/parport3", kCardOnly,
             "Port /dev/parport3 inaccessible : le noyau ne signale pas parport3 (il signale : "
             "parport0 (0xD010)). Choisissez-le avec --port 0xD010"},
    PortCase{"ANodeOnAMachineWithoutPorts", "/dev/parport2", {},
             "Port /dev/parport2 inaccessible : le noyau ne signale aucun port parallèle. Chargez "
             "les modules du port parallèle (modprobe parport_pc ppdev)"},
    // The decimal the kernel's base-addr gives.
    PortCase{"ACardsAddressInDecimal", "53264", kCardOnly, "parport0 (0xD010)"},
    PortCase{"LptOneInDecimal", "888", {}, "LPT1 (0x0378)"},
    PortCase{"TheHighestBase", "0xFFFC", {}, "0xFFFC"},
    PortCase{"TheHighestBaseInDecimal", "65532", {}, "0xFFFC"},
    // On a machine whose only port is a card, parport1 is no guess at LPT2.
    PortCase{"Lpt2sUsualNodeBesideACard", "/dev/parport1", kCardOnly,
             "Port /dev/parport1 inaccessible : le noyau ne signale pas parport1 (il signale : "
             "parport0 (0xD010)). Choisissez-le avec --port 0xD010"},
    PortCase{"AnAddressOffItsBoundary", "0xD011", {}, "port inconnu : 0xD011" + kForms},
    PortCase{"ADecimalOffItsBoundary", "889", {}, "port inconnu : 889" + kForms},
    PortCase{"PastTheHighestBase", "0xFFFD", {}, "port inconnu : 0xFFFD" + kForms},
    PortCase{"ADecimalPastTheIoSpace", "65536", {}, "port inconnu : 65536" + kForms},
    PortCase{"ANodeWithALetter", "/dev/parportA", {}, "port inconnu : /dev/parportA" + kForms},
    PortCase{"ANegativeNumber", "-888", {}, "port inconnu : -888" + kForms},
    PortCase{"AnAddressPastTheIoSpace", "0x10000", {}, "port inconnu : 0x10000" + kForms},
    PortCase{"PastAnyNumber", "0x100000000000000000", {}, "port inconnu : 0x100000000000000000" + kForms},
    PortCase{"AddressZero", "0x0", {}, "port inconnu : 0x0" + kForms},
    PortCase{"NotHex", "0xD01G", {}, "port inconnu : 0xD01G" + kForms},
    PortCase{"AnotherDevice", "/dev/ttyS0", {}, "port inconnu : /dev/ttyS0" + kForms},
    PortCase{"ANodeWithoutNumber", "/dev/parport", {}, "port inconnu : /dev/parport" + kForms},
    PortCase{"AUsbPrinter", "/dev/usb/lp0", {}, "port inconnu : /dev/usb/lp0" + kForms}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(PortOption, ARefusalWithSeveralPortsNamesEachAddress) {
    // parport5 has a valid form but is not among the two listed ports, so it is resolving that
    // refuses it.
    const std::string refusal =
        userErrorOf([] { resolvePort(parsePortOption("/dev/parport5"), kBoardAndCard); });
    // Only this part of the message is checked. With several ports the wording is plural and gives
    // the addresses in the order of the list; if nothing was refused, the string is empty and the
    // search fails as well.
    EXPECT_NE(refusal.find("Choisissez-en un avec --port 0x0378, --port 0xD010"), std::string::npos)
        << refusal;
}

}  // namespace
}  // namespace varnok
