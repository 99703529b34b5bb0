// The status line: what the next run is set to do, following every change at once, and the
// choices the window keeps between starts.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <memory>

#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "support/Fixtures.h"
#include "support/HookedPort.h"
#include "support/TempFolder.h"
#include "support/TemporarySettings.h"
#include "support/WindowsRig.h"
#include "ui/StatusLine.h"

namespace varnok {
namespace {

using testing::fixture;

struct StatusCase {
    const char* name;
    const char* file;  // none: nothing loaded
    RunSetup setup;
    const char* text;

    friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
};

class StatusLineText : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLineText, SaysWhatTheNextRunIsSetToDo) {
    const StatusCase& c = GetParam();
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);
    if (c.file != nullptr) {
        image.load(fixture(c.file));
    }
    EXPECT_EQ(statusLineText(image, c.setup).toStdString(), c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, StatusLineText, ::testing::Values(
    StatusCase{"NothingLoaded", nullptr, RunSetup{ChipFamily::PIC16F87x, kLpt1Port, true, false},
               "PIC16F87x · LPT1 (0x0378)\nAucun fichier ouvert"},
    StatusCase{"LvpOffInTheFile", "lvp_off.hex", RunSetup{ChipFamily::PIC16F87xA, kLpt2Port, true, true},
               "PIC16F87xA · LPT2 (0x0278) · Programmation rapide\n"
               "Configuration 0x3FF2 : oscillateur HS, chien de garde inactif, temporisation PWRT "
               "active, reset BOR actif, LVP actif (inactif dans le fichier), EEPROM non "
               "protégée, code non protégé"},
    StatusCase{"NoConfigurationWord", "no_config.hex", RunSetup{ChipFamily::PIC16F87x, kLpt1Port, true, false},
               "PIC16F87x · LPT1 (0x0378)\n"
               "Aucun mot de configuration dans le fichier : 0x3FFF : oscillateur RC, chien de "
               "garde actif, temporisation PWRT inactive, reset BOR actif, LVP actif, EEPROM non "
               "protégée, code non protégé"},
    StatusCase{"WordsPastTheFirst4K", "top_of_4k.hex", RunSetup{ChipFamily::PIC16F87x, kLpt1Port, true, false},
               "PIC16F87x · LPT1 (0x0378)\n"
               "Configuration 0x3FBA : oscillateur HS, chien de garde inactif, temporisation PWRT "
               "inactive, reset BOR inactif, LVP actif (inactif dans le fichier), EEPROM non "
               "protégée, code non protégé\n"
               "Mots jusqu'à 0x1001 : il faut un PIC16F876 ou 877 (ou 876A, 877A)"},
    StatusCase{"WordsUpTo0FFFFitEveryPart", "last_word_0fff.hex", RunSetup{ChipFamily::PIC16F87x, kLpt1Port, true, false},
               "PIC16F87x · LPT1 (0x0378)\n"
               "Aucun mot de configuration dans le fichier : 0x3FFF : oscillateur RC, chien de "
               "garde actif, temporisation PWRT inactive, reset BOR actif, LVP actif, EEPROM non "
               "protégée, code non protégé"},
    StatusCase{"AWordAt1000NeedsAn8KPart", "first_word_past_4k.hex", RunSetup{ChipFamily::PIC16F87x, kLpt1Port, true, false},
               "PIC16F87x · LPT1 (0x0378)\n"
               "Aucun mot de configuration dans le fichier : 0x3FFF : oscillateur RC, chien de "
               "garde actif, temporisation PWRT inactive, reset BOR actif, LVP actif, EEPROM non "
               "protégée, code non protégé\n"
               "Mots jusqu'à 0x1000 : il faut un PIC16F876 ou 877 (ou 876A, 877A)"},
    StatusCase{"ACardNoLongerListedAndTheSlowClock", nullptr,
               RunSetup{ChipFamily::PIC16F87x, {"parport1", {0xD010, 0xD012}, {}}, false, false,
                        std::chrono::microseconds(100)},
               "PIC16F87x · parport1 (0xD010) introuvable · Horloge lente (100\u00A0µs)\n"
               "Aucun fichier ouvert"},
    StatusCase{"ListingMode", nullptr,
               RunSetup{ChipFamily::PIC16F87xA, kLpt1Port, true, false, {}, true},
               "PIC16F87xA · LPT1 (0x0378)\n"
               "Mode fichier : la puce ne sera pas programmée\n"
               "Aucun fichier ouvert"},
    StatusCase{"NoVerification", nullptr,
               RunSetup{ChipFamily::PIC16F87x, kLpt1Port, true, false, {}, false, false},
               "PIC16F87x · LPT1 (0x0378) · Sans vérification\n"
               "Aucun fichier ouvert"},
    StatusCase{"NoVerificationInListingMode", nullptr,
               RunSetup{ChipFamily::PIC16F87x, kLpt1Port, true, false, {}, true, false},
               "PIC16F87x · LPT1 (0x0378)\n"
               "Mode fichier : la puce ne sera pas programmée\n"
               "Aucun fichier ouvert"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

class StatusLine : public ::testing::Test, public testing::WindowsRig {
protected:
    QAction* action(const char* name) {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
    void open(const char* name) {
        dialogs.nextFile = fixture(name);
        action("OuvrirFichier1")->trigger();
    }
    QString shown() { return form.findChild<QLabel*>(QStringLiteral("StatusLine"))->text(); }
    QString expected() { return statusLineText(form.image(), form.runSetup()); }
};

TEST_F(StatusLine, FollowsEveryLoadFamilyPortSpeedAndModeChangeAtOnce) {
    EXPECT_EQ(shown(), expected());
    EXPECT_TRUE(shown().endsWith(QStringLiteral("Aucun fichier ouvert")));
    const std::function<void()> changes[] = {
        [&] { open("id_eeprom.hex"); },
        [&] { action("PIC87xA")->trigger(); },
        [&] { action("LPT2")->trigger(); },
        [&] { action("prograpide_menu")->trigger(); },
        [&] { open("no_config.hex"); },
        [&] { action("PIC87x")->trigger(); },
        [&] { action("LPT1")->trigger(); },
        [&] { action("prograpide_menu")->trigger(); },
        [&] { action("verifier_menu")->trigger(); },
        [&] { action("verifier_menu")->trigger(); },
        [&] { action("proginfile_menu")->trigger(); },
        [&] { action("proginfile_menu")->trigger(); },
    };
    for (const auto& change : changes) {
        const QString before = shown();
        change();
        EXPECT_NE(shown(), before);
        EXPECT_EQ(shown(), expected());
    }
}

// A board without a return line: the line says what was sent, and that nothing checked it.
TEST_F(StatusLine, AfterADeviceRunSaysWhatWasProgrammedWhenAndThatItIsNotChecked) {
    open("lvp_off.hex");
    const QString before = shown();
    ASSERT_TRUE(before.contains(QStringLiteral("LVP actif (inactif dans le fichier)")));
    action("Programmation_PIC")->trigger();
    ASSERT_TRUE(dialogs.errors().empty());
    const QString line = shown().mid(before.size());
    const QRegularExpression added(QStringLiteral(
        R"(^\nDernière programmation : lvp_off\.hex, \d\d:\d\d, non vérifiée \(aucune ligne de retour\)$)"));
    EXPECT_TRUE(added.match(line).hasMatch()) << line.toStdString();

    open("no_config.hex");
    EXPECT_TRUE(shown().endsWith(line)) << "kept until the next run";
}

// The image shown, when the file changed since it was loaded, is no longer the file's.
TEST(LastProgrammingLine, NamesTheFileOrTheImageShownOfItAndTheTime) {
    const std::pair<SourceFileState, const char*> cases[] = {
        {SourceFileState::Unchanged, "clignotant.hex"},
        {SourceFileState::Modified,
         "l'image affichée de clignotant.hex (antérieure à sa modification)"},
        {SourceFileState::Missing, "l'image affichée de clignotant.hex (le fichier n'existe plus)"},
        {SourceFileState::Folder,
         "l'image affichée de clignotant.hex (le fichier est maintenant un dossier)"},
        {SourceFileState::Unreadable,
         "l'image affichée de clignotant.hex (le fichier ne peut plus être lu)"},
    };
    for (const auto& [state, programmed] : cases) {
        EXPECT_EQ(lastProgrammingLine("/home/marc/projets/clignotant.hex", state, QTime(9, 5),
                                      std::nullopt, false),
                  QStringLiteral("Dernière programmation : %1, 09:05, non vérifiée (aucune ligne "
                                 "de retour)")
                      .arg(QString::fromUtf8(programmed)));
    }
}

// The part whose device ID the run read, and whether it read back every word.
TEST(LastProgrammingLine, SaysWhatTheRunReadBack) {
    const struct {
        std::optional<ChipIdentity> chip;
        bool verified;
        const char* checked;
    } cases[] = {
        {ChipIdentity{ChipPart::PIC16F877A, 8}, true, "vérifiée (PIC16F877A rév. 8)"},
        {ChipIdentity{ChipPart::PIC16F873, 0}, false,
         "non vérifiée (PIC16F873 rév. 0, relecture désactivée)"},
        {std::nullopt, false, "non vérifiée (aucune ligne de retour)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lastProgrammingLine("/home/marc/clignotant.hex", SourceFileState::Unchanged,
                                      QTime(9, 5), c.chip, c.verified),
                  QStringLiteral("Dernière programmation : clignotant.hex, 09:05, %1")
                      .arg(QString::fromUtf8(c.checked)));
    }
}

// The chip no longer holds what the line said.
TEST(LastProgrammingLine, GoesWhenARunStopsPartwayThroughTheChip) {
    testing::FakeDialogs dialogs;
    RecordingPort recording;
    testing::HookedPort port{recording};
    VirtualTickClock clock;
    ApplicationWindows program{dialogs, port, clock};
    const auto said = [&] {
        return program.Form1.findChild<QLabel*>(QStringLiteral("StatusLine"))
            ->text()
            .contains(QStringLiteral("Dernière programmation"));
    };
    const auto run = [&] {
        program.Form1.findChild<QAction*>(QStringLiteral("Programmation_PIC"))->trigger();
    };
    program.Form1.openFile(fixture("lvp_off.hex"));
    run();
    ASSERT_TRUE(said());
    port.lostAfter = recording.writeCount() + 1000;  // in the program rows
    run();
    ASSERT_EQ(dialogs.errors().size(), 1U);
    EXPECT_NE(dialogs.errors().front().find("partiellement programmée"), std::string::npos);
    EXPECT_FALSE(said());
}

TEST_F(StatusLine, AfterNonToTheModifiedFileQuestionNamesTheImageShown) {
    const testing::TempFolder folder;
    const std::filesystem::path stale =
        folder.write("stale.hex", testing::contentsOf(fixture("lvp_off.hex")));
    form.openFile(stale.string());
    folder.write("stale.hex", testing::contentsOf(fixture("two_rows.hex")));
    dialogs.answer = Answer::No;
    action("Programmation_PIC")->trigger();
    ASSERT_TRUE(dialogs.errors().empty());
    EXPECT_TRUE(
        shown().contains(QStringLiteral("\nDernière programmation : l'image affichée de stale.hex "
                                        "(antérieure à sa modification), ")))
        << shown().toStdString();

    dialogs.answer = Answer::Yes;
    action("Programmation_PIC")->trigger();
    EXPECT_TRUE(shown().contains(QStringLiteral("\nDernière programmation : stale.hex, ")))
        << "loaded again, the image is the file's";
}

TEST_F(StatusLine, AListingRunOrAnAnnulerAtTheJumperPromptProgramsNothing) {
    open("lvp_off.hex");
    const QString before = shown();
    dialogs.acceptsPrompts = false;
    action("Programmation_PIC")->trigger();
    EXPECT_EQ(shown(), before);
    action("proginfile_menu")->trigger();
    action("Programmation_PIC")->trigger();
    ASSERT_TRUE(dialogs.errors().empty());
    // The settings, no line about a last programming.
    EXPECT_EQ(shown(), expected());
}

TEST_F(StatusLine, ShowsAMenuItemsHintInstead) {
    action("PIC87xA")->showStatusText(&form);
    EXPECT_EQ(form.statusBar()->currentMessage(), action("PIC87xA")->statusTip());
}

// --- Kept between starts --------------------------------------------------------------------

TEST(KeptBetweenStarts, AreTheFamilyFastModePortSlowClockAndVerificationButNotTheListingMode) {
    auto first = std::make_unique<testing::WindowsRig>();
    for (const char* item : {"PIC87xA", "prograpide_menu", "LPT2", "horlogeLente_menu",
                             "verifier_menu", "proginfile_menu"}) {
        first->form.findChild<QAction*>(QString::fromLatin1(item))->trigger();
    }
    first.reset();

    testing::WindowsRig again;
    EXPECT_EQ(again.form.chipFamily(), ChipFamily::PIC16F87xA);
    EXPECT_TRUE(again.form.findChild<QAction*>(QStringLiteral("PIC87xA"))->isChecked());
    EXPECT_TRUE(again.form.fastMode());
    EXPECT_TRUE(again.form.findChild<QAction*>(QStringLiteral("prograpide_menu"))->isChecked());
    EXPECT_EQ(again.form.port().choice(), kLpt2Port);
    EXPECT_TRUE(again.form.findChild<QAction*>(QStringLiteral("LPT2"))->isChecked());
    EXPECT_EQ(again.form.port().levelHold(), std::chrono::microseconds(100));
    EXPECT_TRUE(again.form.findChild<QAction*>(QStringLiteral("horlogeLente_menu"))->isChecked());
    EXPECT_FALSE(again.form.verifyAfterProgramming());
    EXPECT_FALSE(again.form.findChild<QAction*>(QStringLiteral("verifier_menu"))->isChecked());
    EXPECT_FALSE(again.form.listingMode());
    EXPECT_TRUE(again.form.findChild<QLabel*>(QStringLiteral("StatusLine"))
                    ->text()
                    .startsWith(QStringLiteral("PIC16F87xA · LPT2 (0x0278) · Programmation rapide "
                                               "· Horloge lente (100\u00A0µs) · Sans "
                                               "vérification")));
}

TEST(KeptBetweenStarts, ADamagedSettingsFileGivesTheDefaults) {
    for (const QByteArray& damaged :
         {QByteArray("\x00\xff[[[=\n\n=\x01", 10),
          QByteArray("[Programmation]\nfamily=PIC16F88\nfast=oui\nverify=non\n"),
          QByteArray("[Programmation]\nfamily=@Variant(\\0\\0\\0\\x7f)\nfast=@Variant(\\0)\n")}) {
        const testing::TemporarySettings folder;
        QFile file(folder.path() + QStringLiteral("/VarnokLVP/VarnokLVP.conf"));
        ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/VarnokLVP")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        const testing::WindowsRig start;
        EXPECT_EQ(start.form.chipFamily(), ChipFamily::PIC16F87x) << damaged.toStdString();
        EXPECT_FALSE(start.form.fastMode()) << damaged.toStdString();
        EXPECT_TRUE(start.form.verifyAfterProgramming()) << damaged.toStdString();
        EXPECT_FALSE(start.form.keepEeprom()) << damaged.toStdString();
    }
}

}  // namespace
}  // namespace varnok
