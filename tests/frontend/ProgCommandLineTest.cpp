#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/CommandLine.h"
#include "support/UserErrorOf.h"
#include "varnok-prog/ChipProgramming.h"

namespace varnok {
namespace {

using testing::userErrorOf;

// "part=877A lpt2 fast yes listing help version file=f.hex", naming only what is set.
std::string describe(const ProgOptions& options) {
    std::string text;
    text += options.part ? "part=" + std::string(chipPartNumber(*options.part)) + " " : "";
    text += options.lpt2 ? "lpt2 " : "";
    text += options.fast ? "fast " : "";
    text += options.yes ? "yes " : "";
    text += options.listing ? "listing " : "";
    text += options.help ? "help " : "";
    text += options.version ? "version " : "";
    return text + "file=" + options.hexFile;
}

struct ProgCommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string outcome;  // the options read, or the error raised

    friend void PrintTo(const ProgCommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class ProgCommandLine : public ::testing::TestWithParam<ProgCommandLineCase> {};

TEST_P(ProgCommandLine, IsReadOrRefused) {
    std::string outcome = userErrorOf([] { parseProgArguments(GetParam().arguments); });
    if (outcome.empty()) {
        outcome = describe(parseProgArguments(GetParam().arguments));
    }
    EXPECT_EQ(outcome, GetParam().outcome);
}

const std::string kPartRequired =
    "l'option --part est obligatoire : 873, 874, 876, 877, 873A, 874A, 876A ou 877A ; "
    "l'algorithme dépend du composant, et un mauvais choix donne une puce fausse sans aucune "
    "erreur";

INSTANTIATE_TEST_SUITE_P(
    VarnokProg, ProgCommandLine,
    ::testing::Values(
        ProgCommandLineCase{"PartAndFile", {"--part", "877", "p.hex"}, "part=877 file=p.hex"},
        ProgCommandLineCase{"EveryOption",
                            {"--lpt2", "--fast", "--yes", "--part=876A", "--", "-p.hex"},
                            "part=876A lpt2 fast yes file=-p.hex"},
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
