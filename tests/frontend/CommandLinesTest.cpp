/*
 * Puts lists of arguments to the parsers of both command-line programs and checks that each list
 * is read into the expected options or refused with the expected message. parse() hands a case to
 * the parser of its program, and describe() flattens the options that come back into one line of
 * text. Options and refusals can then share a single expected string, and the test body only has
 * to find out which of the two it got. The cases are the rows of the table at the end, so a new
 * one needs no code of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/ToolOptions.h"
#include "support/UserErrorOf.h"
#include "varnok-prog/ChipProgramming.h"
#include "varnok-sim/DryRun.h"

namespace varnok {
namespace {

using testing::userErrorOf;

// "part=877A port=0x0278 slow-clock=100 fast listing yes trace=t.txt real-time help version
// file=f.hex", naming only what is set.
std::string describe(const ToolOptions& options) {
    // The order of the words is set here and not by the command line, and the expected strings
    // have to follow it: p.hex --part 874 --lpt2 gives "part=874 port=0x0278 file=p.hex", though
    // the file was typed first. Each word brings its own trailing space, so no line needs to know
    // what comes after it. An option without a line here could be read wrongly and no case would
    // show it.
    std::string text;
    text += options.part ? "part=" + std::string(chipPartNumber(*options.part)) + " " : "";
    // The port is named only when it differs from the request that stands when none is typed:
    // LPT1's address and no node. An address is shown if there is one, otherwise the node. So
    // 0xd010 comes out as 0xD010, and /dev/parport2 as parport2, since the node is kept without
    // its directory.
    if (options.port != PortRequest{kLpt1.data, {}}) {
        text += "port=" + (options.port.base ? hexAddress(*options.port.base) : options.port.node) +
                " ";
    }
    // A hold of zero leaves no word, so --slow-clock 0 reads like no --slow-clock at all, which is
    // what TheSlowClockAtZeroIsTodaysTiming expects. The text cannot tell these two apart.
    if (options.levelHold.count() > 0) {
        text += "slow-clock=" + std::to_string(options.levelHold.count()) + " ";
    }
    text += options.fast ? "fast " : "";
    text += options.listing ? "listing " : "";
    text += options.yes ? "yes " : "";
    // The name is shown whole, equals signs included: --trace=t=1.txt gives trace=t=1.txt, because
    // only the first equals sign parts an option from its value.
    text += options.traceFile ? "trace=" + *options.traceFile + " " : "";
    text += options.realTime ? "real-time " : "";
    // The value of --read is held apart from hexFile: --read out.hex --force gives "read=out.hex
    // force file=", with nothing after the last equals sign.
    text += options.readFile ? "read=" + *options.readFile + " " : "";
    text += options.force ? "force " : "";
    text += options.verifyOnly ? "verify-only " : "";
    text += options.blankCheck ? "blank-check " : "";
    text += options.keepEeprom ? "keep-eeprom " : "";
    text += options.help ? "help " : "";
    text += options.version ? "version " : "";
    // file= closes the text even when no file was given, as in "help file=", so a case also proves
    // that no argument was taken for a file by mistake.
    return text + "file=" + options.hexFile;
}

// Carried by each case as data, so that the same arguments can be put to both parsers, as the two
// cases with part 16F84 do.
enum class Program { Prog, Sim };

// Both branches yield ToolOptions, so one describe() serves the two programs. What differs is what
// each parser accepts: --yes is read for Prog and refused for Sim, and --real-time is the reverse.
// An error raised by a parser passes through to the caller.
ToolOptions parse(Program program, const std::vector<std::string>& arguments) {
    return program == Program::Prog ? parseProgArguments(arguments)
                                    : parseDryRunArguments(arguments);
}

// The name becomes the end of the test's own name, so it has to be unique within the table and
// made of letters, digits and underscores, as GoogleTest demands. The arguments start after the
// program's name, which the parsers are not given.
struct CommandLineCase {
    const char* name;
    Program program;
    std::vector<std::string> arguments;
    std::string outcome;  // the options read, or the error raised

    // GoogleTest finds this function through the type of its argument when it prints a parameter.
    // Without it, a failure would show the struct as raw bytes.
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLines : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLines, AreReadOrRefused) {
    const CommandLineCase& c = GetParam();
    // The options read by this first call are dropped: userErrorOf() hands back only the message
    // of the error, or an empty string when none was raised.
    std::string outcome = userErrorOf([&c] { parse(c.program, c.arguments); });
    if (outcome.empty()) {
        // Reached only when the arguments were accepted. They are parsed again to get the options
        // themselves, which relies on a parser giving the same answer twice for the same
        // arguments.
        outcome = describe(parse(c.program, c.arguments));
    }
    // One comparison covers both ends. If a list that should be refused is read instead, the
    // failure shows the options it gave; in the opposite case it shows the error message.
    EXPECT_EQ(outcome, c.outcome);
}

// Compared word for word, so a change to the message or to the list of parts has to be made here
// too. Prog raises it for --fast p.hex and for --read out.hex, while --listing, --help and
// --version do without a part, and so does the simulator.
const std::string kPartRequired =
    "l'option --part est obligatoire : 873, 874, 876, 877, 873A, 874A, 876A ou 877A ; "
    "l'algorithme dépend du composant, et un mauvais choix donne une puce fausse sans aucune "
    "erreur";
// Shared by a case of each program, which holds both to the same wording. The text quotes the part
// as typed.
const std::string kUnknownPart =
    "composant inconnu : 16F84 (873, 874, 876, 877, 873A, 874A, 876A ou 877A)";

// Short names that keep the rows of the table narrow.
constexpr Program kProg = Program::Prog;
constexpr Program kSim = Program::Sim;

// The last argument names each test after its case instead of its index. Several rows come in
// pairs around a limit: --slow-clock takes 10000 and refuses 10001. Others fix a rule that is easy
// to break: giving an option twice is refused even when both values agree or when -p and --part
// are mixed, and a double dash turns what follows into file names without allowing more than one,
// so that --listing after a.hex is refused there.
INSTANTIATE_TEST_SUITE_P(
    BothPrograms, CommandLines,
    ::testing::Values(
        // What each program takes.
        CommandLineCase{
            "ProgPartAndFile", kProg, {"--part", "877", "p.hex"}, "part=877 file=p.hex"},
        // The short option and the chip's marking as typed.
        CommandLineCase{
            "ProgShortPartAsMarked", kProg, {"-p", "pic16f877a", "p.hex"}, "part=877A file=p.hex"},
        CommandLineCase{"SimShortPartJoined", kSim, {"-p=16F876", "p.hex"}, "part=876 file=p.hex"},
        CommandLineCase{"ShortAndLongPart",
                        kProg,
                        {"-p", "877", "--part", "877", "p.hex"},
                        "--part donné deux fois"},
        CommandLineCase{"ProgEveryOption",
                        kProg,
                        {"--lpt2", "--fast", "--yes", "--part=876A", "--", "-p.hex"},
                        "part=876A port=0x0278 fast yes file=-p.hex"},
        CommandLineCase{
            "ProgListingWithoutPart", kProg, {"--listing", "p.hex"}, "listing file=p.hex"},
        CommandLineCase{"SimFileAlone", kSim, {"p.hex"}, "file=p.hex"},
        CommandLineCase{"SimEveryOption",
                        kSim,
                        {"--listing", "--lpt2", "--part", "873", "--trace", "t.txt", "--real-time",
                         "--fast", "--slow-clock", "100", "p.hex"},
                        "part=873 port=0x0278 slow-clock=100 fast listing trace=t.txt real-time "
                        "file=p.hex"},
        CommandLineCase{"SimFileFirst",
                        kSim,
                        {"p.hex", "--part", "874", "--lpt2"},
                        "part=874 port=0x0278 file=p.hex"},
        // The forms of a value and of the port.
        CommandLineCase{"ACardByItsAddress",
                        kProg,
                        {"--part", "877", "--port", "0xd010", "--slow-clock=100", "p.hex"},
                        "part=877 port=0xD010 slow-clock=100 file=p.hex"},
        CommandLineCase{
            "ACardByItsNode", kSim, {"--port=/dev/parport2", "p.hex"}, "port=parport2 file=p.hex"},
        CommandLineCase{"ValuesJoinedByEquals",
                        kSim,
                        {"--part=874", "--trace=t=1.txt", "p.hex"},
                        "part=874 trace=t=1.txt file=p.hex"},
        CommandLineCase{"TheSlowClockAtZeroIsTodaysTiming",
                        kProg,
                        {"--part", "877", "--slow-clock", "0", "p.hex"},
                        "part=877 file=p.hex"},
        CommandLineCase{"TheSlowestClockTheHelpPromises",
                        kProg,
                        {"--part", "877", "--slow-clock", "10000", "p.hex"},
                        "part=877 slow-clock=10000 file=p.hex"},
        CommandLineCase{
            "DoubleDashEndsTheOptions", kSim, {"--lpt2", "--", "-h"}, "port=0x0278 file=-h"},
        CommandLineCase{"Help", kSim, {"--help"}, "help file="},
        CommandLineCase{
            "ShortHelpAmongOthers", kSim, {"--listing", "-h", "p.hex"}, "listing help file=p.hex"},
        CommandLineCase{"HelpWithoutPart", kProg, {"-h"}, "help file="},
        CommandLineCase{"VersionWithoutPart", kProg, {"--version"}, "version file="},
        // Refused values.
        CommandLineCase{"PartMissing", kProg, {"--fast", "p.hex"}, kPartRequired},
        CommandLineCase{"ProgUnknownPart", kProg, {"--part", "16F84", "p.hex"}, kUnknownPart},
        CommandLineCase{"SimUnknownPart", kSim, {"--part", "16F84", "p.hex"}, kUnknownPart},
        CommandLineCase{"APortThatIsNoneOfTheForms",
                        kProg,
                        {"--part", "877", "--port", "LPT3", "p.hex"},
                        "port inconnu : LPT3 (lpt1, lpt2, /dev/parportN ou une adresse comme "
                        "0xD010 ou 53264)"},
        CommandLineCase{"BothWaysOfChoosingThePort",
                        kSim,
                        {"--lpt2", "--port", "lpt1", "p.hex"},
                        "--lpt2 et --port choisissent tous deux le port : donnez-en un seul"},
        CommandLineCase{"ASlowClockThatIsNotANumber",
                        kProg,
                        {"--part", "877", "--slow-clock", "100us", "p.hex"},
                        "--slow-clock attend un nombre de microsecondes de 0 à 10000 : 100us"},
        CommandLineCase{"ASlowClockPastItsLimit",
                        kProg,
                        {"--part", "877", "--slow-clock", "10001", "p.hex"},
                        "--slow-clock attend un nombre de microsecondes de 0 à 10000 : 10001"},
        // A value given twice: none of them silently taken.
        CommandLineCase{"ProgPartTwice",
                        kProg,
                        {"--part", "877", "--part=873A", "p.hex"},
                        "--part donné deux fois"},
        CommandLineCase{"SimPartTwiceAlike",
                        kSim,
                        {"--part", "877", "--part", "877", "p.hex"},
                        "--part donné deux fois"},
        CommandLineCase{"PortTwice",
                        kProg,
                        {"--part", "877", "--port", "lpt1", "--port", "lpt2", "p.hex"},
                        "--port donné deux fois"},
        CommandLineCase{"SlowClockTwice",
                        kSim,
                        {"--slow-clock", "0", "--slow-clock=100", "p.hex"},
                        "--slow-clock donné deux fois"},
        CommandLineCase{"TraceTwice",
                        kSim,
                        {"--trace", "a.txt", "--trace", "b.txt", "p.hex"},
                        "--trace donné deux fois"},
        // Refused arguments.
        CommandLineCase{
            "PartWithoutValue", kProg, {"p.hex", "--part"}, "l'option --part attend une valeur"},
        CommandLineCase{
            "TraceWithoutValue", kSim, {"p.hex", "--trace"}, "l'option --trace attend une valeur"},
        CommandLineCase{
            "JoinedValueEmpty", kSim, {"--part=", "p.hex"}, "l'option --part attend une valeur"},
        CommandLineCase{"TraceValueEmpty",
                        kSim,
                        {"--trace", "", "p.hex"},
                        "l'option --trace attend une valeur"},
        CommandLineCase{"TheSimulatorsOptionInProg",
                        kProg,
                        {"--part", "877", "--real-time", "p.hex"},
                        "argument inattendu : --real-time"},
        CommandLineCase{
            "ProgsOptionInTheSimulator", kSim, {"--yes", "p.hex"}, "argument inattendu : --yes"},
        CommandLineCase{"ValueJoinedToAFlag",
                        kProg,
                        {"--part", "877", "--yes=1", "p.hex"},
                        "argument inattendu : --yes=1"},
        CommandLineCase{"ShortUnknownOption", kSim, {"-x", "p.hex"}, "argument inattendu : -x"},
        CommandLineCase{"TwoFiles", kSim, {"a.hex", "b.hex"}, "argument inattendu : b.hex"},
        CommandLineCase{"DoubleDashThenTwoFiles",
                        kSim,
                        {"--", "a.hex", "--listing"},
                        "argument inattendu : --listing"},
        // The commands that read the chip: --read and --blank-check take no file.
        CommandLineCase{"ReadIntoItsValue",
                        kProg,
                        {"--part", "877", "--read", "out.hex", "--force"},
                        "part=877 read=out.hex force file="},
        CommandLineCase{"BlankCheckAlone",
                        kProg,
                        {"-p", "873A", "--blank-check"},
                        "part=873A blank-check file="},
        CommandLineCase{"VerifyOnlyWithItsFile",
                        kProg,
                        {"--part", "877", "--verify-only", "p.hex"},
                        "part=877 verify-only file=p.hex"},
        CommandLineCase{"KeepEepromInARun",
                        kProg,
                        {"--part", "877", "--keep-eeprom", "p.hex"},
                        "part=877 keep-eeprom file=p.hex"},
        CommandLineCase{"ReadWithAFile",
                        kProg,
                        {"--part", "877", "--read", "out.hex", "p.hex"},
                        "--read ne prend pas de fichier HEX : p.hex"},
        CommandLineCase{"BlankCheckWithAFile",
                        kProg,
                        {"--part", "877", "--blank-check", "p.hex"},
                        "--blank-check ne prend pas de fichier HEX : p.hex"},
        CommandLineCase{"ReadWithoutPart", kProg, {"--read", "out.hex"}, kPartRequired},
        CommandLineCase{"TwoCommands",
                        kProg,
                        {"--part", "877", "--verify-only", "--listing", "p.hex"},
                        "--listing, --read, --verify-only et --blank-check s'excluent"},
        CommandLineCase{"KeepEepromWithoutARun",
                        kProg,
                        {"--part", "877", "--keep-eeprom", "--blank-check"},
                        "--keep-eeprom va avec une programmation, sans --listing, --read, "
                        "--verify-only ni --blank-check"},
        CommandLineCase{"ForceWithoutRead",
                        kProg,
                        {"--part", "877", "--force", "p.hex"},
                        "--force va avec --read"},
        CommandLineCase{
            "TheSimulatorReadsNoChip", kSim, {"--read", "out.hex"}, "argument inattendu : --read"},
        CommandLineCase{"ProgNoFile", kProg, {"--part", "877"}, "aucun fichier HEX donné"},
        CommandLineCase{"SimNothing", kSim, {}, "aucun fichier HEX donné"},
        CommandLineCase{
            "OptionsWithoutFile", kSim, {"--listing", "--lpt2"}, "aucun fichier HEX donné"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace varnok
