// A run on a board that brings PGD back to the port: the chip's device ID before the erase,
// every cell read back before the configuration word, and what the run says when the chip, the
// line or the user do not play along.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "programming/ProgrammingRun.h"
#include "programming/Verification.h"
#include "simulator/SimulatedBoard.h"
#include "support/BoardAndUser.h"
#include "support/FakeDialogs.h"
#include "support/Fixtures.h"
#include "support/RecordingRunView.h"
#include "varnok-sim/BoardUser.h"

namespace varnok {
namespace {

using testing::FakeDialogs;

// The same text serves as the retry dialog and as the error that ends the run when the retry is
// declined, so the tests compare it whole. 0x3FFF is fourteen bits all set, the value an erased
// word has too.
const std::string kNotAnswering =
    "La puce ne répond pas (identifiant lu 0x3FFF) : cavalier sur PRGM ? alimentation ? LVP "
    "encore actif sur cette puce ?";

// `words` is the number of program words in the image, 32 for plain_config.hex; the EEPROM and ID
// counts are the same for the four parts tested, so they are fixed in the text.
std::string verifiedDone(int words) {
    return "Programmation terminée et vérifiée : " + std::to_string(words) +
           " mots, 256 octets d'EEPROM, 4 mots ID et la configuration relus identiques. " +
           std::string(kRemoveJumper);
}

// plain_config.hex (32 words, configuration word 0x3FF2) on a board in virtual time, the user at
// it moving the jumper as the dialogs say.
struct BoardRun : testing::BoardAndUser {
    // The image is loaded here and the run started separately, so a test can change the board, the
    // chip's faults or the dialogs in between.
    explicit BoardRun(ChipPart part = ChipPart::PIC16F877) : BoardAndUser(part) {
        image.load(testing::fixture("plain_config.hex"));
    }

    // What ended the run, empty when it finished.
    std::string run(RunSpeed speed = RunSpeed::Standard, ChipChecks checks = {}) {
        // Overwrites any part the caller set: the part expected, and the family derived from it
        // below, are those of the chip on the board.
        checks.part = board.chip().part();
        // A user who leaves the jumper where it is answers the dialogs alone.
        Dialogs& answering = movesTheJumper ? static_cast<Dialogs&>(user) : dialogs;
        // Only a UserError becomes text; another exception leaves run() and fails the test. `end`
        // is passed by address, so what it recorded can still be read after a throw.
        try {
            runProgramming(image, port, answering, view, RunMode::Device, speed,
                           familyOf(*checks.part), &end, checks);
        } catch (const UserError& ended) {
            return ended.what();
        }
        return {};
    }
    // Tells whether the run got as far as asking for the jumper, by the start of the text of each
    // dialog shown so far.
    bool promptShown() const {
        return std::ranges::any_of(dialogs.shown, [](const FakeDialogs::Shown& shown) {
            return shown.text.starts_with("Placer le cavalier");
        });
    }

    RunEnd end;
    bool movesTheJumper = true;
};

// Pairing each part with one speed takes both families through both speeds in four runs.
TEST(ReadBack, AVerifiedRunNamesThePartFoundAndWhatItReadBack) {
    for (const auto& [part, speed] : {std::pair{ChipPart::PIC16F877, RunSpeed::Standard},
                                      std::pair{ChipPart::PIC16F876, RunSpeed::Fast},
                                      std::pair{ChipPart::PIC16F877A, RunSpeed::Standard},
                                      std::pair{ChipPart::PIC16F876A, RunSpeed::Fast}}) {
        BoardRun b(part);
        EXPECT_EQ(b.run(speed), "") << partName(part);
        EXPECT_EQ(b.dialogs.shown.back().text, verifiedDone(32)) << partName(part);
        // Stops the test before the dereferences below if no chip was found.
        ASSERT_TRUE(b.end.chip);
        EXPECT_EQ(b.end.chip->part, part);
        EXPECT_EQ(b.end.chip->revision, 8);
        EXPECT_TRUE(b.end.verified);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(b.board.violations().empty()) << b.board.violations().front().text;
    }
}

// With the line on Busy the ending is the same verified one. With std::nullopt nothing can be read
// back: the chip is still programmed, but `chip` stays empty and `verified` false, so the
// configuration word is checked in the simulated memory itself.
TEST(ReadBack, FindsTheLineOnBusyAndRunsAsTodayWithoutOne) {
    BoardRun busy;
    busy.board.setReturnLine(StatusPin::Busy);
    EXPECT_EQ(busy.run(), "");
    EXPECT_EQ(busy.dialogs.shown.back().text, verifiedDone(32));

    BoardRun none;
    none.board.setReturnLine(std::nullopt);
    EXPECT_EQ(none.run(), "");
    EXPECT_EQ(none.dialogs.shown.back().text, kDeviceRunDone);
    EXPECT_FALSE(none.end.chip);
    EXPECT_FALSE(none.end.verified);
    EXPECT_EQ(none.board.chip().memory().config, 0x3FF2);
}

// The final text is the one of a board without a return line, so `end.chip` is what shows that the
// ID was read.
TEST(ReadBack, WithoutVerificationTheDeviceIdIsStillChecked) {
    BoardRun b;
    ChipChecks checks;
    checks.verify = false;
    EXPECT_EQ(b.run(RunSpeed::Standard, checks), "");
    EXPECT_EQ(b.dialogs.shown.back().text, kDeviceRunDone);
    ASSERT_TRUE(b.end.chip);
    EXPECT_FALSE(b.end.verified);
}

// How a run that reads back ends where something is wrong: what it says, how far it got, and
// whether the configuration word was written.
struct FaultCase {
    const char* name;
    ChipPart part;
    RunSpeed speed;
    // Called on the finished BoardRun just before run().
    std::function<void(BoardRun&)> fault;
    std::string ended;
    RunEnd::Reached reached;
    bool configWritten;
    // The board objects: writes the chip's protection refuses, clocks a chip out of programming
    // mode ignores.
    bool violations = false;

    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class ReadBackFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReadBackFault, StopsTheRunWithTheChipInResetAndThePortReleased) {
    const FaultCase& c = GetParam();
    BoardRun b(c.part);
    c.fault(b);
    // Taken after the fault, which may itself set the word (0x0F42 in the protected case), and
    // before the run, so an unwritten word is compared with its real starting value.
    const std::uint16_t configBefore = b.board.chip().memory().config;
    EXPECT_EQ(b.run(c.speed), c.ended);
    EXPECT_EQ(b.end.reached, c.reached);
    EXPECT_TRUE(b.end.resetHeld);
    EXPECT_EQ(b.recording.events().back().kind, PortEvent::Kind::Close);
    EXPECT_FALSE(b.board.chip().inProgrammingMode());
    EXPECT_EQ(b.board.chip().memory().config, c.configWritten ? 0x3FF2 : configBefore);
    // Checked both ways: a case that expects violations fails if the board recorded none.
    EXPECT_EQ(b.board.violations().empty(), !c.violations);
}

// The last field is the level the bit is stuck at. With bit 13 at one, 0x0BA0 reads 0x0BA0 |
// 0x2000 = 0x2BA0; with bit 2, 0x3FF2 reads 0x3FF6. A word that already has the bit set shows no
// difference, and memory() still gives the value written.
void stuckAt(BoardRun& b, std::uint16_t address, int bit) {
    b.board.chip().faults().stuckBit = ChipFaults::StuckBit{address, bit, true};
}

const std::string kStuckWord =
    "Vérification échouée : 1 mot différent, à 0x0012 : lu 0x2BA0, attendu 0x0BA0 ; mot de "
    "configuration non écrit";

// `reached` follows the order of the run: Port while nothing is written, Chip when the memories
// read back wrong and the configuration word is withheld, Done when only that word, written last,
// reads back wrong. An unstable line set to 3 fails in the search; set to 500 it passes the search
// and the device ID and fails in the reads.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReadBackFault,
    ::testing::Values(
        FaultCase{"StuckBit", ChipPart::PIC16F877, RunSpeed::Standard,
                  [](BoardRun& b) { stuckAt(b, 0x0012, 13); }, kStuckWord, RunEnd::Reached::Chip,
                  false},
        FaultCase{"StuckBitOnAFastA", ChipPart::PIC16F877A, RunSpeed::Fast,
                  [](BoardRun& b) { stuckAt(b, 0x0012, 13); }, kStuckWord, RunEnd::Reached::Chip,
                  false},
        FaultCase{"StuckConfigurationBit", ChipPart::PIC16F877, RunSpeed::Fast,
                  [](BoardRun& b) { stuckAt(b, 0x2007, 2); },
                  "Vérification échouée : mot de configuration lu 0x3FF6, attendu 0x3FF2 (bit 2 "
                  "différent)",
                  RunEnd::Reached::Done, true},
        FaultCase{"ProtectedChipThatTheEraseLeaves", ChipPart::PIC16F877, RunSpeed::Standard,
                  [](BoardRun& b) {
                      // Protection that survives the erase makes the chip refuse the writes, which
                      // the board records as violations, and the first word reads 0x0000 instead
                      // of 0x2805.
                      b.board.chip().memory().config = 0x0F42;
                      b.board.chip().faults().eraseDoesNothing = true;
                  },
                  "Vérification échouée : 22 mots différents, le premier à 0x0000 : lu 0x0000, "
                  "attendu 0x2805 ; mot de configuration non écrit",
                  RunEnd::Reached::Chip, false, true},
        FaultCase{"LooseLineInTheReads", ChipPart::PIC16F877, RunSpeed::Fast,
                  [](BoardRun& b) { b.board.setUnstableLine(500); },
                  "Vérification échouée : lecture instable à 0x0011 : câble trop long ou niveaux "
                  "trop faibles ; essayez Horloge lente ; mot de configuration non écrit",
                  RunEnd::Reached::Chip, false},
        FaultCase{"LooseLineAtTheSearch", ChipPart::PIC16F877, RunSpeed::Standard,
                  [](BoardRun& b) { b.board.setUnstableLine(3); },
                  "Ligne de retour instable : broche 10 ne suit pas PGD à chaque fois",
                  RunEnd::Reached::Port, false},
        FaultCase{"JumperLeftOnNormal", ChipPart::PIC16F877A, RunSpeed::Fast,
                  [](BoardRun& b) { b.movesTheJumper = false; }, kNotAnswering,
                  RunEnd::Reached::Port, false, true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// The error text is left to the LooseLineAtTheSearch case; what counts here is the order: no
// prompt, and the first word still erased.
TEST(ReadBack, ALooseWireAtTheSearchIsRefusedBeforeTheJumperPrompt) {
    BoardRun b;
    b.board.setUnstableLine(3);
    b.run();
    EXPECT_FALSE(b.promptShown());
    EXPECT_EQ(b.board.chip().memory().program.front(), 0x3FFF);
}

// The jumper left on NORMAL: "Réessayer" once it is moved, and the run goes on from the device
// ID; "Annuler" ends it with the chip unchanged.
TEST(ReadBack, AChipThatDoesNotAnswerIsOfferedASecondTry) {
    for (const bool moved : {true, false}) {
        BoardRun b;
        b.movesTheJumper = false;
        // One accepted retry is "Réessayer"; with none the dialog is answered "Annuler".
        b.dialogs.retriesAccepted = moved ? 1 : 0;
        // Moves the jumper while the retry dialog is up, not at the first prompt, so the first
        // reading of the ID fails and the one after the dialog succeeds.
        b.dialogs.onShown = [&b, moved](const FakeDialogs::Shown& shown) {
            if (moved && shown.text == kNotAnswering) {
                b.board.setJumper(Jumper::Prgm);
            }
        };
        const std::string ended = b.run();
        // The retry is the last dialog only when declined; once accepted, the final message comes
        // after it.
        EXPECT_EQ(b.dialogs.shown.back() ==
                      (FakeDialogs::Shown{FakeDialogs::Shown::Kind::Retry, kNotAnswering}),
                  !moved);
        // Asked once either way: the second reading succeeds, and a refusal is not followed by
        // another offer.
        EXPECT_EQ(
            std::ranges::count(b.dialogs.shown,
                               FakeDialogs::Shown{FakeDialogs::Shown::Kind::Retry, kNotAnswering}),
            1);
        if (moved) {
            EXPECT_EQ(ended, "");
            EXPECT_TRUE(b.end.verified);
        } else {
            EXPECT_EQ(ended, kNotAnswering);
            EXPECT_EQ(b.board.chip().memory().program.front(), 0x3FFF);
        }
    }
}

}  // namespace
}  // namespace varnok
