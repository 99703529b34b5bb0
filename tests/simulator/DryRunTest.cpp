/*
 * Runs the dry-run simulator on HEX files and compares its exit status, standard output and
 * standard error with what is expected. dryRunOf calls it in process on string streams, while
 * runTool starts the built program through a shell; both give an Outcome. The chip printed on
 * standard output is compared with checked-in images, and deviceDialogs rebuilds the messages of a
 * run whose chip is not read back. Status 0 is a completed run, 1 an error, and 2 the run that
 * broke a rule of the simulated chip. The trace and timing tests share write and wait totals
 * worked out once for one_record.hex, so a change to the programming sequence has to be carried
 * into those constants.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "programming/ConfigWordSummary.h"
#include "programming/ProgrammingRun.h"
#include "support/FakeDialogs.h"
#include "support/Fifo.h"
#include "support/Fixtures.h"
#include "support/TempFolder.h"
#include "varnok-sim/DryRun.h"

namespace varnok {
namespace {

using testing::contentsOf;
using testing::fixture;

using testing::TempFolder;

// What a device run of the fixture prints on stderr after any warning: the configuration word
// decoded, the notice of a file without one, the jumper prompt and the final message.
std::string deviceDialogs(const std::string& path, ChipFamily family = ChipFamily::PIC16F87x) {
    // Whatever loading the file tells the user stays in these dialogs, so the text built here
    // holds no warning and a caller that expects one puts it in front.
    testing::FakeDialogs quiet;
    ProgramImage image(quiet);
    image.load(path);
    // The order matters because the callers compare the whole text: the configuration line comes
    // first, then the notice if the file has no such word, then the prompt and the final message.
    std::string err = describeConfigWord(image.Config_Word(), family) + "\n";
    if (!image.Config_Word()) {
        err += "avis: " + std::string(kNoConfigWordNotice) + "\n";
    }
    const std::string_view prompt =
        family == ChipFamily::PIC16F87xA ? kJumperPromptA : kJumperPrompt87x;
    // kDeviceRunDone ends a run that read nothing back. With a return line the final message
    // reports the verification instead, which is why the cases compared with this text pass
    // --no-return-line.
    return err + "message: " + std::string(prompt) + "\nmessage: " + std::string(kDeviceRunDone) +
           "\n";
}

// The line ends are dropped, a last line without one still counts, and an empty text gives no
// lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Result of a run, in process or as a program. From runTool, a status of -1 means that the program
// could not be started or did not exit by itself.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Only dryRun's own failures come back as a status here. An exception from parsing the arguments
// goes through to the test, so the tests of a bad command line use runTool.
Outcome dryRunOf(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = dryRun(parseDryRunArguments(arguments), out, err);
    return {status, out.str(), err.str()};
}

// The name becomes part of the test's name, so it must be unique in its suite and made of letters
// and digits.
struct ChipCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string expectedHex;  // the checked-in chip image
    std::string dialogs;

    // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
    // failing case would be shown as the raw bytes of the struct.
    friend void PrintTo(const ChipCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceDryRun : public ::testing::TestWithParam<ChipCase> {};

// Both streams are compared whole, so one extra record or message fails the case as much as a
// missing one.
TEST_P(DeviceDryRun, PrintsTheChipAfterwardsAndTheDialogs) {
    const Outcome outcome = dryRunOf(GetParam().arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, contentsOf(fixture(GetParam().expectedHex)));
    EXPECT_EQ(outcome.err, GetParam().dialogs);
}

// The 877A row shares its expected image with the first row: the two families are programmed by
// different algorithms but must end with the same cells, and only the dialogs differ.
INSTANTIATE_TEST_SUITE_P(
    DryRun, DeviceDryRun,
    ::testing::Values(ChipCase{"TwoRows",
                               {"--no-return-line", fixture("two_rows.hex")},
                               "two_rows.expected.hex",
                               deviceDialogs(fixture("two_rows.hex"))},
                      ChipCase{"ConfigurationWithLvpBitOn876",
                               {"--no-return-line", "--part", "876", fixture("crlf.hex")},
                               "crlf.expected.hex",
                               deviceDialogs(fixture("crlf.hex"))},
                      ChipCase{"TwoRowsOn877A",
                               {"--no-return-line", "--part", "877A", fixture("two_rows.hex")},
                               "two_rows.expected.hex",
                               deviceDialogs(fixture("two_rows.hex"), ChipFamily::PIC16F87xA)},
                      ChipCase{"RowPastTheGridOnLpt2",
                               {"--no-return-line", "--lpt2", fixture("one_record.hex")},
                               "one_record.expected.hex",
                               deviceDialogs(fixture("one_record.hex"))},
                      ChipCase{"IdWordsAndEepromData",
                               {"--no-return-line", fixture("eeprom_id_after_config.hex")},
                               "eeprom_id_after_config.expected.hex",
                               deviceDialogs(fixture("eeprom_id_after_config.hex"))}),
    [](const ::testing::TestParamInfo<ChipCase>& info) { return info.param.name; });

// The user chose a PIC16F877 and put a PIC16F877A on the board. Without the return line: its
// algorithm's commands the A part does not know, and its configuration word written from a latch
// no load filled. With it, the device ID refuses the run before the erase.
TEST(DryRunBoard, TakesAChipOfAnotherPartThanTheOneChosen) {
    // Status 2 goes with the violation on standard error: the run went to its end, but the chip
    // was sent a command it does not know.
    const Outcome unread =
        dryRunOf({"--part", "877", "--chip", "877A", "--no-return-line", fixture("two_rows.hex")});
    EXPECT_EQ(unread.status, 2);
    // The one data record holds two zero bytes at byte address 0x400E, which is word 0x2007, the
    // configuration word: 0x2007 * 2 = 0x400E. Its checksum is B0 because 02 + 40 + 0E = 50 in
    // hexadecimal. No program word appears, so none of the file's words reached the chip.
    EXPECT_EQ(unread.out, ":02400E000000B0\n:00000001FF\n");
    EXPECT_NE(unread.err.find("\nviolation: commande inconnue 1 ignorée\n"), std::string::npos)
        << unread.err;

    // The same choice and the same chip, but with the return line, so the device ID is read. In
    // 0x0E28 the low four bits are the revision, 8, and the rest, 0x0E20, is the 877A's
    // identifier.
    const Outcome read = dryRunOf({"--part", "877", "--chip", "877A", fixture("two_rows.hex")});
    EXPECT_EQ(read.status, 1);
    EXPECT_TRUE(read.out.empty()) << read.out;
    EXPECT_NE(read.err.find("\nerreur: la puce est un PIC16F877A (identifiant 0x0E28, révision 8), "
                            "pas un PIC16F877.\n"),
              std::string::npos)
        << read.err;
}

TEST(ListingDryRun, PrintsOneLinePerWord) {
    // A listing prints each word in hexadecimal and then in decimal, for example 0123 and 291.
    // Erased words lying between the file's words are listed too, as 3FFF.
    const Outcome outcome = dryRunOf({"--listing", fixture("two_rows.hex")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out,
              "2805  10245\n0000  0\n3FFF  16383\n0000  0\n0001  1\n0123  291\n1FFF  8191\n"
              "0AAA  2730\n3000  12288\n0080  128\n00FF  255\n2008  8200\n1683  5763\n"
              "0185  389\n3A5C  14940\n0064  100\n");
    // No configuration line, notice or jumper prompt: a listing does not go through the dialogs of
    // a device run.
    EXPECT_EQ(outcome.err, "message: Programmation terminée.\n");
}

// A command line that must fail, with the whole of its standard error. Standard output has no
// field because a failed run must leave it empty.
struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string err;

    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FailedDryRun : public ::testing::TestWithParam<FailureCase> {};

// An empty standard output matters when it is redirected to a file: a partial image could be taken
// for a complete one.
TEST_P(FailedDryRun, ReportsTheErrorWithStatusOne) {
    const Outcome outcome = dryRunOf(GetParam().arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, GetParam().err);
}

// Errors in the content of a file start with its path and line, while errors about opening it or
// about the whole file start with "erreur:". Both config_only.hex rows end with the same error,
// but only the device run first describes the configuration word. In the wide word row, 0xC000 is
// refused because 14 bits end at 0x3FFF.
INSTANTIATE_TEST_SUITE_P(
    DryRun, FailedDryRun,
    ::testing::Values(
        FailureCase{"Unreadable",
                    {"/nonexistent/none.hex"},
                    "erreur: Impossible d'ouvrir le fichier /nonexistent/none.hex : fichier ou "
                    "dossier introuvable.\n"},
        FailureCase{"Folder",
                    {"/tmp"},
                    "erreur: Impossible d'ouvrir le fichier /tmp : c'est un dossier.\n"},
        FailureCase{"PathThroughAFile",
                    {fixture("two_rows.hex") + "/x.hex"},
                    "erreur: Impossible d'ouvrir le fichier " + fixture("two_rows.hex") +
                        "/x.hex : un élément du chemin n'est pas un dossier.\n"},
        FailureCase{"BadChecksum",
                    {fixture("bad_checksum.hex")},
                    fixture("bad_checksum.hex") + ":3: erreur: somme de contrôle incorrecte.\n"},
        FailureCase{"OtherChip",
                    {fixture("other_chip.hex")},
                    fixture("other_chip.hex") +
                        ":1: erreur: adresse étendue non nulle, le fichier est destiné à un autre "
                        "composant.\n"},
        FailureCase{"NoEndOfFileRecord",
                    {fixture("no_eof.hex")},
                    fixture("no_eof.hex") +
                        ":2: erreur: enregistrement de fin de fichier absent : le fichier est "
                        "incomplet.\n"},
        FailureCase{"WordWiderThan14Bits",
                    {fixture("wide_word.hex")},
                    fixture("wide_word.hex") +
                        ":2: erreur: le mot 0xC000 dépasse 14 bits : ce fichier n'est pas pour un "
                        "PIC16F87x.\n"},
        FailureCase{"TwoValuesForOneWord",
                    {fixture("two_values.hex")},
                    fixture("two_values.hex") +
                        ":4: erreur: deux valeurs pour le mot 0x0000, l'autre à la ligne 2.\n"},
        FailureCase{"NothingToProgram",
                    {fixture("config_only.hex")},
                    "Configuration 0x3FF2 : oscillateur HS, chien de garde inactif, temporisation "
                    "PWRT active, reset BOR actif, LVP actif, EEPROM non protégée, code non "
                    "protégé\n"
                    "erreur: Le fichier ne contient aucun mot de mémoire programme.\n"},
        FailureCase{"NothingToList",
                    {"--listing", fixture("config_only.hex")},
                    "erreur: Le fichier ne contient aucun mot de mémoire programme.\n"},
        // Refused before the run starts, not after a run of minutes.
        FailureCase{"TraceThatCannotBeWritten",
                    {"--trace", "/nonexistent/trace.txt", fixture("two_rows.hex")},
                    "erreur: Impossible d'écrire la trace /nonexistent/trace.txt.\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// As compilers print it, so that an editor can jump to the line.
TEST(ListingDryRun, NamesTheFileAndLineOfDataTheChipHasNoPlaceFor) {
    // Word 0x2008 comes just after the configuration word at 0x2007. Its two bytes are left aside
    // with a warning, and the status stays 0 because the rest of the file can still be listed.
    const Outcome outcome = dryRunOf({"--listing", fixture("no_place.hex")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, fixture("no_place.hex") +
                               ":2: avertissement: Dépassement de capacité, adresse 0x2008 : la "
                               "puce n'a pas de place pour ces données, laissées de côté (2 "
                               "octets en tout)\n"
                               "message: Programmation terminée.\n");
}

TEST(FailedDryRun, AnOutputThatCannotBeWrittenIsAnError) {
    // The chip image and the listing both have to notice a failed output, so each is tried.
    const std::vector<std::vector<std::string>> runs{{fixture("two_rows.hex")},
                                                     {"--listing", fixture("two_rows.hex")}};
    for (const std::vector<std::string>& arguments : runs) {
        std::ostringstream out;
        // Once badbit is set, each insertion does nothing and raises no exception by default, so
        // the failure shows only if dryRun looks at the state of the stream.
        out.setstate(std::ios::badbit);  // as a full disk leaves standard output
        std::ostringstream err;
        EXPECT_EQ(dryRun(parseDryRunArguments(arguments), out, err), 1) << arguments.front();
        EXPECT_NE(err.str().find("erreur: Impossible d'écrire le résultat"), std::string::npos)
            << err.str();
    }
}

// A file and a part, with the warning expected for them. The file must be the last argument,
// because the test passes arguments.back() to deviceDialogs to rebuild the rest of the text.
struct PartCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string warning;  // the first stderr line, or empty when the words and bytes fit

    friend void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }
};

class PartSize : public ::testing::TestWithParam<PartCase> {};

TEST_P(PartSize, WarnsOfWordsOrEepromBytesPastThePartsMemoryAndSaysWhich) {
    const Outcome outcome = dryRunOf(GetParam().arguments);
    // Data past the end of the part's memory is a warning and not an error: the run still goes to
    // its end with status 0.
    EXPECT_EQ(outcome.status, 0);
    const std::string& warning = GetParam().warning;
    // The prompt and the configuration line are those of the 87x family, deviceDialogs' default,
    // so a row for an A part would need the family passed on.
    EXPECT_EQ(outcome.err,
              (warning.empty() ? "" : warning + "\n") + deviceDialogs(GetParam().arguments.back()));
}

// An address past the end wraps around, since the smaller part ignores the upper address bit: with
// 4096 words, 0x1FFF lands on 0x0FFF, and with 128 EEPROM bytes, 0x0080 lands on 0x0000. In
// top_of_4k.hex the last word is 0x1001, but rows of eight are programmed, so 0x1000 to 0x1007
// overwrite 0x0000 to 0x0007. The 876 has 8192 words and 256 bytes, so the same files give no
// warning there.
INSTANTIATE_TEST_SUITE_P(
    DryRun, PartSize,
    ::testing::Values(
        PartCase{"EightKWordsOn873",
                 {"--no-return-line", "--part", "873", fixture("high_code_8k.hex")},
                 "avertissement: les mots du fichier vont jusqu'à 0x1FFF, au-delà des 4096 mots "
                 "du PIC16F873 (0x0000 à 0x0FFF) : la programmation écrit ses mots 0x1000 à "
                 "0x1FFF par-dessus 0x0000 à 0x0FFF"},
        // Blank cells of the last row are programmed too.
        PartCase{"TwoWordsPastThe874",
                 {"--no-return-line", "--part=874", fixture("top_of_4k.hex")},
                 "avertissement: les mots du fichier vont jusqu'à 0x1001, au-delà des 4096 mots "
                 "du PIC16F874 (0x0000 à 0x0FFF) : la programmation écrit ses mots 0x1000 à "
                 "0x1007 par-dessus 0x0000 à 0x0007"},
        PartCase{"EepromByteAfterThe128Of873",
                 {"--no-return-line", "--part", "873", fixture("eeprom_past_128.hex")},
                 "avertissement: les octets EEPROM du fichier vont jusqu'à 0x0080, au-delà des 128 "
                 "octets EEPROM du PIC16F873 (0x0000 à 0x007F) : la programmation écrit son "
                 "octet EEPROM 0x0080 par-dessus 0x0000"},
        PartCase{"EepromOn876",
                 {"--no-return-line", "--part", "876", fixture("eeprom_past_128.hex")},
                 ""},
        PartCase{"EightKWordsOn876",
                 {"--no-return-line", "--part", "876", fixture("high_code_8k.hex")},
                 ""},
        PartCase{
            "SmallFileOn873", {"--no-return-line", "--part", "873", fixture("two_rows.hex")}, ""}),
    [](const ::testing::TestParamInfo<PartCase>& info) { return info.param.name; });

// The run of one_record.hex on a board without a return line walks its eight words and the
// eight erased words of the row it adds: the default run writes all sixteen, the fast one only
// passes the erased ones. Every run first searches for the line: 64, then PGD set high and low
// three times.
constexpr std::size_t kLineSearchWrites = 2 + 6;
// 8 + 297 + 144 + 3 + 16 * 68 = 1540 register writes.
constexpr std::size_t kOneRecordWrites =
    kLineSearchWrites + 297 + 144 + 3 + 16 * 68;  // erase, config, 64 65, words
// Passing an erased word takes 12 writes instead of 68, so the eight erased words save 8 * 56 =
// 448 and leave 1092.
constexpr std::size_t kOneRecordFastWrites = kLineSearchWrites + 297 + 144 + 3 + 8 * 68 + 8 * 12;
// 2 + 217 + 1071 + 3 + 432 = 1725 ms. The unit differs from the fast constant's, so a comparison
// with a trace needs a factor of 1000.
constexpr int kOneRecordWaitsMs = 2 + 217 + 1071 + 3 + 16 * 27;
// Counted in microseconds because the fast run waits for less than a millisecond in places. The
// sum is 74071, where an erased word adds a single microsecond and a written one 4004.
constexpr int kOneRecordFastWaitsUs = 2'000 + 21'021 + 16'010 + 3'000 + 8 * 4'004 + 8 * 1;

// One way of running one_record.hex, with the registers, the first wait and the totals its trace
// must show. The register addresses are four hexadecimal digits in capitals, as the trace writes
// them, because they are compared as text.
struct TraceCase {
    const char* name;
    std::vector<std::string> options;
    std::string data;  // the port's registers as the trace shows them
    std::string ctrl;
    std::string status;
    std::string firstCommandWait;
    std::size_t writes;
    // In microseconds for each case, so the standard runs multiply their constant by 1000.
    int waitedUs;

    friend void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }
};

class TracedDryRun : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TracedDryRun, WritesEveryPortAccessAndWaitOfTheRun) {
    const TempFolder temp;
    const std::string tracePath = (temp.path() / "trace.txt").string();
    std::vector<std::string> arguments = GetParam().options;
    // The case's own options come first and the file last. The return line is left out because
    // reading the chip back would add accesses that the totals do not count.
    arguments.insert(arguments.end(),
                     {"--no-return-line", "--trace", tracePath, fixture("one_record.hex")});
    const Outcome outcome = dryRunOf(arguments);
    EXPECT_EQ(outcome.status, 0);
    // The same chip must come out whatever the port and the speed, so all the cases share one
    // expected image.
    EXPECT_EQ(outcome.out, contentsOf(fixture("one_record.expected.hex")));

    const std::vector<std::string> trace = linesOf(contentsOf(tracePath));
    const std::string& data = GetParam().data;
    const std::string& ctrl = GetParam().ctrl;
    // Line operation 64 and the first change of PGD, the status inputs read before and after
    // it, all high; line operations 64 and 65 of the erase, then Load Configuration's wait and
    // first clock pulse.
    const std::string status = "R " + GetParam().status;
    // Reading 0C and writing 0D sets bit 0 of the control register and keeps the others. PGD is
    // data bit 1, hence the 02 written. The status is 7F both before and after that write: no
    // input follows PGD, as on a board without the return line.
    const std::vector<std::string> opening{
        "R " + ctrl + " 0C", "W " + ctrl + " 0D", "D 1",         "W " + data + " 00", "D 1",
        status + " 7F",      "W " + data + " 02", status + " 7F"};
    // Stops the test when the trace is too short, because the range built below would run past its
    // end.
    ASSERT_GE(trace.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + std::ssize(opening)),
              opening);
    // The control register is read as 0D because operation 64 of the line search left it so.
    // Operation 64 then writes the same value again, and operation 65 clears bit 0 to give 0C. The
    // 08 and 00 that follow raise and lower data bit 3, the clock.
    const std::vector<std::string> eraseOpening{"R " + ctrl + " 0D",
                                                "W " + ctrl + " 0D",
                                                "D 1",
                                                "W " + data + " 00",
                                                "D 1",
                                                "R " + ctrl + " 0D",
                                                "W " + ctrl + " 0C",
                                                "D 1",
                                                GetParam().firstCommandWait,
                                                "W " + data + " 08",
                                                "W " + data + " 00"};
    // Only the first two lines are searched for, and the whole sequence is compared afterwards, so
    // a later line that differs shows up as a difference between two lists and not as a sequence
    // not found. The run's opening cannot match, since its first read gives 0C.
    const auto erase =
        std::search(trace.begin(), trace.end(), eraseOpening.begin(), eraseOpening.begin() + 2);
    // Also covers a search that found nothing: it returns end(), the distance is then 0 and the
    // test stops here.
    ASSERT_GE(trace.end() - erase, std::ssize(eraseOpening));
    EXPECT_EQ(std::vector<std::string>(erase, erase + std::ssize(eraseOpening)), eraseOpening);

    // Only the three registers of the chosen port are accepted, so an access to another address
    // counts as a bad line.
    const std::regex access("([WR]) (" + data + "|" + ctrl + "|" + GetParam().status +
                            ") [0-9A-F]{2}");
    // D is a wait in milliseconds and U one in microseconds; both are summed in microseconds
    // below.
    const std::regex wait("([DU]) ([0-9]+)");
    std::size_t writes = 0;
    int waitedUs = 0;
    for (const std::string& line : trace) {
        std::smatch match;
        if (std::regex_match(line, match, access)) {
            writes += match[1] == "W" ? 1 : 0;
        } else if (std::regex_match(line, match, wait)) {
            waitedUs += std::stoi(match[2]) * (match[1] == "D" ? 1000 : 1);
        } else {
            // A line that is neither an access nor a wait fails the test, so nothing can slip past
            // the two totals.
            ADD_FAILURE() << "trace line \"" << line << "\"";
        }
    }
    EXPECT_EQ(writes, GetParam().writes);
    EXPECT_EQ(waitedUs, GetParam().waitedUs);
}

// The two standard rows differ only in their addresses, each control register being the data
// address plus 2 and each status register plus 1. The fast row shortens the first wait from 5 ms
// to 1 µs and has totals of its own.
INSTANTIATE_TEST_SUITE_P(
    DryRun, TracedDryRun,
    ::testing::Values(
        TraceCase{
            "Lpt1", {}, "0378", "037A", "0379", "D 5", kOneRecordWrites, kOneRecordWaitsMs * 1000},
        TraceCase{"Lpt2",
                  {"--lpt2"},
                  "0278",
                  "027A",
                  "0279",
                  "D 5",
                  kOneRecordWrites,
                  kOneRecordWaitsMs * 1000},
        TraceCase{"Fast",
                  {"--fast"},
                  "0378",
                  "037A",
                  "0379",
                  "U 1",
                  kOneRecordFastWrites,
                  kOneRecordFastWaitsUs}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

// On a card's port with the slow clock: the same chip, each register write followed by its hold.
TEST(TracedDryRun, TheSlowClockHoldsEveryLevelOnACardsPort) {
    const TempFolder temp;
    const std::string tracePath = (temp.path() / "trace.txt").string();
    const Outcome outcome = dryRunOf({"--port", "0xD010", "--slow-clock", "100", "--no-return-line",
                                      "--trace", tracePath, fixture("one_record.hex")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, contentsOf(fixture("one_record.expected.hex")));
    const std::vector<std::string> trace = linesOf(contentsOf(tracePath));
    std::size_t writes = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].starts_with("W ")) {
            ++writes;
            // 0xD010 is the data register, and the control register lies two above it, at 0xD012.
            // No write may go elsewhere on the card.
            EXPECT_TRUE(trace[i].starts_with("W D010 ") || trace[i].starts_with("W D012 "))
                << trace[i];
            // Checked before trace[i + 1] is read. It also means that the very last write must
            // have its hold after it.
            ASSERT_LT(i + 1, trace.size());
            EXPECT_EQ(trace[i + 1], "U 100") << "after line " << i;
        }
    }
    // The slow clock adds waits and no writes, so the total is that of the ordinary run.
    EXPECT_EQ(writes, kOneRecordWrites);
}

TEST(DryRunPort, ANodeIsTheUsualNumberingAndAnyOtherIsRefused) {
    // The first node is accepted like a port address. The second is refused with status 1, a
    // message that names it, and no chip image.
    EXPECT_EQ(dryRunOf({"--port", "/dev/parport1", fixture("one_record.hex")}).status, 0);
    const Outcome refused = dryRunOf({"--port", "/dev/parport2", fixture("one_record.hex")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Port /dev/parport2 inaccessible"), std::string::npos)
        << refused.err;
    EXPECT_TRUE(refused.out.empty());
}

// A trace never destroys a file: not the HEX file it would replace, not the file at its path
// when the HEX file is refused. Each case leaves the folder as it found it.
TEST(TracedDryRun, LeavesTheHexFileAndAnyEarlierFileAlone) {
    const TempFolder temp;
    // The HEX files are copied into the temporary folder, so a run that did overwrite its input
    // would damage a copy and not the checked-in fixture.
    const std::string hex = temp.write("prog.hex", contentsOf(fixture("two_rows.hex"))).string();
    // The target is relative and so resolves in the link's own folder, to the copy just written.
    std::filesystem::create_symlink("prog.hex", temp.path() / "link.hex");
    // A hard link is a second name of the same file with no link to follow, so comparing paths,
    // even resolved ones, would not reveal that it is the HEX file.
    std::filesystem::create_hard_link(hex, temp.path() / "hard.hex");
    const std::string notes = temp.write("notes.txt", "notes\n").string();
    const std::string refused =
        temp.write("bad.hex", contentsOf(fixture("bad_checksum.hex"))).string();
    // Maps each name in the folder to its content. Comparing two such maps catches a changed,
    // removed or added file, a temporary one included, and does not depend on the order in which
    // the folder is listed.
    const auto folder = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
            files[entry.path().filename().string()] = contentsOf(entry.path());
        }
        return files;
    };
    const auto before = folder();
    const std::string sameFile = " : c'est le fichier HEX lu.\n";
    // The first three traces name the HEX file itself, by its path, by a symbolic link and by a
    // hard link, the last also with the --trace= form. The fourth names an ordinary file, which
    // must survive because the HEX file is refused. The fifth names a folder, which cannot be
    // written as a trace.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--trace", hex, hex}, "erreur: Impossible d'écrire la trace " + hex + sameFile},
        {{"--trace", (temp.path() / "link.hex").string(), hex},
         "erreur: Impossible d'écrire la trace " + (temp.path() / "link.hex").string() + sameFile},
        {{"--trace=" + (temp.path() / "hard.hex").string(), hex},
         "erreur: Impossible d'écrire la trace " + (temp.path() / "hard.hex").string() + sameFile},
        {{"--trace", notes, refused}, refused + ":3: erreur: somme de contrôle incorrecte.\n"},
        {{"--trace", temp.path().string(), hex},
         "erreur: Impossible d'écrire la trace " + temp.path().string() + ".\n"}};
    for (const auto& [arguments, err] : cases) {
        const Outcome outcome = dryRunOf(arguments);
        EXPECT_EQ(outcome.status, 1) << arguments[1];
        EXPECT_EQ(outcome.err, err);
        // Checked after each run and against the first snapshot, so the message points at the run
        // that changed something.
        EXPECT_EQ(folder(), before) << arguments[1];
    }
}

TEST(TracedDryRun, ReplacesAnEarlierTraceOnlyOnceComplete) {
    const TempFolder temp;
    const std::string trace = temp.write("trace.txt", "earlier\n").string();
    EXPECT_EQ(dryRunOf({"--trace", trace, fixture("one_record.hex")}).status, 0);
    // The new trace starts with the first control register access, so nothing of the earlier text
    // is left in front of it.
    EXPECT_TRUE(contentsOf(trace).starts_with("R 037A 0C\n"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

TEST(RealTimeDryRun, TakesAtLeastTheWaitsItAsksAndSaysSo) {
    // askedMs repeats the wait constants as the program prints them, with three decimals: 1725 ms
    // gives 1725.000 and 74071 µs gives 74.071. Change them together with the constants.
    const struct {
        std::vector<std::string> options;
        const char* askedMs;
        std::size_t writes;
    } runs[] = {{{"--real-time", "--no-return-line"}, "1725.000", kOneRecordWrites},
                {{"--real-time", "--fast", "--no-return-line"}, "74.071", kOneRecordFastWrites}};
    for (const auto& run : runs) {
        std::vector<std::string> arguments = run.options;
        arguments.push_back(fixture("one_record.hex"));
        const Outcome outcome = dryRunOf(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, contentsOf(fixture("one_record.expected.hex")));

        const std::vector<std::string> err = linesOf(outcome.err);
        // An assertion, because err.back() below needs a line to exist.
        ASSERT_EQ(err.size(), 5u) << "configuration, notice, prompt, final message, timing";
        std::smatch match;
        // The match keeps iterators into err.back(), so err must live on unchanged until the last
        // use of match.
        ASSERT_TRUE(std::regex_match(
            err.back(), match,
            std::regex(R"(timing: asked_ms=(\d+\.\d{3}) elapsed_ms=(\d+\.\d{3}) writes=(\d+))")))
            << err.back();
        EXPECT_EQ(match[1], run.askedMs);
        // Only a lower bound is checked: the waits may not be cut short, but a busy machine can
        // make the run take any longer time.
        EXPECT_GE(std::stod(match[2]), std::stod(match[1]));
        EXPECT_EQ(std::stoul(match[3]), run.writes);
    }
}

// Runs the built varnok-sim with the arguments, stderr going to a file of the folder.
Outcome runTool(const std::string& arguments, const TempFolder& temp) {
    // Each call writes the same file name, so a second run in one folder replaces the first one's
    // errors. The content is already in the returned Outcome by then.
    const std::string errPath = (temp.path() / "stderr.txt").string();
    // The arguments reach the shell as they stand, so the caller quotes whatever needs it. popen
    // gives only standard output, hence the redirection of standard error to a file.
    const std::string command =
        std::string("'") + VARNOK_SIM + "' " + arguments + " 2>'" + errPath + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return {-1, {}, {}};
    }
    std::string out;
    char buffer[4096];
    // Reads until the program closes its output, before pclose: closing the pipe earlier could
    // stop a program that is still writing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // A program ended by a signal has no exit code and gives -1, which no test expects. The error
    // file is read after pclose has waited for the program, when it is complete.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, contentsOf(errPath)};
}

TEST(VarnokSimProgram, PrintsTheChipOfAFixture) {
    const TempFolder temp;
    const Outcome outcome = runTool("'" + fixture("two_rows.hex") + "'", temp);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, contentsOf(fixture("two_rows.expected.hex")));
    // Without --no-return-line the chip is read back, so the final message counts what was
    // verified. The texts are written out here and not taken from the constants, which pins their
    // wording. The notice asks a question, but the run goes on without an answer from the
    // terminal.
    EXPECT_EQ(
        outcome.err,
        "Aucun mot de configuration dans le fichier : 0x3FFF : oscillateur RC, chien de garde "
        "actif, temporisation PWRT inactive, reset BOR actif, LVP actif, EEPROM non "
        "protégée, code non protégé\n"
        "avis: Le fichier ne contient pas de mot de configuration : la puce recevra 0x3FFF "
        "(oscillateur RC, chien de garde actif). Programmer quand même ?\n"
        "message: Placer le cavalier en mode PRGM et appuyez sur OK ! (PIC16F87x)\n"
        "message: Programmation terminée et vérifiée : 16 mots, 256 octets d'EEPROM, 4 mots ID "
        "et la configuration relus identiques. Enlever le cavalier PRGM et le placer en mode "
        "NORMAL.\n");
}

TEST(VarnokSimProgram, PrintsItsUsageOrVersionWhenAsked) {
    const TempFolder temp;
    // The third form shows that --help wins even between another option and a file name.
    for (const char* help : {"--help", "-h", "--listing --help x.hex"}) {
        const Outcome outcome = runTool(help, temp);
        EXPECT_EQ(outcome.status, 0) << help;
        EXPECT_TRUE(outcome.out.starts_with(std::string(kDryRunUsage) + "\n\n")) << outcome.out;
        EXPECT_NE(outcome.out.find("--trace FICHIER"), std::string::npos);
        // Includes the line break and the indentation, so the layout of the help text is pinned
        // along with the list of parts.
        EXPECT_NE(outcome.out.find("873A, 874A,\n                       876A ou 877A"),
                  std::string::npos);
        EXPECT_EQ(outcome.err, "");
    }
    const Outcome version = runTool("--version", temp);
    EXPECT_EQ(version.status, 0);
    // Accepts any number made of digits and points, so that a new version does not break the test.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("varnok-sim \\(VarnokLVP\\) [0-9.]+\n")))
        << version.out;
}

TEST(VarnokSimProgram, RefusesAFifoWithoutWaitingForAWriter) {
    const TempFolder temp;
    // Opening a FIFO for reading normally blocks until something opens it for writing. As nothing
    // does here, a program that simply opened it would hang the test, so the kind of file has to
    // be looked at first.
    const testing::UnwrittenFifo fifo(temp.path() / "fifo.hex");
    const Outcome outcome = runTool("'" + fifo.path().string() + "'", temp);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "erreur: Impossible d'ouvrir le fichier " + fifo.path().string() +
                               " : ce n'est pas un fichier ordinaire.\n");
}

// A name given on the command line comes back escaped: a line end or an escape sequence in it
// never reaches the terminal.
TEST(VarnokSimProgram, ShowsControlCharactersOfNamesEscaped) {
    const TempFolder temp;
    const std::string name = (temp.path() / "a").string();
    // The shell's printf turns \n and \033 into a real line end and a real escape character, and
    // the double quotes keep the result one argument. The -- ends the options before the name.
    const Outcome missing = runTool("-- \"$(printf '" + name + "\\nb\\033[31m.hex')\"", temp);
    EXPECT_EQ(missing.status, 1);
    // The line end comes back as a backslash and an n, and the escape character as \x1B, so the
    // error stays on one line.
    EXPECT_EQ(missing.err, "erreur: Impossible d'ouvrir le fichier " + name +
                               "\\nb\\x1B[31m.hex : fichier ou dossier introuvable.\n");

    // The first name is taken as the file, so the second is the unexpected argument. This message
    // comes from the parsing of the command line, which has to escape names as well.
    const Outcome unexpected = runTool("x.hex \"$(printf 'y\\033]0;t\\007\\rz')\"", temp);
    EXPECT_EQ(unexpected.err, "erreur: argument inattendu : y\\x1B]0;t\\x07\\rz.\n" +
                                  std::string(kDryRunUsage) + "\n");
}

TEST(DryRunText, EscapesWhatATerminalWouldActOn) {
    // Valid UTF-8 text passes unchanged. The backslash is doubled so that an escape cannot be
    // confused with the same characters in a name. A lone 0xE9 and the first two bytes of the euro
    // sign are not valid UTF-8 and are shown byte by byte. C2 9B is valid, but it encodes U+009B,
    // a control character that terminals can take as the start of a sequence, so it is escaped
    // too.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"plain été ÿ €", "plain été ÿ €"},         {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1B[2J\x7F\x01", "\\x1B[2J\\x7F\\x01"},  {"back\\slash", "back\\\\slash"},
        {"latin1 \xE9t\xE9", "latin1 \\xE9t\\xE9"}, {"c1 \xC2\x9B", "c1 \\xC2\\x9B"},
        {"cut \xE2\x82", "cut \\xE2\\x82"}};
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(terminalText(text), shown);
    }
}

TEST(VarnokSimProgram, ShowsItsUsageOnABadCommandLine) {
    const TempFolder temp;
    // 875 is not among the known parts, so the command line is refused before x.hex matters.
    const Outcome outcome = runTool("--part 875 x.hex", temp);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // After an error the usage goes to standard error, under the message, whereas --help prints it
    // on standard output.
    EXPECT_EQ(outcome.err,
              "erreur: composant inconnu : 875 (873, 874, 876, 877, 873A, 874A, 876A ou 877A)\n" +
                  std::string(kDryRunUsage) + "\n");
}

}  // namespace
}  // namespace varnok
