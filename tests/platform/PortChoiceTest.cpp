// A port is its base: how the kernel's list names it, reaches it, and which bases can be a port's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PortChoice.h"

namespace varnok {
namespace {

const std::vector<ListedPort> kCardOnly{{"parport0", 0xD010, 0xD000, false}};
// The kernel numbers the ports as it finds them: LPT1 need not be parport0.
const std::vector<ListedPort> kLpt1Second{{"parport0", 0x03BC, 0x07BC, false},
                                          {"parport1", 0x0378, 0x0778, true}};

struct NamingCase {
    const char* name;
    std::uint16_t base;
    std::vector<ListedPort> listed;
    std::string description;
    std::string node;

    friend void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.name; }
};

class PortNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(PortNaming, NamesTheBaseAndFindsItsNode) {
    const NamingCase& c = GetParam();
    const PortChoice port = portAt(c.base, c.listed);
    EXPECT_EQ(port.description(), c.description);
    EXPECT_EQ(port.node, c.node);
    EXPECT_EQ(portFound(c.base, c.listed), !c.node.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bases, PortNaming, ::testing::Values(
    NamingCase{"Lpt1WithoutAList", 0x0378, {}, "LPT1 (0x0378)", "parport0"},
    NamingCase{"Lpt2WithoutAList", 0x0278, {}, "LPT2 (0x0278)", "parport1"},
    NamingCase{"ACardWithoutAList", 0xD010, {}, "0xD010", ""},
    NamingCase{"Lpt1ListedSecond", 0x0378, kLpt1Second, "LPT1 (0x0378)", "parport1"},
    NamingCase{"AnotherListedPort", 0x03BC, kLpt1Second, "parport0 (0x03BC)", "parport0"},
    // parport1, the usual guess, is LPT1 here and must not stand in.
    NamingCase{"Lpt2NotListed", 0x0278, kLpt1Second, "LPT2 (0x0278)", ""},
    NamingCase{"Lpt1BesideACardOnly", 0x0378, kCardOnly, "LPT1 (0x0378)", ""},
    NamingCase{"TheCard", 0xD010, kCardOnly, "parport0 (0xD010)", "parport0"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(PortChoice, IsItsBaseWhateverItIsCalled) {
    const PortChoice saved{"parport1", {0xD010, 0xD012}, {}};
    EXPECT_EQ(saved, portAt(0xD010, kCardOnly));
    EXPECT_NE(saved, portAt(0xE800));

    // The kernel's current name and node for the base; its saved name where it lists it no more.
    const PortChoice renamed = namedBy(saved, kCardOnly);
    EXPECT_EQ(renamed.description(), "parport0 (0xD010)");
    EXPECT_EQ(renamed.node, "parport0");
    const PortChoice missing = namedBy(saved, kLpt1Second);
    EXPECT_EQ(missing.description(), "parport1 (0xD010)");
    EXPECT_EQ(missing.node, "");
}

TEST(PortChoice, WithNoneKeptTheKernelsOnlyPortIsChosenElseLpt1) {
    EXPECT_EQ(firstChoice({}).description(), "LPT1 (0x0378)");
    EXPECT_EQ(firstChoice(kCardOnly).description(), "parport0 (0xD010)");
    EXPECT_EQ(firstChoice({{"parport0", 0x0278, 0x0678, false}}).description(), "LPT2 (0x0278)");
    EXPECT_EQ(firstChoice(kLpt1Second).description(), "LPT1 (0x0378)");
}

TEST(PortChoice, ABaseIsAlignedOnFourWithItsControlRegisterInTheIoSpace) {
    for (const unsigned long base : {0x0004ul, 0x0378ul, 0xD010ul, 0xFFFCul}) {
        EXPECT_TRUE(validPortBase(base)) << base;
    }
    for (const unsigned long base : {0x0000ul, 0x0379ul, 0x037Aul, 0xFFFDul, 0x10000ul}) {
        EXPECT_FALSE(validPortBase(base)) << base;
    }
}

TEST(PortChoice, TheListIsNamedAsEveryTextNamesItsPorts) {
    EXPECT_EQ(describeListed(kLpt1Second), "parport0 (0x03BC), LPT1 (0x0378)");
    EXPECT_EQ(describeListed(kCardOnly), portAt(0xD010, kCardOnly).description());
}

}  // namespace
}  // namespace varnok
