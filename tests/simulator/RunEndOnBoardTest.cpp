// However a device run ends before its end, the chip on the board is left in reset once its
// self-timed cycle is over, the port released, and the run says how far it got.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <tuple>

#include "device/CommandSender.h"
#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "programming/ProgrammingRun.h"
#include "simulator/SimulatedBoard.h"
#include "support/FakeDialogs.h"
#include "support/Fixtures.h"
#include "support/HookedPort.h"
#include "support/RecordingRunView.h"
#include "varnok-sim/BoardUser.h"

namespace varnok {
namespace {

using testing::FakeDialogs;
using Kind = FakeDialogs::Shown::Kind;

enum class Moment {
    BeforeTheClaim,
    AfterABegin,
    AtTheNotice,
    AfterTheClaim,
    AtThePrompt,
    AtTheEnd,
    PortLost
};

struct EndCase {
    const char* name;
    Moment moment;
    RunEnd::Reached reached;
    bool resetHeld;
    const char* line;

    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

// A family at a speed, and the command whose cycle writes the first word (its nth sending):
// the first cycle of the program words, after the bulk erase's.
struct FamilySpeed {
    const char* name;
    ChipFamily family;
    RunSpeed speed;
    int firstBegin;
    int nth;

    // Begin Programming Only on an A part waits for End Programming: a port lost in it leaves
    // the block unwritten.
    bool timedByTheProgrammer() const {
        return family == ChipFamily::PIC16F87xA && speed == RunSpeed::Fast;
    }
    friend void PrintTo(const FamilySpeed& f, std::ostream* os) { *os << f.name; }
};

// A board with one part's chip in virtual time, every port write recorded, a hook on the port,
// the user at it, a file loaded, and what the run leaves.
struct BoardRun {
    BoardRun(ChipPart part, const char* hexFile) : board(part, clock) {
        image.load(testing::fixture(hexFile));
        port.setStopFlag(&stop);
    }

    std::atomic<bool> stop = false;
    FakeDialogs dialogs;
    ProgramImage image{dialogs};
    VirtualTickClock clock;
    SimulatedBoard board;
    RecordingPort recording{&board};
    testing::HookedPort hooked{recording};
    ParallelPort port{hooked, clock};
    BoardUser user{dialogs, board};
    testing::RecordingRunView view{dialogs, recording};
    RunEnd end;
};

// The number of port writes up to and with the last bit of the `nth` (from 1) command `code` of
// a run, read from its data register as the chip reads it: a bit at each falling clock edge,
// six for a command, then sixteen for the frame of a load or a read.
std::size_t writesThroughCommand(const std::vector<PortEvent>& events, std::uint16_t data, int code,
                                 int nth) {
    std::size_t writes = 0;
    bool clockHigh = false;
    int bits = 0;
    int unit = 0;
    int unitBits = 6;
    for (const PortEvent& event : events) {
        if (event.kind != PortEvent::Kind::Write) {
            continue;
        }
        ++writes;
        if (event.address != data) {
            continue;
        }
        const bool clock = (event.value & 0x08) != 0;
        if (clockHigh && !clock) {
            unit |= ((event.value >> 1) & 1) << bits;
            if (++bits == unitBits) {
                const bool command = unitBits == 6;
                if (command && unit == code && --nth == 0) {
                    return writes;
                }
                unitBits = command && (unit == 0 || (unit >= 2 && unit <= 5)) ? 16 : 6;
                bits = 0;
                unit = 0;
            }
        }
        clockHigh = clock;
    }
    return 0;
}

// How many commands `code` the run sent.
int commandsSent(const std::vector<PortEvent>& events, int code) {
    int sent = 0;
    while (writesThroughCommand(events, kLpt1.data, code, sent + 1) != 0) {
        ++sent;
    }
    return sent;
}

// A run of one family at one speed, on a board with that family's chip.
struct FamilyRun : BoardRun {
    FamilyRun(const FamilySpeed& f, const char* hexFile)
        : BoardRun(f.family == ChipFamily::PIC16F87xA ? ChipPart::PIC16F877A : ChipPart::PIC16F877,
                   hexFile),
          familySpeed(f) {}

    // Runs the image and gives the text of what ended the run.
    std::string runUntilItEnds() {
        try {
            runProgramming(image, port, user, view, RunMode::Device, familySpeed.speed,
                           familySpeed.family, &end);
        } catch (const UserError& ended) {
            return ended.what();
        }
        return "(not ended)";
    }

    // The writes up to and with the last bit of the first word's cycle command.
    std::size_t firstBeginEnds() const {
        FamilyRun whole(familySpeed, "plain_config.hex");
        whole.runUntilItEnds();
        return writesThroughCommand(whole.recording.events(), kLpt1.data, familySpeed.firstBegin,
                                    familySpeed.nth);
    }

    bool promptShown() const {
        for (const FakeDialogs::Shown& shown : dialogs.shown) {
            if (shown.text.starts_with("Placer le cavalier")) {
                return true;
            }
        }
        return false;
    }

    FamilySpeed familySpeed;
};

class RunEndOnBoard : public ::testing::TestWithParam<std::tuple<EndCase, FamilySpeed>> {};

TEST_P(RunEndOnBoard, LeavesTheChipInResetOnceItsCycleIsOverReleasesThePortAndSaysSo) {
    const auto& [c, familySpeed] = GetParam();
    // A file without its configuration word: a notice before every run.
    FamilyRun run(familySpeed,
                  c.moment == Moment::AtTheNotice ? "no_config.hex" : "plain_config.hex");
    const auto stopNow = [&run] { run.stop = true; };
    switch (c.moment) {
        case Moment::BeforeTheClaim:
            // As a Ctrl+C while the run's time is planned.
            run.stop = true;
            break;
        case Moment::AfterABegin:
            run.hooked.hookAt = run.firstBeginEnds();
            run.hooked.hook = stopNow;
            break;
        case Moment::AfterTheClaim:
            run.hooked.hook = stopNow;
            break;
        case Moment::PortLost:
            run.hooked.lostAfter = run.firstBeginEnds();
            break;
        default:
            run.dialogs.onShown = [&](const FakeDialogs::Shown& shown) {
                const bool atTheNotice = shown.kind == Kind::Notice;
                const bool atThePrompt = shown.text.starts_with("Placer le cavalier");
                const bool atTheEnd = shown.kind == Kind::Confirmation;
                if ((c.moment == Moment::AtTheNotice && atTheNotice) ||
                    (c.moment == Moment::AtThePrompt && atThePrompt) ||
                    (c.moment == Moment::AtTheEnd && atTheEnd)) {
                    run.stop = true;
                }
            };
    }

    const std::string endedBy = run.runUntilItEnds();

    if (c.moment == Moment::PortLost) {
        EXPECT_EQ(endedBy, "Écriture impossible sur le port LPT1 (0x0378) : No such device : " +
                               std::string(kPartlyProgrammed));
    } else {
        EXPECT_EQ(endedBy, RunStopped().what());
    }
    EXPECT_TRUE(run.end.settled);
    EXPECT_EQ(run.end.reached, c.reached);
    EXPECT_EQ(run.end.resetHeld, c.resetHeld);
    EXPECT_EQ(runEndLine("VarnokLVP", "CAUSE", run.end),
              std::string("VarnokLVP : CAUSE, ") + c.line);
    EXPECT_TRUE(run.board.violations().empty()) << run.board.violations().front().text;
    if (c.reached == RunEnd::Reached::Nothing) {
        EXPECT_TRUE(run.recording.events().empty()) << "the port was touched";
        return;
    }
    EXPECT_EQ(run.recording.events().back().kind, PortEvent::Kind::Close);
    if (c.resetHeld) {
        EXPECT_EQ(run.board.controlRegister() & 0x01, 0x01);
        EXPECT_EQ(run.board.dataRegister(), 0x00);
        EXPECT_FALSE(run.board.chip().inProgrammingMode());
    }
    // No dialog once the stop came: the prompt only where the stop came at it or after it.
    EXPECT_EQ(run.promptShown(), c.moment != Moment::AfterTheClaim);
    // The cycle under way when the stop came was not cut short: its word is written, unless the
    // port went away before the command that ends it.
    const bool cycleEnded = c.moment != Moment::PortLost || !familySpeed.timedByTheProgrammer();
    const auto firstWord = static_cast<std::uint16_t>(run.image.grid().word(0, 0) & 0x3FFF);
    EXPECT_EQ(
        run.board.chip().memory().program[0] == firstWord,
        cycleEnded && (c.reached == RunEnd::Reached::Chip || c.reached == RunEnd::Reached::Done));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RunEndOnBoard,
    ::testing::Combine(
        ::testing::Values(
            EndCase{"StopInTheCycleOfAWord", Moment::AfterABegin, RunEnd::Reached::Chip, true,
                    "programmation arrêtée, puce partiellement programmée et maintenue en reset, "
                    "port libéré."},
            EndCase{"StopAtTheNotice", Moment::AtTheNotice, RunEnd::Reached::Nothing, false,
                    "programmation non commencée, port non ouvert."},
            EndCase{"StopBeforeTheClaim", Moment::BeforeTheClaim, RunEnd::Reached::Nothing, false,
                    "programmation non commencée, port non ouvert."},
            EndCase{"StopBetweenTheClaimAndThePrompt", Moment::AfterTheClaim, RunEnd::Reached::Port,
                    true,
                    "programmation non commencée, puce inchangée et maintenue en reset, port "
                    "libéré."},
            EndCase{"StopAtThePrompt", Moment::AtThePrompt, RunEnd::Reached::Port, true,
                    "programmation non commencée, puce inchangée et maintenue en reset, port "
                    "libéré."},
            EndCase{"StopAtTheFinalMessage", Moment::AtTheEnd, RunEnd::Reached::Done, true,
                    "programmation terminée, puce maintenue en reset, port libéré."},
            EndCase{"PortLostAfterAWord", Moment::PortLost, RunEnd::Reached::Chip, false,
                    "programmation arrêtée, puce partiellement programmée, pas maintenue en "
                    "reset (port inaccessible), port libéré."}),
        ::testing::Values(FamilySpeed{"Pic16F87xDefault", ChipFamily::PIC16F87x, RunSpeed::Standard,
                                      kBeginEraseProgramming, 3},
                          FamilySpeed{"Pic16F87xFast", ChipFamily::PIC16F87x, RunSpeed::Fast,
                                      kBeginProgrammingOnly, 1},
                          FamilySpeed{"Pic16F87xADefault", ChipFamily::PIC16F87xA,
                                      RunSpeed::Standard, kBeginEraseProgramming, 1},
                          FamilySpeed{"Pic16F87xAFast", ChipFamily::PIC16F87xA, RunSpeed::Fast,
                                      kBeginProgrammingOnly, 1})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

struct CycleCase {
    const char* name;
    ChipFamily family;
    RunSpeed speed;
    int beginCode;     // the command whose cycle the stop comes in,
    int nth;           // at its nth sending
    int firstWord;     // what that cycle writes: the words from firstWord
    int wordsWritten;  // to firstWord + wordsWritten

    friend void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }
};

// A run of the case's family at its speed, on plain_config.hex.
struct CycleRun : FamilyRun {
    explicit CycleRun(const CycleCase& c)
        : FamilyRun({c.name, c.family, c.speed, c.beginCode, c.nth}, "plain_config.hex") {}
};

class StopInACycle : public ::testing::TestWithParam<CycleCase> {};

// Never out of programming mode inside a cycle, self-timed or timed by the programmer: the words
// of the cycle under way reach the chip, and nothing is left for the chip to object to.
TEST_P(StopInACycle, LeavesItsWordsWrittenAndTheChipInReset) {
    const CycleCase& c = GetParam();
    CycleRun whole(c);
    whole.runUntilItEnds();
    ASSERT_TRUE(whole.board.violations().empty()) << whole.board.violations().front().text;
    const std::size_t stopAt =
        writesThroughCommand(whole.recording.events(), kLpt1.data, c.beginCode, c.nth);
    ASSERT_GT(stopAt, 0u) << "no command " << c.beginCode << " number " << c.nth;

    CycleRun stopped(c);
    stopped.hooked.hookAt = stopAt;
    stopped.hooked.hook = [&] { stopped.stop = true; };
    stopped.runUntilItEnds();

    EXPECT_TRUE(stopped.board.violations().empty()) << stopped.board.violations().front().text;
    EXPECT_EQ(stopped.end.reached, RunEnd::Reached::Chip);
    EXPECT_TRUE(stopped.end.resetHeld);
    EXPECT_EQ(stopped.board.controlRegister() & 0x01, 0x01);
    EXPECT_FALSE(stopped.board.chip().inProgrammingMode());
    const std::vector<std::uint16_t>& program = stopped.board.chip().memory().program;
    for (int word = c.firstWord; word < c.firstWord + c.wordsWritten; ++word) {
        EXPECT_EQ(program[static_cast<std::size_t>(word)],
                  stopped.image.grid().word(word / 8, word % 8) & 0x3FFF)
            << "word " << word;
    }
    EXPECT_EQ(program[static_cast<std::size_t>(c.firstWord + c.wordsWritten)], 0x3FFF)
        << "the run went on after the stop";
    // Each End Programming ends a cycle the programmer times, the run's end's included.
    const std::vector<PortEvent>& events = stopped.recording.events();
    EXPECT_EQ(commandsSent(events, kEndProgramming),
              stopped.familySpeed.timedByTheProgrammer()
                  ? commandsSent(events, kBeginProgrammingOnly)
                  : 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FamiliesAndSpeeds, StopInACycle, ::testing::Values(
    // The bulk erase's two cycles come first.
    CycleCase{"Pic16F87xDefault", ChipFamily::PIC16F87x, RunSpeed::Standard,
              kBeginEraseProgramming, 4, 1, 1},
    CycleCase{"Pic16F87xFast", ChipFamily::PIC16F87x, RunSpeed::Fast, kBeginProgrammingOnly, 2, 1,
              1},
    CycleCase{"Pic16F87xADefault", ChipFamily::PIC16F87xA, RunSpeed::Standard,
              kBeginEraseProgramming, 2, 8, 8},
    // Inside a Begin Programming Only that only End Programming ends.
    CycleCase{"Pic16F87xAFast", ChipFamily::PIC16F87xA, RunSpeed::Fast, kBeginProgrammingOnly, 2,
              8, 8},
    // Right after the last block's End Programming: that cycle is over, none to end.
    CycleCase{"Pic16F87xAFastAfterTheLastBlock", ChipFamily::PIC16F87xA, RunSpeed::Fast,
              kEndProgramming, 4, 24, 8}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Stopped in the read back, or after it before the configuration word's write: not finished,
// since the chip has no configuration word yet; the line says whether the memories read back.
TEST(StopBeforeTheConfigurationWord, IsAStoppedRunThatSaysWhatReadBack) {
    const CycleCase c{"", ChipFamily::PIC16F87x, RunSpeed::Standard, kLoadConfiguration, 0, 0, 0};
    CycleRun whole(c);
    whole.runUntilItEnds();
    const std::vector<PortEvent>& events = whole.recording.events();
    const struct {
        const char* moment;
        std::size_t hookAt;
        const char* line;
    } moments[] = {
        // The device ID's read first, then the first word's.
        {"in the read back", writesThroughCommand(events, kLpt1.data, kReadDataProgram, 2),
         "programmation arrêtée, puce partiellement programmée et maintenue en reset, port "
         "libéré."},
        // The configuration word's Load Configuration, before the one that reads it back.
        {"after it",
         writesThroughCommand(events, kLpt1.data, kLoadConfiguration,
                              commandsSent(events, kLoadConfiguration) - 1),
         "programmation arrêtée, puce relue identique mais sans mot de configuration (non "
         "protégée) et maintenue en reset, port libéré."},
    };
    for (const auto& m : moments) {
        ASSERT_GT(m.hookAt, 0u) << m.moment;
        CycleRun stopped(c);
        stopped.hooked.hookAt = m.hookAt;
        stopped.hooked.hook = [&] { stopped.stop = true; };
        stopped.runUntilItEnds();
        EXPECT_EQ(stopped.end.reached, RunEnd::Reached::Chip) << m.moment;
        EXPECT_EQ(stopped.board.chip().memory().config, 0x3FFF) << m.moment;
        EXPECT_EQ(runEndLine("VarnokLVP", "CAUSE", stopped.end),
                  std::string("VarnokLVP : CAUSE, ") + m.line);
        EXPECT_TRUE(stopped.board.violations().empty()) << m.moment;
    }
}

// A claim starts the count of the chip's cycles afresh: a second run stopped at its prompt has
// changed nothing, whatever the first one wrote.
TEST(SecondRun, StoppedAtItsPromptLeavesTheChipAsTheFirstLeftIt) {
    const CycleCase c{"", ChipFamily::PIC16F87x, RunSpeed::Standard, 0, 0, 0, 0};
    CycleRun runs(c);
    runs.runUntilItEnds();
    ASSERT_EQ(runs.end.reached, RunEnd::Reached::Finished);
    runs.dialogs.onShown = [&](const FakeDialogs::Shown& shown) {
        if (shown.text.starts_with("Placer le cavalier")) {
            runs.stop = true;
        }
    };
    RunEnd second;
    try {
        runProgramming(runs.image, runs.port, runs.user, runs.view, RunMode::Device,
                       RunSpeed::Standard, ChipFamily::PIC16F87x, &second);
    } catch (const RunStopped&) {
    }
    EXPECT_EQ(second.reached, RunEnd::Reached::Port);
    EXPECT_EQ(runEndLine("VarnokLVP", "CAUSE", second),
              "VarnokLVP : CAUSE, programmation non commencée, puce inchangée et maintenue en "
              "reset, port libéré.");
}

TEST(RunEndLine, SaysTheRunFinishedOrWasNotSettled) {
    RunEnd end;
    EXPECT_EQ(runEndLine("VarnokLVP", stopSignalCause("SIGTERM"), end),
              "VarnokLVP : signal SIGTERM reçu, programmation interrompue, état de la puce et du "
              "port inconnu.");
    end.reached = RunEnd::Reached::Finished;
    end.settled = true;
    EXPECT_EQ(runEndLine("VarnokLVP", stopSignalCause("SIGHUP"), end),
              "VarnokLVP : signal SIGHUP reçu, programmation terminée, port libéré.");
    // Every command sent, but the port failed before the reset.
    end.reached = RunEnd::Reached::Done;
    EXPECT_EQ(runEndLine("VarnokLVP", "CAUSE", end),
              "VarnokLVP : CAUSE, programmation terminée, puce programmée, pas maintenue en reset "
              "(port inaccessible), port libéré.");
}

// The cause of a failed run's line says the failure once, and lets the line go on.
TEST(RunEndLine, TakesAFailureAsItsCause) {
    const std::string lost = "Écriture impossible sur le port LPT1 (0x0378) : périphérique absent";
    EXPECT_EQ(failureCause(lost + " : " + std::string(kPartlyProgrammed)), "erreur : " + lost);
    EXPECT_EQ(
        failureCause("Vérification échouée : 1 mot différent ; mot de configuration non écrit."),
        "erreur : Vérification échouée : 1 mot différent ; mot de configuration non écrit");
    EXPECT_EQ(failureCause(lost), "erreur : " + lost);
}

}  // namespace
}  // namespace varnok
