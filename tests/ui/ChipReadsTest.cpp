// The items of "&Programmation" that read the chip, and "Conserver l'EEPROM de la puce", on a
// simulated board: what each shows, what it saves, and that none writes to the chip.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <memory>

#include "image/LineList.h"
#include "platform/ErrorReport.h"
#include "programming/ChipReading.h"
#include "simulator/ChipImageHex.h"
#include "support/BoardWindows.h"
#include "support/TempFolder.h"
#include "support/TemporarySettings.h"
#include "ui/UserSettings.h"

namespace varnok {
namespace {

using testing::BoardWindows;
using testing::FakeDialogs;
using testing::fixture;
using Kind = FakeDialogs::Shown::Kind;
using Shown = FakeDialogs::Shown;

const std::string kPrompt87x = testing::kPrompt + " (PIC16F87x)";
const std::string kRemove = " Enlever le cavalier PRGM et le placer en mode NORMAL.";

ChipMemory memoryOf(const char* file, ChipPart part) {
    return chipMemoryFromHex(readTextFile(fixture(file), 1 << 20), part);
}

// A board whose chip holds a fixture's image.
struct ChipOnBoard : BoardWindows {
    ChipOnBoard(ChipPart part, const char* holds) : BoardWindows(part) {
        if (holds != nullptr) {
            board.chip().memory() = memoryOf(holds, part);
        }
        before = board.chip().memory();
    }
    QString caption() const { return form.windowTitle(); }
    QString firstGridLine() { return grid().document()->firstBlock().text(); }
    QAction& item(const char* name) { return *form.findChild<QAction*>(QString::fromLatin1(name)); }
    bool chipUntouched() const { return board.chip().memory() == before; }

    ChipMemory before;
};

TEST(ChipRead, ShowsTheChipAsALoadedFileAndWritesNothing) {
    const struct {
        ChipPart part;
        const char* family;
        const char* read;
    } cases[] = {
        {ChipPart::PIC16F877, "PIC87x",
         "Puce lue : PIC16F877 rév. 8, 8192 mots, 256 octets d'EEPROM, 4 mots ID et la "
         "configuration."},
        {ChipPart::PIC16F877A, "PIC87xA",
         "Puce lue : PIC16F877A rév. 8, 8192 mots, 256 octets d'EEPROM, 4 mots ID et la "
         "configuration."},
        {ChipPart::PIC16F873, "PIC87x",
         "Puce lue : PIC16F873 rév. 8, 4096 mots, 128 octets d'EEPROM, 4 mots ID et la "
         "configuration."},
    };
    for (const auto& c : cases) {
        ChipOnBoard w(c.part, "plain_config.hex");
        w.trigger(c.family);
        w.trigger("LirePuce1");

        ASSERT_EQ(w.dialogs.shown.size(), 2U) << w.dialogs.shown.back().text;
        EXPECT_EQ(w.dialogs.shown.back(), (Shown{Kind::Confirmation, c.read + kRemove}));
        const QString part = QString::fromStdString(partName(c.part));
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^Puce lue : %1 rév\\. 8, \\d\\d:\\d\\d$").arg(part))
                .match(w.caption())
                .hasMatch())
            << w.caption().toStdString();
        EXPECT_TRUE(w.firstGridLine().startsWith(
            QStringLiteral("0000: 2805 0000 0000 0000 0009 1683 0186 1283 ")));
        EXPECT_TRUE(w.statusLine().contains(QStringLiteral("Configuration 0x3FF2")))
            << w.statusLine().toStdString();
        EXPECT_TRUE(w.item("EnregistrerPuce1").isEnabled());
        EXPECT_TRUE(w.chipUntouched());
        EXPECT_TRUE(w.board.violations().empty()) << partName(c.part);
    }
}

TEST(ChipRead, OfAProtectedChipSaysItIsNoCopy) {
    ChipOnBoard w(ChipPart::PIC16F877, nullptr);
    w.board.chip().memory() = ChipMemory::programmedAndProtected(ChipPart::PIC16F877);
    w.trigger("LirePuce1");

    const std::string protectedRead(kProtectedChipRead);
    EXPECT_TRUE(w.dialogs.shown.back().text.find(protectedRead) != std::string::npos)
        << w.dialogs.shown.back().text;
    EXPECT_TRUE(w.statusLine().endsWith(
        QStringLiteral("Puce protégée : sa mémoire de programme se lit comme des zéros, cette "
                       "lecture n'en est pas une copie")))
        << w.statusLine().toStdString();

    // A file opened next is no read of a protected chip.
    w.dialogs.nextFile = fixture("plain_config.hex");
    w.trigger("OuvrirFichier1");
    EXPECT_FALSE(w.statusLine().contains(QStringLiteral("Puce protégée")));
}

TEST(ChipRead, CancelledAtThePromptShowsNothingNew) {
    ChipOnBoard w(ChipPart::PIC16F877, "plain_config.hex");
    w.dialogs.acceptsPrompts = false;
    w.trigger("LirePuce1");

    EXPECT_EQ(w.dialogs.shown, (std::vector<Shown>{{Kind::Message, kPrompt87x}}));
    EXPECT_FALSE(w.item("EnregistrerPuce1").isEnabled());
    EXPECT_FALSE(w.caption().startsWith(QStringLiteral("Puce lue")));
    EXPECT_FALSE(w.form.image().fileLoaded());
}

// The family switches only on the user's word, and the read starts again for the part found.
TEST(ChipRead, OfAChipOfTheOtherFamilyAsksToSwitch) {
    ChipOnBoard w(ChipPart::PIC16F877A, "plain_config.hex");
    w.trigger("PIC87x");
    w.trigger("LirePuce1");

    ASSERT_GE(w.dialogs.shown.size(), 2U);
    EXPECT_EQ(w.dialogs.shown[1],
              (Shown{Kind::Question,
                     "La puce est un PIC16F877A (identifiant 0x0E28, révision 8), pas un "
                     "PIC16F87x. Passer à PIC16F87xA et lire la puce ? [&Passer à PIC16F87xA]"}));
    EXPECT_EQ(w.form.chipFamily(), ChipFamily::PIC16F87xA);
    EXPECT_TRUE(w.caption().startsWith(QStringLiteral("Puce lue : PIC16F877A")));
}

// What a chip read holds, programmed onto an erased chip, copies it.
TEST(ChipRead, ProgrammedOntoAnErasedChipCopiesIt) {
    ChipOnBoard w(ChipPart::PIC16F877, "id_eeprom.hex");
    w.board.chip().memory().config = 0x3FF2;
    w.before = w.board.chip().memory();
    w.trigger("LirePuce1");
    w.board.chip().memory() = ChipMemory::erased(ChipPart::PIC16F877);
    w.trigger("Programmation_PIC");

    EXPECT_EQ(w.dialogs.shown.back().kind, Kind::Confirmation) << w.dialogs.shown.back().text;
    EXPECT_TRUE(w.chipUntouched());
    EXPECT_TRUE(w.statusLine().contains(QStringLiteral("Dernière programmation : la puce lue, ")))
        << w.statusLine().toStdString();
}

TEST(ChipSave, WritesTheChipReadAsAHexFileThatLoadsBackToTheSameCells) {
    const testing::TemporarySettings settings;
    const testing::TempFolder folder;
    UserSettings().setLastFolder(QString::fromStdString(folder.path().string()));
    ChipOnBoard w(ChipPart::PIC16F877, "id_eeprom.hex");
    w.board.chip().memory().config = 0x3FF2;  // unprotected, so that the read is a copy
    w.trigger("LirePuce1");
    // Replaced, the dialog having asked.
    const std::filesystem::path saved = folder.write("copie.hex", "garder\n");
    w.dialogs.nextChipFile = saved.string();
    w.trigger("EnregistrerPuce1");

    EXPECT_EQ(w.dialogs.lastPathOffered, (folder.path() / "PIC16F877.hex").string());
    EXPECT_TRUE(w.dialogs.errors().empty()) << w.dialogs.errors().front();
    EXPECT_EQ(chipMemoryFromHex(readTextFile(saved, 1 << 20), ChipPart::PIC16F877),
              w.board.chip().memory());

    // A folder at the path: the error report, the file system's reason in it.
    w.dialogs.nextChipFile = folder.path().string();
    w.trigger("EnregistrerPuce1");
    ASSERT_EQ(w.dialogs.errors().size(), 1U);
    EXPECT_NE(w.dialogs.errors().front().find(folder.path().string()), std::string::npos)
        << w.dialogs.errors().front();
}

TEST(ChipVerify, ComparesTheChipWithTheFileAndMarksTheDifferences) {
    ChipOnBoard w(ChipPart::PIC16F877, "plain_config.hex");
    w.dialogs.nextFile = fixture("plain_config.hex");
    w.trigger("OuvrirFichier1");
    w.trigger("VerifierPuce1");
    EXPECT_EQ(w.dialogs.shown.back(),
              (Shown{Kind::Confirmation,
                     "Puce identique au fichier : 32 mots, 256 octets d'EEPROM, 4 mots ID et la "
                     "configuration relus." +
                         kRemove}));

    w.board.chip().memory().program[1] = 0x0001;
    w.before = w.board.chip().memory();
    w.trigger("VerifierPuce1");
    ASSERT_EQ(w.dialogs.errors().size(), 1U);
    EXPECT_TRUE(w.dialogs.errors().front().starts_with(
        "Vérification échouée : 1 mot différent, à 0x0001 : lu 0x0001, attendu 0x0000"))
        << w.dialogs.errors().front();
    EXPECT_EQ(w.tipOfWord(0x0001), QStringLiteral("0x0001 : lu 0x0001, attendu 0x0000"));
    EXPECT_EQ(w.program.Form2.lines(), QStringList{"0x0001 : lu 0x0001, attendu 0x0000"});
    EXPECT_TRUE(w.chipUntouched());
    EXPECT_TRUE(w.board.violations().empty());
}

TEST(ChipVerify, WithoutAFileIsRefusedBeforeThePort) {
    ChipOnBoard w(ChipPart::PIC16F877, "plain_config.hex");
    w.trigger("VerifierPuce1");
    EXPECT_EQ(w.dialogs.shown,
              (std::vector<Shown>{
                  {Kind::Error, "Aucun fichier à comparer : ouvrez d'abord un fichier HEX."}}));
}

TEST(ChipBlankCheck, SaysWhatAChipHoldsThatAnErasedOneDoesNot) {
    const struct {
        const char* holds;
        std::string found;
    } cases[] = {
        {nullptr, "Puce vierge."},
        {"plain_config.hex", "Puce non vierge : 32 mots de programme, la configuration 0x3FF2."},
    };
    for (const auto& c : cases) {
        ChipOnBoard w(ChipPart::PIC16F877, c.holds);
        w.trigger("VerifierVierge1");
        EXPECT_EQ(w.dialogs.shown.back().text, c.found + kRemove);
        EXPECT_TRUE(w.chipUntouched());
    }
}

// Refused before the jumper prompt, the chip held in reset throughout.
TEST(ChipCommands, WithoutAReturnLineAreRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* item;
        const char* task;
    } cases[] = {
        {"LirePuce1", "Lire la puce"},
        {"VerifierPuce1", "Vérifier la puce"},
        {"VerifierVierge1", "Vérifier vierge"},
        {"Programmation_PIC", "Conserver l'EEPROM de la puce"},
    };
    for (const auto& c : cases) {
        ChipOnBoard w(ChipPart::PIC16F877, "plain_config.hex");
        w.board.setReturnLine(std::nullopt);
        w.dialogs.nextFile = fixture("lvp_off.hex");
        w.trigger("OuvrirFichier1");
        if (std::string_view(c.item) == "Programmation_PIC") {
            w.trigger("conserverEeprom_menu");
        }
        w.trigger(c.item);

        EXPECT_EQ(w.dialogs.shown,
                  (std::vector<Shown>{{Kind::Error, errorReportText(returnLineNeeded(c.task))}}))
            << c.task;
        EXPECT_TRUE(w.chipUntouched()) << c.task;
        EXPECT_TRUE(w.board.violations().empty()) << c.task;
    }
}

TEST(KeepEeprom, ARunProgramsTheChipsEepromBackAndTheStatusLineSaysSo) {
    const testing::TemporarySettings settings;
    ChipOnBoard w(ChipPart::PIC16F877, "id_eeprom.hex");
    w.board.chip().memory().config = 0x3FF2;
    const std::vector<std::uint8_t> eeprom = w.board.chip().memory().eeprom;
    w.trigger("conserverEeprom_menu");
    EXPECT_TRUE(w.statusLine().contains(QStringLiteral("EEPROM de la puce conservée")));
    w.run("PIC87x", "lvp_off.hex");

    EXPECT_EQ(w.dialogs.shown.back().kind, Kind::Confirmation) << w.dialogs.shown.back().text;
    EXPECT_EQ(w.board.chip().memory().eeprom, eeprom);
    EXPECT_EQ(w.board.chip().memory().program,
              memoryOf("lvp_off.expected.hex", ChipPart::PIC16F877).program);
    EXPECT_TRUE(UserSettings().keepEeprom());
    const testing::BoardWindows again(ChipPart::PIC16F877);
    EXPECT_TRUE(again.form.keepEeprom());
}

TEST(KeepEeprom, IsRefusedBeforeTheEraseOnAChipWhoseEepromIsProtected) {
    ChipOnBoard w(ChipPart::PIC16F877, nullptr);
    w.board.chip().memory() = ChipMemory::programmedAndProtected(ChipPart::PIC16F877);
    w.before = w.board.chip().memory();
    w.trigger("conserverEeprom_menu");
    w.run("PIC87x", "lvp_off.hex");

    EXPECT_EQ(w.dialogs.errors(),
              (std::vector<std::string>{errorReportText(std::string(kProtectedEeprom))}));
    EXPECT_TRUE(w.chipUntouched());
}

}  // namespace
}  // namespace varnok
