/*
 * Runs runProgramming against a port that records instead of driving hardware, a virtual clock and
 * scripted dialogs, then compares the outcome with what was expected. The recorded events are
 * decoded into short frames such as "2=2805" or "wait 4", and the expected frames come from
 * running the device sequences alone through the same decoder, or are written out by hand. A
 * second trace, the view's journal, orders dialogs, pictures, progress and port traffic against
 * each other. Both traces accumulate from run to run within a test, so a test with several runs
 * compares slices or halves, or clears the recording in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/RecordingPort.h"
#include "platform/UserError.h"
#include "platform/VirtualTickClock.h"
#include "programming/DeviceSequences.h"
#include "programming/DeviceSequencesA.h"
#include "programming/ProgrammingRun.h"
#include "programming/ProtectionNotice.h"
#include "programming/RunWaits.h"
#include "support/Fixtures.h"
#include "support/RecordingRunView.h"
#include "support/RefusingPort.h"
#include "support/TempFolder.h"
#include "support/UserErrorOf.h"
#include "support/WireDecoder.h"

namespace varnok {
namespace {

using testing::FakeDialogs;
using testing::RecordingRunView;
using testing::RefusingPort;
using testing::userErrorOf;
using testing::WireDecoder;
using testing::operator+;

// Spelled as the journal spells them: the prefix tells which kind of dialog was shown. The jumper
// prompt and the end of a listing are messages, the end of a device run a confirmation.
const std::string kPrompt = "message: " + std::string(kJumperPrompt87x);
const std::string kDeviceDone = "confirmation: " + std::string(kDeviceRunDone);
const std::string kListingDone = "message: " + std::string(kListingRunDone);

// What a device sequence alone puts on the wire, decoded.
template <class Sequence>
std::vector<std::string> wireOf(Sequence&& sequence) {
    // The recorder serves as port and as wait listener, so writes and waits land in one ordered
    // list. The port is claimed before the sequence touches it, and the events are decoded while
    // the claim still stands, so nothing done on its release can enter the result.
    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port(recording, clock);
    const PortClaim claim(port);
    port.setWaitListener(&recording);
    sequence(port);
    return WireDecoder(kLpt1).decode(recording.events());
}

// The search for a return line that every device run begins with, on a port that has none.
const std::vector<std::string> kLineSearch{"64"};

// The pacing may be captured by reference because wireOf runs the sequence to its end before it
// returns.
std::vector<std::string> eraseWire(const Pacing& pacing = fixedPacing()) {
    return wireOf([&pacing](ParallelPort& port) { Erase_PIC(port, pacing); });
}

// The value goes to Write_Config as given. A caller that expects the run to alter the file's word
// passes the altered one, such as 0x3FF2 for a file holding 0x3F72.
std::vector<std::string> configurationWire(std::int32_t value,
                                           const Pacing& pacing = fixedPacing()) {
    return wireOf([value, &pacing](ParallelPort& port) { Write_Config(port, value, pacing); });
}

// The mask drops bits 14 and 15, so 0xC000 would give "2=0000". It also keeps the text at six
// characters and its terminator, which fits the buffer of eight.
std::string loadFrame(std::int32_t word) {
    char frame[8];
    std::snprintf(frame, sizeof frame, "2=%04X", static_cast<unsigned>(word & 0x3FFF));
    return frame;
}

// Load Data, Begin Erase/Programming and Increment Address for each word, its low 14 bits sent.
std::vector<std::string> wordsWire(const std::vector<std::int32_t>& words) {
    // Blank words get no special treatment at the standard speed: 0x3FFF still yields "2=3FFF",
    // "8", "6".
    std::vector<std::string> wire;
    for (const std::int32_t word : words) {
        wire.insert(wire.end(), {loadFrame(word), "8", "6"});
    }
    return wire;
}

// At the chip's pace: Increment Address alone for a blank word, Load Data, Begin Programming
// Only and its 4 ms, then Increment Address for any other.
std::vector<std::string> fastWordsWire(const std::vector<std::int32_t>& words) {
    std::vector<std::string> wire;
    for (const std::int32_t word : words) {
        // Compared under the mask because only 14 bits are sent: 0xFFFF counts as blank just like
        // 0x3FFF. The lone "6" below is still needed for such a word, or the next one would be
        // written at its address.
        if ((word & 0x3FFF) != 0x3FFF) {
            wire.insert(wire.end(), {loadFrame(word), "24", "wait 4"});
        }
        wire.push_back("6");
    }
    return wire;
}

// Builds the expected lines from numbers, not from the grid's text, so that it checks the listing
// independently. 0x2805 gives "2805  10245".
std::vector<std::string> listingOf(const std::vector<std::int32_t>& words) {
    std::vector<std::string> lines;
    for (const std::int32_t word : words) {
        char line[16];
        std::snprintf(line, sizeof line, "%04X  %d", static_cast<unsigned>(word), word);
        lines.push_back(line);
    }
    return lines;
}

// Ties go to the even neighbour: 8 / 8 + 0.5 = 1.5 gives 2, and 16 / 8 + 0.5 = 2.5 gives 2 as
// well. 24 gives 3.5 and so 4, while 256 gives 32.5 and so 32. An end address of 13 gives 2.125,
// which is no tie. Rounding halves up would break the cases 0, 16 and 256.
TEST(RowsToProgram, IsEndAddressOverEightPlusAHalfRoundedHalfToEven) {
    const struct {
        std::int32_t endAddress;
        int rows;
    } cases[] = {{0, 0}, {8, 2}, {13, 2}, {16, 2}, {24, 4}, {256, 32}, {257, 33}, {264, 34}};
    for (const auto& c : cases) {
        EXPECT_EQ(rowsToProgram(c.endAddress), c.rows) << "End_Address " << c.endAddress;
    }
}

// Sixteen digits fill the first four cells of the row and leave the others at the fill chosen in
// Rebuild. 0xC000 shows that the decimal is that of all 16 bits, unsigned, not of the 14 the chip
// takes.
TEST(ListingLine, IsTheCellsDigitsTwoSpacesAndTheWordInDecimal) {
    WordGrid grid;
    grid.Rebuild(0, kFill0FFF);
    grid.Affichage("3FFF28050000C000");
    const std::string row = grid.row(0);
    EXPECT_EQ(listingLine(row, 0), "3FFF  16383");
    EXPECT_EQ(listingLine(row, 1), "2805  10245");
    EXPECT_EQ(listingLine(row, 2), "0000  0");
    EXPECT_EQ(listingLine(row, 3), "C000  49152");
    EXPECT_EQ(listingLine(row, 4), "0FFF  4095");  // a blank cell
    EXPECT_EQ(listingLine(row, 7), "0FFF  4095");
}

// Holds one complete run setup: image, port, dialogs and view. Members are initialised in the
// order they are declared, so the dialogs, recorder and clock must stay above the objects
// constructed from them.
class ProgrammingRunTest : public ::testing::Test {
protected:
    // Without the listener, waits would be missing from the recorded events, and a fast run's
    // "wait 4" could not be checked.
    ProgrammingRunTest() { port.setWaitListener(&recording); }

    void load(const std::string& name) { image.load(testing::fixture(name)); }
    // Leaves the chip family at its default, for which the prompt is kJumperPrompt87x. Tests for a
    // PIC16F87xA call runProgramming directly.
    void run(RunMode mode, RunSpeed speed = RunSpeed::Standard) {
        runProgramming(image, port, dialogs, view, mode, speed);
    }
    // Decodes what was recorded since the start of the test or the last recording.clear(), not
    // just the latest run.
    std::vector<std::string> wire() const { return WireDecoder(kLpt1).decode(recording.events()); }

    testing::TempFolder folder;
    // Loading has dialogs of its own, so that messages() and notices() on the other object hold
    // only what the runs asked.
    FakeDialogs loadDialogs;
    ProgramImage image{loadDialogs};
    FakeDialogs dialogs;
    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port{recording, clock};
    RecordingRunView view{dialogs, recording};
};

// The maximum is one more than the four rows, the extra step being the configuration word. Traffic
// comes before each of positions 0 to 4 and none between 4 and 5, so the bar fills only once the
// last write is done. The first traffic, ahead of the prompt, is the search for the return line.
TEST_F(ProgrammingRunTest, DeviceRunShowsThePictureAroundBothDialogsAndStepsTheProgressBar) {
    load("plain_config.hex");  // 32 words: four rows
    run(RunMode::Device);
    EXPECT_EQ(view.journal(), (std::vector<std::string>{
                                  "port opened",    "port traffic", "picture shown", kPrompt,
                                  "picture closed", "port traffic", "maximum 5",     "port traffic",
                                  "position 0",     "port traffic", "position 1",    "port traffic",
                                  "position 2",     "port traffic", "position 3",    "port traffic",
                                  "position 4",     "position 5",   "picture shown", kDeviceDone,
                                  "picture closed", "port closed",  "position 1"}));
}

TEST_F(ProgrammingRunTest, WritesTheConfigurationWordWithLvpOnAndLeavesTheFilesOwn) {
    load("crlf.hex");  // configuration word 0x3F72
    run(RunMode::Device);
    // The run sets bit 7: 0x3F72 | 0x0080 = 0x3FF2. Only the word sent is changed, which is why
    // the image must still answer 0x3F72 afterwards.
    const std::vector<std::string> last = configurationWire(0x3FF2);
    const std::vector<std::string> sent = wire();
    // Guards the iterator arithmetic below: with fewer frames than expected, sent.end() minus that
    // length would point before the beginning.
    ASSERT_GE(sent.size(), last.size());
    EXPECT_EQ(std::vector<std::string>(sent.end() - std::ssize(last), sent.end()), last);
    EXPECT_EQ(image.Config_Word(), 0x3F72);
}

TEST_F(ProgrammingRunTest, AFileWithoutConfigurationWordGetsTheNoticeBeforeThePort) {
    // The order of the two loads is the point: the protecting word of the first file must not
    // survive the second load. Had it done so, the run would end on 0x0E42 with bit 7 set, 0x0EC2,
    // instead of 0x3FFF.
    load("id_eeprom.hex");  // a protecting word, 0x0E42
    load("no_config.hex");
    const std::string notice = "notice: " + std::string(kNoConfigWordNotice);
    dialogs.acceptsNotices = false;
    run(RunMode::Device);
    // A refused notice leaves nothing else in the journal: the port was not opened, and the
    // progress bar was not even put back to its start.
    EXPECT_EQ(view.journal(), (std::vector<std::string>{notice}));

    dialogs.acceptsNotices = true;
    run(RunMode::Device);
    const std::vector<std::string> journal = view.journal();
    // Entry 0 is the notice of the cancelled run, so the second run's entries start at index 1.
    EXPECT_EQ(std::vector<std::string>(journal.begin() + 1, journal.begin() + 5),
              (std::vector<std::string>{notice, "port opened", "port traffic", "picture shown"}));
    const std::vector<std::string> last = configurationWire(0x3FFF);
    const std::vector<std::string> sent = wire();
    ASSERT_GE(sent.size(), last.size());
    EXPECT_EQ(std::vector<std::string>(sent.end() - std::ssize(last), sent.end()), last)
        << "the erased word, nothing of the protected file before";
}

TEST_F(ProgrammingRunTest, AListingRunOfAFileWithoutConfigurationWordHasNoNotice) {
    load("no_config.hex");
    run(RunMode::Listing);
    EXPECT_TRUE(dialogs.notices().empty());
}

// The only traffic lies before the prompt, so a cancelled run has not begun to erase. The picture
// and the port are still closed and the bar put back to 1, though no maximum was ever set.
TEST_F(ProgrammingRunTest, AnnulerAtTheJumperPromptEndsTheRunWithNothingWrittenButTheLineSearch) {
    load("plain_config.hex");
    dialogs.acceptsPrompts = false;
    run(RunMode::Device);
    EXPECT_EQ(view.journal(),
              (std::vector<std::string>{"port opened", "port traffic", "picture shown", kPrompt,
                                        "picture closed", "port closed", "position 1"}));
}

TEST_F(ProgrammingRunTest, ListingRunsAccumulateInTheListing) {
    load("two_rows.hex");
    run(RunMode::Listing);
    load("one_record.hex");
    run(RunMode::Listing);
    ASSERT_EQ(view.listing.size(), 32u);
    EXPECT_EQ(view.listing.front(), "2805  10245");
    EXPECT_EQ(view.listing[16], "3001  12289");
    EXPECT_EQ(view.listing.back(), "3FFF  16383");
    EXPECT_EQ(dialogs.messages(), (std::vector<std::string>(2, std::string(kListingRunDone))));
}

TEST_F(ProgrammingRunTest, FastRunShowsTheSameDialogsPictureAndProgress) {
    load("plain_config.hex");
    run(RunMode::Device);
    // Taken before the second run, since the journal keeps growing. The fast run must then add
    // exactly as many entries, and the two halves must be equal.
    const std::size_t standardRun = view.journal().size();
    run(RunMode::Device, RunSpeed::Fast);
    const std::vector<std::string>& journal = view.journal();
    ASSERT_EQ(journal.size(), 2 * standardRun);
    EXPECT_TRUE(std::equal(journal.begin(), journal.begin() + std::ssize(journal) / 2,
                           journal.begin() + std::ssize(journal) / 2));
}

// The speed has no effect on a listing: both halves are the same 16 lines, and neither run puts
// anything on the port.
TEST_F(ProgrammingRunTest, FastListingRunIsAListingRun) {
    load("two_rows.hex");
    run(RunMode::Listing);
    run(RunMode::Listing, RunSpeed::Fast);
    ASSERT_EQ(view.listing.size(), 32u);
    EXPECT_TRUE(
        std::equal(view.listing.begin(), view.listing.begin() + 16, view.listing.begin() + 16));
    EXPECT_TRUE(recording.events().empty());
}

TEST_F(ProgrammingRunTest, AListingRunAsksNoWaits) {
    load("crlf.hex");
    EXPECT_EQ(askedWaits(image, RunMode::Listing, RunSpeed::Standard).count(), 0);
}

// Refusals come before any dialog, picture or port access.
class RefusedRun : public ProgrammingRunTest, public ::testing::WithParamInterface<RunMode> {};

TEST_P(RefusedRun, WhenNothingIsLoaded) {
    // userErrorOf gives the text of the error the run raised. The empty journal then shows that
    // the refusal came before the view or the dialogs were used.
    EXPECT_EQ(userErrorOf([&] { run(GetParam()); }), kNothingToProgram);
    EXPECT_TRUE(view.journal().empty());
    EXPECT_EQ(image.Config_Word(), std::nullopt);
}

// Programs what the grid shows: none of the earlier file's words.
TEST_P(RefusedRun, AfterAFileWithoutProgramWords) {
    // The first file only serves to leave program words behind. If loading the second did not
    // clear them, the run would find something to program and would not be refused.
    load("high_code_8k.hex");
    load("config_only.hex");
    EXPECT_EQ(userErrorOf([&] { run(GetParam()); }), kNoProgramWords);
    EXPECT_TRUE(view.journal().empty());
    EXPECT_EQ(image.Config_Word(), 0x3FF2);
}

// Runs each RefusedRun test in both modes. The generator's names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothModes, RefusedRun,
                         ::testing::Values(RunMode::Device, RunMode::Listing),
                         [](const ::testing::TestParamInfo<RunMode>& info) {
                             return info.param == RunMode::Device ? "Device" : "Listing";
                         });

// Built by hand instead of with the fixture because the recorder has to wrap the refusing port.
// The port's own text must reach the caller unchanged, and the journal must lack even "port
// opened".
TEST(RefusedPort, EndsTheDeviceRunBeforeAnythingIsShownOrWritten) {
    FakeDialogs dialogs;
    ProgramImage image(dialogs);
    image.load(testing::fixture("crlf.hex"));
    RefusingPort refusing("Accès au port refusé");
    RecordingPort recording(&refusing);
    VirtualTickClock clock;
    ParallelPort port(recording, clock);
    RecordingRunView view(dialogs, recording);

    EXPECT_EQ(userErrorOf([&] { runProgramming(image, port, dialogs, view, RunMode::Device); }),
              "Accès au port refusé");
    EXPECT_TRUE(view.journal().empty());
    EXPECT_EQ(image.Config_Word(), 0x3F72);
}

// A PIC16F87xA protects all its program memory when bit 13 is clear, while a PIC16F87x uses bits
// 13 and 12, repeated in bits 5 and 4. 0x1FDF holds 01 in both pairs, a partial protection there
// but a full one on an A part. 0x2FEF holds 10 in both, again partial, but leaves an A part open.
// 0x1F72 holds 01 and 11, which disagree, so it is not taken for a PIC16F87x word and gives no
// notice.
TEST(ProtectionNotice, IsGivenForAWordThatProtectsTheChosenFamilyOtherwise) {
    const struct {
        std::int32_t word;
        ChipFamily family;
        std::optional<std::string> notice;
    } cases[] = {
        {0x1FDF, ChipFamily::PIC16F87xA,
         "Le mot de configuration 0x1FDF protège toute la mémoire d'un PIC16F87xA. Programmer "
         "quand même ?"},
        {0x2FEF, ChipFamily::PIC16F87xA,
         "Le mot de configuration 0x2FEF ne protège pas la mémoire d'un PIC16F87xA. Programmer "
         "quand même ?"},
        {0x0FCF, ChipFamily::PIC16F87xA, std::nullopt},  // all of both
        {0x3FF2, ChipFamily::PIC16F87xA, std::nullopt},  // none of both
        {0x1F72, ChipFamily::PIC16F87xA, std::nullopt},  // a PIC16F87xA word protecting all
        {0x1FDF, ChipFamily::PIC16F87x, std::nullopt},
        {0x2FEF, ChipFamily::PIC16F87x, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protectionNotice(c.word, c.family), c.notice) << std::hex << c.word;
    }
}

TEST_F(ProgrammingRunTest, TheNoticeComesBeforeThePortAndCancelledEndsTheRunThere) {
    // The second record's byte address 0x400E is word 0x2007, and its bytes DF 1F, low byte first,
    // make the configuration word 0x1FDF.
    image.load(folder.write("protects.hex", ":020000000528D1\n:02400E00DF1FB2\n:00000001FF\n"));
    const std::string notice =
        "notice: Le mot de configuration 0x1FDF protège toute la mémoire d'un PIC16F87xA. "
        "Programmer quand même ?";
    dialogs.acceptsNotices = false;
    runProgramming(image, port, dialogs, view, RunMode::Device, RunSpeed::Standard,
                   ChipFamily::PIC16F87xA);
    EXPECT_EQ(view.journal(), (std::vector<std::string>{notice}));

    dialogs.acceptsNotices = true;
    runProgramming(image, port, dialogs, view, RunMode::Device, RunSpeed::Standard,
                   ChipFamily::PIC16F87xA);
    const std::vector<std::string> journal = view.journal();
    // Index 0 is the notice of the cancelled run. The five entries after it also show that the
    // family selects the jumper prompt.
    EXPECT_EQ(std::vector<std::string>(journal.begin() + 1, journal.begin() + 6),
              (std::vector<std::string>{notice, "port opened", "port traffic", "picture shown",
                                        "message: " + std::string(kJumperPromptA)}));
}

struct ImageCase {
    const char* name;
    const char* fixture;
    std::vector<std::int32_t> words;  // every word the run walks, as the grid shows it

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its output.
    // Without it the parameter would be dumped as raw bytes.
    friend void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }
};

class TwoRowRun : public ProgrammingRunTest, public ::testing::WithParamInterface<ImageCase> {
protected:
    // The base class has already built the image by the time this body runs, and GetParam() may be
    // called in a fixture's constructor.
    TwoRowRun() { load(GetParam().fixture); }
};

TEST_P(TwoRowRun, ListsEveryWordAndShowsTheListing) {
    run(RunMode::Listing);
    EXPECT_EQ(view.listing, listingOf(GetParam().words));
    // A listing has one step per row and none for a configuration word, hence a maximum of 2. The
    // lines are handed over together after both rows, and no port entry appears at all.
    EXPECT_EQ(view.journal(), (std::vector<std::string>{"maximum 2", "position 0", "position 1",
                                                        "16 listing lines", "listing shown",
                                                        "position 2", kListingDone, "position 1"}));
}

TEST_P(TwoRowRun, ErasesProgramsEveryWordFromAddressZeroThenTheConfiguration) {
    // Kept to prove that a device run only reads the grid, even where it walks a row past the
    // grid's end.
    const std::string gridBefore = image.grid().lines().text();
    run(RunMode::Device);
    // Sent after the erase to bring the chip's address counter back to zero. Without it the words
    // would not start at the first address.
    const std::vector<std::string> restart{"64", "65"};
    EXPECT_EQ(wire(), kLineSearch + eraseWire() + restart + wordsWire(GetParam().words) +
                          configurationWire(0x3FFF));
    const std::vector<std::string> journal = view.journal();
    EXPECT_EQ(std::vector<std::string>(journal.end() - 5, journal.end()),
              (std::vector<std::string>{"picture shown", kDeviceDone, "picture closed",
                                        "port closed", "position 1"}));
    EXPECT_EQ(image.grid().lines().text(), gridBefore);
}

// "Programmation rapide" writes each block at the chip's limit instead.
TEST_P(TwoRowRun, ForAPic16F87xAErasesProgramsTheBlocksThenWritesTheConfigurationLast) {
    const std::vector<std::int32_t>& words = GetParam().words;
    const std::vector<std::string> restart{"64", "65"};
    // The same sequence is expected at both speeds, as is Chip_Erase. Only the way the blocks are
    // written depends on the speed.
    const auto configuration = [](ParallelPort& p) { Write_Config_A(p, 0x3FFF); };
    for (const auto& [speed, write] : {std::pair{RunSpeed::Standard, LatchWrite::EraseAndProgram},
                                       std::pair{RunSpeed::Fast, LatchWrite::ProgramOnly}}) {
        std::vector<std::string> blocks;
        for (std::size_t start = 0; start < words.size(); start += kBlockWords) {
            // copy_n takes a full block each time, so the number of words in a case must be a
            // multiple of kBlockWords, or it would read past the end of the vector.
            std::array<std::int32_t, kBlockWords> block{};
            std::copy_n(words.begin() + static_cast<std::ptrdiff_t>(start), kBlockWords,
                        block.begin());
            blocks = blocks + wireOf([&](ParallelPort& p) { programBlock(p, block, write); });
        }
        // Both speeds share the fixture's recorder, so the frames of the first pass must go before
        // the second is compared.
        recording.clear();
        runProgramming(image, port, dialogs, view, RunMode::Device, speed, ChipFamily::PIC16F87xA);
        EXPECT_EQ(wire(),
                  kLineSearch + wireOf(Chip_Erase) + restart + blocks + wireOf(configuration));
    }
    EXPECT_EQ(dialogs.messages().front(), kJumperPromptA);
}

TEST_P(TwoRowRun, FastRunHasTheSameStepsWithOnlyTheWordsChanged) {
    run(RunMode::Device, RunSpeed::Fast);
    const std::vector<std::string> restart{"64", "65"};
    // Erase and configuration are built with the chip's pacing too. In the case RowPastTheGrid the
    // blank second row shrinks to eight frames "6", while the word 0x0000 is written in full,
    // since only 0x3FFF is blank.
    EXPECT_EQ(wire(), kLineSearch + eraseWire(chipPacing()) + restart +
                          fastWordsWire(GetParam().words) +
                          configurationWire(0x3FFF, chipPacing()));
}

// Both cases must hold exactly 16 words, two full rows, because the expected journal has a maximum
// of 2 and 16 listing lines.
INSTANTIATE_TEST_SUITE_P(
    Images, TwoRowRun,
    ::testing::Values(
        ImageCase{"TwoRecords",
                  "two_rows.hex",
                  {0x2805, 0x0000, 0x3FFF, 0x0000, 0x0001, 0x0123, 0x1FFF, 0x0AAA, 0x3000, 0x0080,
                   0x00FF, 0x2008, 0x1683, 0x0185, 0x3A5C, 0x0064}},
        // End_Address 8 asks for a second row the one-row grid lacks: a blank row of its fill.
        ImageCase{"RowPastTheGrid",
                  "one_record.hex",
                  {0x3001, 0x0086, 0x2802, 0x0000, 0x3FFE, 0x0020, 0x0041, 0x007F, 0x3FFF, 0x3FFF,
                   0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF}}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

// One file and what its EEPROM and ID words add to a run. An empty wire means that the memory is
// left out altogether, its "64", "65" restart included.
struct DataCase {
    const char* name;
    std::string text;                     // the file
    std::vector<std::string> eepromWire;  // what the run sends for the EEPROM, then
    std::vector<std::string> idWire;      // for the ID words
    // Two rows of code, one step for each started row of eight EEPROM bytes, one for the ID words
    // if there are any, and one for the configuration. Nine EEPROM bytes thus give 2 + 2 + 1 = 5.
    int steps;

    friend void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }
};

class DataRun : public ProgrammingRunTest, public ::testing::WithParamInterface<DataCase> {
protected:
    DataRun() { image.load(folder.write("data.hex", GetParam().text)); }

    testing::TempFolder folder;
};

// The first two rows of a file's code, before its other records.
const std::string kCode =
    ":100000000528000000000000090083168601831205\n"
    ":0C00100055308600102086090A280800E0\n";

TEST_P(DataRun, WritesTheEepromThenTheIdWordsThenTheProgramAndLastTheConfiguration) {
    run(RunMode::Device);
    std::vector<std::int32_t> words;
    // Read from the grid because kCode holds only 14 words, 8 and then 6. The last two cells of
    // the second row are the grid's fill, and the run programs them as well.
    for (int i = 0; i < 2 * WordGrid::kWordsPerRow; ++i) {
        words.push_back(image.grid().word(i / WordGrid::kWordsPerRow, i % WordGrid::kWordsPerRow));
    }
    const std::vector<std::string> restart{"64", "65"};
    // Each file's configuration word is 0x0E42, sent with bit 7 set as 0x0EC2. It goes last, after
    // the program.
    EXPECT_EQ(wire(), kLineSearch + eraseWire() + GetParam().eepromWire + GetParam().idWire +
                          restart + wordsWire(words) + configurationWire(0x0EC2));

    std::vector<std::string> progress;
    for (const std::string& entry : view.journal()) {
        // Keeps the progress entries only. Dialogs, pictures and port traffic have their place in
        // the journal checked by other tests.
        if (entry.starts_with("maximum") || entry.starts_with("position")) {
            progress.push_back(entry);
        }
    }
    std::vector<std::string> expected{"maximum " + std::to_string(GetParam().steps)};
    // Positions count from 0 up to one below the maximum while the run works.
    for (int step = 0; step < GetParam().steps; ++step) {
        expected.push_back("position " + std::to_string(step));
    }
    // The bar full for the final message, then back at its start.
    expected.push_back("position " + std::to_string(GetParam().steps));
    expected.push_back("position 1");
    EXPECT_EQ(progress, expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, DataRun, ::testing::Values(
    // EEPROM bytes 3 to 7: the erased ones only stepped over. A step for the row.
    DataCase{"EepromAtAnOddOffset",
             kCode + ":02400E00420E60\n:0A420600010002000300FF00A50004\n:00000001FF\n",
             {"64", "65", "6", "6", "6", "3=0001", "8", "6", "3=0002", "8", "6", "3=0003", "8", "6",
              "6", "3=00A5", "8", "6"},
             {}, 4},
    // Nine bytes: two steps.
    DataCase{"EepromOverTwoRows",
             kCode + ":02400E00420E60\n:124200000100020003000400050006000700080009007F\n:00000001FF\n",
             {"64", "65", "3=0001", "8", "6", "3=0002", "8", "6", "3=0003", "8", "6", "3=0004",
              "8", "6", "3=0005", "8", "6", "3=0006", "8", "6", "3=0007", "8", "6", "3=0008", "8",
              "6", "3=0009", "8", "6"},
             {}, 5},
    DataCase{"IdWords",
             kCode + ":084000000100020003000400AE\n:02400E00420E60\n:00000001FF\n",
             {},
             {"64", "65", "0=0001", "8", "6", "2=0002", "8", "6", "2=0003", "8", "6", "2=0004", "8",
              "6"},
             4},
    // Only the low 14 bits reach the chip: 0xFFFF leaves the word erased like 0x3FFF.
    DataCase{"ErasedIdWordsSkipped",
             kCode + ":08400000FF3F0500FFFF070070\n:02400E00420E60\n:00000001FF\n",
             {},
             {"64", "65", "0=3FFF", "6", "2=0005", "8", "6", "6", "2=0007", "8", "6"},
             4}),
    [](const ::testing::TestParamInfo<DataCase>& info) { return info.param.name; });
// clang-format on

TEST_F(ProgrammingRunTest, FastRunWritesTheEepromAndIdWordsWithBeginProgrammingOnly) {
    testing::TempFolder folder;
    image.load(folder.write("data.hex", kCode + ":064200000100FF000200B6\n:024000000100BD\n"
                                                ":02400E00420E60\n:00000001FF\n"));
    run(RunMode::Device, RunSpeed::Fast);
    std::vector<std::int32_t> words;
    for (int i = 0; i < 2 * WordGrid::kWordsPerRow; ++i) {
        words.push_back(image.grid().word(i / WordGrid::kWordsPerRow, i % WordGrid::kWordsPerRow));
    }
    // The bytes are 0x01, 0xFF and 0x02. The erased one in the middle costs a single "6" with no
    // load and no wait, and the other two get "24" and 4 ms where a standard run sends "8".
    const std::vector<std::string> eeprom{"64", "65",     "3=0001", "24",     "wait 4", "6",
                                          "6",  "3=0002", "24",     "wait 4", "6"};
    // The first ID word travels in the "0=" frame, which also moves the chip to that memory. The
    // other three are blank here and are only stepped over.
    const std::vector<std::string> id{"64", "65", "0=0001", "24", "wait 4", "6", "6", "6", "6"};
    const std::vector<std::string> restart{"64", "65"};
    EXPECT_EQ(wire(), kLineSearch + eraseWire(chipPacing()) + eeprom + id + restart +
                          fastWordsWire(words) + configurationWire(0x0EC2, chipPacing()));
}

}  // namespace
}  // namespace varnok
