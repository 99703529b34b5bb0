/*
 * Checks how findReturnLine judges a series of status readings and how describe words the result,
 * with no port or board involved. A set of high pins becomes a status byte, each byte is paired
 * with the PGD level of that moment, and a table of such series is run through both functions. The
 * first test fixes the byte encoding on which the table's readings depend.
 */
#include <gtest/gtest.h>

#include <set>

#include "device/ReturnLine.h"

namespace varnok {
namespace {

using Verdict = ReturnLineFinding::Verdict;

// The status register with these connector pins high and the others low, as the port reads it.
std::uint8_t statusWithHigh(const std::set<int>& highPins) {
    std::uint8_t status = 0;
    for (const StatusInput& input : kStatusInputs) {
        // The inequality acts as an exclusive or: a plain input sets its bit when high, an
        // inverted one when low. With only pin 10 high, ACK gives 0x40 and the low BUSY gives
        // 0x80, so 0xC0.
        if (highPins.contains(input.connectorPin) != input.invertedByPort) {
            status |= input.mask;
        }
    }
    return status;
}

// Unwired inputs float high; `wired` follows PGD at each reading where `follows` says so.
std::vector<PgdReading> readings(std::string_view pgd, std::set<int> wired,
                                 std::string_view follows = "") {
    std::vector<PgdReading> result;
    for (std::size_t i = 0; i < pgd.size(); ++i) {
        const bool high = pgd[i] == '1';
        // An empty `follows` means that the input follows throughout; otherwise it needs one
        // character for each in `pgd`, as both share the index.
        const bool followsNow = follows.empty() || follows[i] == '+';
        std::set<int> highPins;
        for (const StatusInput& input : kStatusInputs) {
            // A wired pin is high when PGD is high and followed, or low and not followed. So a '-'
            // gives the opposite of PGD, and "-----" makes the input its exact inverse.
            if (!wired.contains(input.connectorPin) || high == followsNow) {
                highPins.insert(input.connectorPin);
            }
        }
        result.push_back({high, statusWithHigh(highPins)});
    }
    return result;
}

TEST(StatusInputs, PinLevelsAsThePortReadsThem) {
    EXPECT_EQ(statusWithHigh({10, 11, 12, 13, 15}), 0x78) << "an unwired port";
    EXPECT_EQ(statusWithHigh({}), 0x80) << "BUSY reads inverted";
    EXPECT_EQ(statusWithHigh({10}), 0xC0);
}

// `pins` is compared in order with the inputs the finding names, which an Unstable or Several
// verdict has too.
struct Case {
    const char* what;
    std::vector<PgdReading> readings;
    Verdict verdict;
    std::vector<int> pins;
    std::string text;
};

TEST(ReturnLine, FoundFromTheInputThatFollowsPgdOnEveryReading) {
    // A verdict needs PGD seen at both levels: "10" is enough, while "000" and "1" stay Undecided.
    // In "01010" with "+++-+", pin 10 reads 0, 1, 0, 0, 0: the one missed change makes it
    // Unstable, not None.
    const std::vector<Case> cases{
        {"the usual wire, pin 10",
         readings("01010", {10}),
         Verdict::Found,
         {10},
         "Ligne de retour : broche 10 (ACK) suit PGD"},
        {"BUSY, inverted by the port",
         readings("10101", {11}),
         Verdict::Found,
         {11},
         "Ligne de retour : broche 11 (BUSY) suit PGD"},
        {"pin 15, two readings suffice",
         readings("10", {15}),
         Verdict::Found,
         {15},
         "Ligne de retour : broche 15 (ERROR) suit PGD"},
        {"no wire: every input high",
         readings("01010", {}),
         Verdict::None,
         {},
         "Aucune ligne de retour : aucune entrée ne suit PGD"},
        {"an input held low",
         readings("01010", {12}, "-----"),
         Verdict::None,
         {},
         "Aucune ligne de retour : aucune entrée ne suit PGD"},
        {"one change missed",
         readings("01010", {10}, "+++-+"),
         Verdict::Unstable,
         {10},
         "Ligne de retour instable : broche 10 ne suit pas PGD à chaque fois"},
        {"the first reading wrong",
         readings("01010", {11}, "-++++"),
         Verdict::Unstable,
         {11},
         "Ligne de retour instable : broche 11 ne suit pas PGD à chaque fois"},
        {"two unstable",
         readings("0101", {10, 13}, "++-+"),
         Verdict::Unstable,
         {10, 13},
         "Ligne de retour instable : broches 10 et 13 ne suivent pas PGD à chaque fois"},
        {"two wires",
         readings("0101", {10, 11}),
         Verdict::Several,
         {10, 11},
         "Plusieurs lignes de retour : broches 10 et 11 suivent PGD"},
        {"three wires",
         readings("0110", {10, 12, 15}),
         Verdict::Several,
         {10, 12, 15},
         "Plusieurs lignes de retour : broches 10, 12 et 15 suivent PGD"},
        {"PGD only low", readings("000", {10}), Verdict::Undecided, {}, ""},
        {"PGD read once", readings("1", {10}), Verdict::Undecided, {}, ""},
        {"nothing read", {}, Verdict::Undecided, {}, ""},
    };
    for (const Case& c : cases) {
        const ReturnLineFinding finding = findReturnLine(c.readings);
        EXPECT_EQ(finding.verdict, c.verdict) << c.what;
        std::vector<int> pins;
        for (const StatusInput* input : finding.inputs) {
            pins.push_back(input->connectorPin);
        }
        EXPECT_EQ(pins, c.pins) << c.what;
        EXPECT_EQ(describe(finding), c.text) << c.what;
        // Only Found yields a line to read from; Unstable and Several name inputs, but line() must
        // stay null for them.
        EXPECT_EQ(finding.line() != nullptr, c.verdict == Verdict::Found) << c.what;
    }
}

}  // namespace
}  // namespace varnok
