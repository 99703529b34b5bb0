// Device runs of the main window on a simulated board that brings PGD back: the chip's identity
// read before the erase, every word read back after the programming, and what the window shows
// of both.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>

#include "platform/VirtualTickClock.h"
#include "programming/ProgrammingRun.h"
#include "simulator/SimulatedBoard.h"
#include "support/BoardWindows.h"
#include "support/FakeDialogs.h"
#include "support/Fixtures.h"
#include "support/TemporarySettings.h"
#include "ui/ApplicationWindows.h"
#include "ui/UserSettings.h"

namespace varnok {
namespace {

using testing::BoardWindows;
using testing::FakeDialogs;
using testing::kPrompt;
using Kind = FakeDialogs::Shown::Kind;
using Shown = FakeDialogs::Shown;

const std::string kPrompt87x = kPrompt + " (PIC16F87x)";
const std::string kPrompt87xA = kPrompt + " (PIC16F87xA)";
// plain_config.hex read back whole from a PIC16F877 or 877A.
const std::string kVerified =
    "Programmation terminée et vérifiée : 32 mots, 256 octets d'EEPROM, 4 mots ID et la "
    "configuration relus identiques. Enlever le cavalier PRGM et le placer en mode NORMAL.";

// Both families; with "Vérifier après programmation" unchecked only the device ID is read, and the
// final message is a run's without a return line.
TEST(VerifiedRun, SaysWhatItReadBackInItsFinalMessageAndOnTheStatusLine) {
    const struct {
        ChipPart part;
        const char* family;
        bool verify;
        std::string done;
        const char* checked;
    } cases[] = {
        {ChipPart::PIC16F877, "PIC87x", true, kVerified, "vérifiée (PIC16F877 rév. 8)"},
        {ChipPart::PIC16F877A, "PIC87xA", true, kVerified, "vérifiée (PIC16F877A rév. 8)"},
        {ChipPart::PIC16F877A, "PIC87xA", false, std::string(kDeviceRunDone),
         "non vérifiée (PIC16F877A rév. 8, relecture désactivée)"},
    };
    for (const auto& c : cases) {
        BoardWindows w(c.part);
        if (!c.verify) {
            w.trigger("verifier_menu");
        }
        w.run(c.family, "plain_config.hex");

        ASSERT_EQ(w.dialogs.shown.size(), 2U) << w.dialogs.shown.back().text;
        EXPECT_EQ(w.dialogs.shown.back(), (Shown{Kind::Confirmation, c.done}));
        EXPECT_TRUE(w.statusLine().endsWith(QString::fromUtf8(c.checked)))
            << w.statusLine().toStdString();
        EXPECT_EQ(w.barAtTheEnd, c.verify ? QStringLiteral("Vérification") : QString());
        EXPECT_EQ(w.board.chip().memory().config, 0x3FF2);
        EXPECT_TRUE(w.board.violations().empty());
    }
}

// The configuration word is not written, so a new run can mend the chip.
TEST(VerifiedRun, AStuckBitIsMarkedInTheGridListedAndReported) {
    BoardWindows w(ChipPart::PIC16F877);
    w.board.chip().faults().stuckBit = ChipFaults::StuckBit{0x0001, 0, true};
    w.run("PIC87x", "plain_config.hex");

    EXPECT_EQ(w.dialogs.errors(),
              (std::vector<std::string>{
                  "Vérification échouée : 1 mot différent, à 0x0001 : lu 0x0001, attendu 0x0000 ; "
                  "mot de configuration non écrit."}));
    EXPECT_EQ(w.tipOfWord(0x0001), QStringLiteral("0x0001 : lu 0x0001, attendu 0x0000"));
    EXPECT_TRUE(w.tipOfWord(0x0000).isEmpty());
    EXPECT_EQ(w.program.Form2.lines(), QStringList{"0x0001 : lu 0x0001, attendu 0x0000"});
    EXPECT_TRUE(w.program.Form2.isVisible());
    EXPECT_EQ(w.board.chip().memory().config, 0x3FFF);
    EXPECT_FALSE(w.statusLine().contains(QStringLiteral("Dernière programmation")));

    w.board.chip().faults().stuckBit.reset();
    w.trigger("Programmation_PIC");
    EXPECT_TRUE(w.tipOfWord(0x0001).isEmpty()) << "the mark outlived the run that mended it";
    EXPECT_EQ(w.dialogs.shown.back(), (Shown{Kind::Confirmation, kVerified}));
}

// The jumper left on NORMAL: nothing answers, and the user may move it and try again.
TEST(VerifiedRun, AChipThatDoesNotAnswerIsOfferedAnotherTry) {
    const std::string silent =
        "La puce ne répond pas (identifiant lu 0x3FFF) : cavalier sur PRGM ? alimentation ? LVP "
        "encore actif sur cette puce ?";
    for (const bool retried : {true, false}) {
        BoardWindows w(ChipPart::PIC16F877A);
        w.jumperMovedAtPrompt = false;
        w.dialogs.retriesAccepted = retried ? 1 : 0;
        const auto shown = w.dialogs.onShown;
        w.dialogs.onShown = [&](const Shown& dialog) {
            if (dialog.kind == Kind::Retry) {
                w.board.setJumper(Jumper::Prgm);
            }
            shown(dialog);
        };
        w.run("PIC87xA", "plain_config.hex");

        std::vector<Shown> expected{{Kind::Message, kPrompt87xA}, {Kind::Retry, silent}};
        if (retried) {
            expected.push_back({Kind::Confirmation, kVerified});
        }
        EXPECT_EQ(w.dialogs.shown, expected);
        EXPECT_EQ(w.chipErased(), !retried);
        // Only the device ID's read, clocked into a chip that the jumper keeps running.
        ASSERT_EQ(w.board.violations().size(), 1U);
        EXPECT_EQ(w.board.violations().front().text,
                  "horloge ignorée : puce hors du mode programmation (cavalier NORMAL ou MCLR "
                  "jamais relâché)");
    }
}

// The family switches only if the user says so, and the run starts again for the part found.
TEST(VerifiedRun, AChipOfTheOtherFamilyIsProgrammedOnlyOnceTheUserSwitches) {
    const std::string question =
        "La puce est un PIC16F877A (identifiant 0x0E28, révision 8), pas un PIC16F87x. Passer à "
        "PIC16F87xA et programmer ? [&Passer à PIC16F87xA]";
    for (const bool switched : {true, false}) {
        BoardWindows w(ChipPart::PIC16F877A);
        w.dialogs.goesOn = switched;
        w.run("PIC87x", "plain_config.hex");

        std::vector<Shown> expected{{Kind::Message, kPrompt87x}, {Kind::Question, question}};
        if (switched) {
            expected.insert(expected.end(),
                            {{Kind::Message, kPrompt87xA}, {Kind::Confirmation, kVerified}});
        }
        EXPECT_EQ(w.dialogs.shown, expected);
        EXPECT_EQ(w.form.chipFamily(), switched ? ChipFamily::PIC16F87xA : ChipFamily::PIC16F87x);
        EXPECT_EQ(w.chipErased(), !switched);
        EXPECT_TRUE(w.board.violations().empty());
    }
}

// A 4K part of the other family, for a file with words past 0x0FFF: its notice before the run.
TEST(VerifiedRun, SwitchingToA4KPartGivesTheNoticeOfWordsPastItsMemory) {
    BoardWindows w(ChipPart::PIC16F873A);
    w.dialogs.acceptsNotices = false;
    w.run("PIC87x", "top_of_4k.hex");

    ASSERT_EQ(w.dialogs.shown.size(), 3U);
    EXPECT_EQ(w.dialogs.shown.back(),
              (Shown{Kind::Notice,
                     "Les mots du fichier vont jusqu'à 0x1001, au-delà des 4096 mots du "
                     "PIC16F873A (0x0000 à 0x0FFF) : la programmation écrit ses mots 0x1000 à "
                     "0x1007 par-dessus 0x0000 à 0x0007. Programmer quand même ?"}));
    EXPECT_EQ(w.form.chipFamily(), ChipFamily::PIC16F87xA);
    EXPECT_TRUE(w.chipErased());
}

// No family kept yet: where the board brings PGD back, one jumper prompt that names no family,
// and the chip's device ID chooses it, no question asked; without the line the question comes
// first, and the prompt names the family answered.
TEST(VerifiedRun, TheChipsDeviceIdChoosesTheFirstFamily) {
    const struct {
        ChipPart part;
        bool returnLine;
        std::vector<Shown> shown;
        ChipFamily kept;
    } cases[] = {
        {ChipPart::PIC16F877,
         true,
         {{Kind::Message, kPrompt}, {Kind::Confirmation, kVerified}},
         ChipFamily::PIC16F87x},
        {ChipPart::PIC16F877A,
         true,
         {{Kind::Message, kPrompt}, {Kind::Confirmation, kVerified}},
         ChipFamily::PIC16F87xA},
        {ChipPart::PIC16F877,
         false,
         {{Kind::Message, kPrompt87x}, {Kind::Confirmation, std::string(kDeviceRunDone)}},
         ChipFamily::PIC16F87x},
    };
    for (const auto& c : cases) {
        const testing::TemporarySettings firstStart;
        BoardWindows w(c.part);
        if (!c.returnLine) {
            w.board.setReturnLine(std::nullopt);
        }
        w.run(nullptr, "plain_config.hex");

        EXPECT_EQ(w.dialogs.choicesAsked.size(), c.returnLine ? 0U : 1U) << partName(c.part);
        EXPECT_EQ(w.dialogs.shown, c.shown) << partName(c.part);
        EXPECT_EQ(UserSettings().chipFamily(), c.kept) << partName(c.part);
        EXPECT_TRUE(w.board.violations().empty()) << partName(c.part);
    }
}

// The same first run on a 4K part for a file past its memory: the notice comes once the device
// ID names the part, before the erase; Annuler leaves the chip in reset, the family kept.
TEST(VerifiedRun, A4KPartFoundAtTheFirstRunGivesItsNoticeBeforeTheErase) {
    const testing::TemporarySettings firstStart;
    BoardWindows w(ChipPart::PIC16F873A);
    w.dialogs.acceptsNotices = false;
    w.run(nullptr, "top_of_4k.hex");

    ASSERT_EQ(w.dialogs.shown.size(), 2U);
    EXPECT_EQ(w.dialogs.shown.front(), (Shown{Kind::Message, kPrompt}));
    EXPECT_TRUE(w.dialogs.shown.back().text.starts_with(
        "Les mots du fichier vont jusqu'à 0x1001, au-delà des 4096 mots du PIC16F873A"))
        << w.dialogs.shown.back().text;
    EXPECT_TRUE(w.chipErased());
    EXPECT_FALSE(w.board.chip().inProgrammingMode());
    EXPECT_EQ(w.board.controlRegister() & 0x01, 0x01) << "MCLR not held low";
    EXPECT_EQ(UserSettings().chipFamily(), ChipFamily::PIC16F87xA);
}

}  // namespace
}  // namespace varnok
