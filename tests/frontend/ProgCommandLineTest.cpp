/*
 * Feeds argument lists to parseProgArguments and compares what comes of each, options or error
 * message, with the text its case expects. describe() writes the options as that text, leaving out
 * what was not set, and userErrorOf() supplies the message when the parser refuses. One test body
 * serves all the rows of the table at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/CommandLine.h"
#include "support/UserErrorOf.h"
#include "varnok-prog/ChipProgramming.h"

namespace varnok {
namespace {

using testing::userErrorOf;

// "part=877A port=0x0278 slow-clock=100 fast yes listing help version file=f.hex", naming only
// what is set.
std::string describe(const ProgOptions& options) {
    // Expected strings follow the order of these lines, whatever the order typed. Here listing
    // comes after yes, so a string with the two reversed would not match.
    std::string text;
    text += options.part ? "part=" + std::string(chipPartNumber(*options.part)) + " " : "";
    // Nothing is written for the port that stands by default, so --part 877 p.hex gives just
    // "part=877 file=p.hex". With --lpt2 the address differs and port=0x0278 appears.
    if (options.port != PortRequest{kLpt1.data, {}}) {
        text += "port=" + (options.port.base ? hexAddress(*options.port.base) : options.port.node) +
                " ";
    }
    // Zero counts as not set: --slow-clock 0 leaves no trace in the text, while --slow-clock=100
    // gives slow-clock=100.
    if (options.levelHold.count() > 0) {
        text += "slow-clock=" + std::to_string(options.levelHold.count()) + " ";
    }
    text += options.fast ? "fast " : "";
    text += options.yes ? "yes " : "";
    text += options.listing ? "listing " : "";
    text += options.help ? "help " : "";
    text += options.version ? "version " : "";
    return text + "file=" + options.hexFile;
}

// Each name must be unique and fit for a GoogleTest name, as it ends the name of the test made
// from the row.
struct ProgCommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string outcome;  // the options read, or the error raised

    friend void PrintTo(const ProgCommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class ProgCommandLine : public ::testing::TestWithParam<ProgCommandLineCase> {};

TEST_P(ProgCommandLine, IsReadOrRefused) {
    // The lambda needs no capture because GetParam() is a static member. It only looks for an
    // error; the options it reads are lost.
    std::string outcome = userErrorOf([] { parseProgArguments(GetParam().arguments); });
    if (outcome.empty()) {
        // The same arguments are parsed a second time for their options, now that they are known
        // to be accepted.
        outcome = describe(parseProgArguments(GetParam().arguments));
    }
    EXPECT_EQ(outcome, GetParam().outcome);
}

// Expected when neither a part nor an option that does without one is given, as in --fast p.hex.
// The listing, help and version rows have no part and are still read.
const std::string kPartRequired =
    "l'option --part est obligatoire : 873, 874, 876, 877, 873A, 874A, 876A ou 877A ; "
    "l'algorithme dépend du composant, et un mauvais choix donne une puce fausse sans aucune "
    "erreur";

// The rows take each option in its accepted forms, then the refusals. In EveryOption the double
// dash lets -p.hex through as a file name, although it starts like an option. YesWithValue shows
// that a flag takes no joined value: --yes=1 is refused whole, not read as --yes.
INSTANTIATE_TEST_SUITE_P(
    VarnokProg, ProgCommandLine,
    ::testing::Values(
        ProgCommandLineCase{"PartAndFile", {"--part", "877", "p.hex"}, "part=877 file=p.hex"},
        ProgCommandLineCase{"EveryOption",
                            {"--lpt2", "--fast", "--yes", "--part=876A", "--", "-p.hex"},
                            "part=876A port=0x0278 fast yes file=-p.hex"},
        ProgCommandLineCase{"ACardByItsAddress",
                            {"--part", "877", "--port", "0xd010", "--slow-clock=100", "p.hex"},
                            "part=877 port=0xD010 slow-clock=100 file=p.hex"},
        ProgCommandLineCase{"ACardByItsNode",
                            {"--part", "877", "--port=/dev/parport2", "p.hex"},
                            "part=877 port=parport2 file=p.hex"},
        ProgCommandLineCase{"TheSlowClockAtZeroIsTodaysTiming",
                            {"--part", "877", "--slow-clock", "0", "p.hex"},
                            "part=877 file=p.hex"},
        ProgCommandLineCase{"APortThatIsNoneOfTheForms",
                            {"--part", "877", "--port", "LPT3", "p.hex"},
                            "port inconnu : LPT3 (lpt1, lpt2, /dev/parportN ou une adresse comme "
                            "0xD010)"},
        ProgCommandLineCase{"BothWaysOfChoosingThePort",
                            {"--part", "877", "--lpt2", "--port", "lpt1", "p.hex"},
                            "--lpt2 et --port choisissent tous deux le port : donnez-en un seul"},
        ProgCommandLineCase{"ASlowClockThatIsNotANumber",
                            {"--part", "877", "--slow-clock", "100us", "p.hex"},
                            "--slow-clock attend un nombre de microsecondes de 0 à 10000 : 100us"},
        ProgCommandLineCase{"PartMissing", {"--fast", "p.hex"}, kPartRequired},
        ProgCommandLineCase{"ListingWithoutPart", {"--listing", "p.hex"}, "listing file=p.hex"},
        ProgCommandLineCase{"HelpWithoutPart", {"-h"}, "help file="},
        ProgCommandLineCase{"VersionWithoutPart", {"--version"}, "version file="},
        ProgCommandLineCase{
            "UnknownPart",
            {"--part", "16F84", "p.hex"},
            "composant inconnu : 16F84 (873, 874, 876, 877, 873A, 874A, 876A ou 877A)"},
        ProgCommandLineCase{
            "PartWithoutValue", {"p.hex", "--part"}, "l'option --part attend une valeur"},
        ProgCommandLineCase{"SimulatorOption",
                            {"--part", "877", "--real-time", "p.hex"},
                            "argument inattendu : --real-time"},
        ProgCommandLineCase{
            "YesWithValue", {"--part", "877", "--yes=1", "p.hex"}, "argument inattendu : --yes=1"},
        ProgCommandLineCase{"NoFile", {"--part", "877"}, "aucun fichier HEX donné"}),
    [](const ::testing::TestParamInfo<ProgCommandLineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace varnok
