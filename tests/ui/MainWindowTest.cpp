/*
 * Drives the programmer's main window the way a user would, by triggering menu actions looked up
 * by object name, then reads back menu texts, check marks, the status line, the chosen port and
 * the stored settings. A recording port stands in for the hardware, so a test can check that
 * picking a port or a family from the menu leaves no port event behind. One fixture works on a
 * single window per test. Another can destroy and rebuild the window over the same settings, which
 * shows what survives a restart. The device-run tests build a fresh rig for each case, because
 * each case needs its own unanswered family question.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "programming/ProgrammingRun.h"
#include "support/Fixtures.h"
#include "support/TemporarySettings.h"
#include "support/WindowsRig.h"
#include "ui/MainWindowTitle.h"
#include "ui/UserSettings.h"

namespace varnok {
namespace {

// Inside this namespace, ::testing is GoogleTest while plain testing is the project's own support
// namespace, so the leading colons matter. Inheriting the rig gives each test its own form,
// dialogs and recording port.
class MainWindow : public ::testing::Test, public testing::WindowsRig {
protected:
    // The lookup is by object name, not by the visible text, so the French labels can change
    // without breaking it. findChild returns null for an unknown name and the callers dereference
    // the result directly, so the name has to exist.
    QAction* action(const char* name) {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
    QStringList gridLines() {
        return form.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))
            ->toPlainText()
            .split(QLatin1Char('\n'));
    }
};

TEST_F(MainWindow, HasItsCaptionControlsAndMenu) {
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(kMainWindowTitle));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("VarnokProg"));
    EXPECT_EQ(form.minimumSize(), QSize(470, 300));
    const auto* progress = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    // The range starts at 1, not 0, so the idle bar rests at 1.
    EXPECT_EQ(progress->minimum(), 1);
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_EQ(progress->value(), 1);
    EXPECT_TRUE(form.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->isReadOnly());

    QStringList topLevel;
    for (const QAction* item : form.menuBar()->actions()) {
        // text() keeps the & that marks the keyboard accelerator, so the expected strings pin the
        // shortcut letters too.
        topLevel << item->text();
    }
    EXPECT_EQ(topLevel, (QStringList{"&QUITTER", "&Configuration", "&Ouvrir Fichier",
                                     "&Programmation", "&A propos.."}));
    EXPECT_EQ(action("QUITTER1")->statusTip(), QStringLiteral("Quitter le programme"));
    EXPECT_EQ(action("OuvrirFichier1")->statusTip(), QStringLiteral("Ouvrir un fichier (*.hex)"));
    EXPECT_EQ(action("proginfile_menu")->text(), QStringLiteral("Programmer dans un fichier"));
    QStringList programmation;
    for (const QAction* item :
         form.findChild<QMenu*>(QStringLiteral("Programmation1"))->actions()) {
        // Object names pin the order of the entries apart from their wording, which is checked
        // separately for some of them.
        programmation << item->objectName();
    }
    EXPECT_EQ(programmation,
              (QStringList{"proginfile_menu", "prograpide_menu", "N1", "Programmation_PIC",
                           "LirePuce1", "EnregistrerPuce1", "VerifierPuce1", "VerifierVierge1"}));
    EXPECT_EQ(action("EnregistrerPuce1")->text(), QStringLiteral("Enregistrer la puce sous…"));
    EXPECT_FALSE(action("EnregistrerPuce1")->isEnabled()) << "enabled before any read";
    EXPECT_EQ(action("prograpide_menu")->text(), QStringLiteral("Programmation rapide"));
    EXPECT_EQ(action("prograpide_menu")->statusTip(),
              QStringLiteral("PIC16F87x : seuls les mots non vierges, 4 ms chacun au lieu de 27 "
                             "ms ; PIC16F87xA : chaque bloc par Begin Programming Only, 1 ms au "
                             "lieu de 8 ms"));
    EXPECT_EQ(action("Programmation_PIC")->text(), QStringLiteral("Lancer programmation"));
    EXPECT_TRUE(action("Programmation_PIC")->font().bold());
    EXPECT_TRUE(action("LPT1")->font().bold());
}

TEST_F(MainWindow, ShowsTheBlankStartGrid) {
    const QStringList lines = gridLines();
    // ASSERT rather than EXPECT, since front() and back() need a list that is not empty. With 8
    // words a line, 128 lines cover 1024 words, and the last line starts at 127 * 8 = 1016, which
    // is 03F8.
    ASSERT_EQ(lines.size(), 128);
    EXPECT_EQ(lines.front(),
              QStringLiteral("0000: 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF ........"));
    EXPECT_EQ(lines.back(),
              QStringLiteral("03F8: 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF ........"));
}

TEST_F(MainWindow, PortMenuSwitchesThePairAndItsCheckMarks) {
    EXPECT_TRUE(action("LPT1")->isChecked());
    EXPECT_FALSE(action("LPT2")->isChecked());

    action("LPT2")->trigger();
    // The control register sits two above the data register: 0x0278 + 2 = 0x027A, and likewise
    // 0x0378 + 2 = 0x037A below.
    EXPECT_EQ(form.port().Port_Data(), 0x0278);
    EXPECT_EQ(form.port().Port_Ctrl(), 0x027A);
    EXPECT_TRUE(action("LPT2")->isChecked());
    EXPECT_FALSE(action("LPT1")->isChecked());

    action("LPT1")->trigger();
    action("LPT1")->trigger();  // choosing the selected port again keeps it
    EXPECT_EQ(form.port().Port_Data(), 0x0378);
    EXPECT_EQ(form.port().Port_Ctrl(), 0x037A);
    EXPECT_TRUE(action("LPT1")->isChecked());
    EXPECT_FALSE(action("LPT2")->isChecked());
    EXPECT_TRUE(recording.events().empty()) << "choosing a port touched it";
}

// The window started, and started again, on a machine whose kernel lists the ports given, with
// settings of its own.
class PortMenu : public ::testing::Test {
protected:
    // Can be called several times in one test: the window is rebuilt but the settings stay, which
    // is how a restart is simulated. The returned reference dies with the next call, so take it
    // again after restarting.
    TForm1& start(std::vector<ListedPort> listed) {
        // The old window goes first, so it neither sees the new port list nor overlaps with its
        // successor on the same settings.
        program.reset();
        recording.setListedPorts(std::move(listed));
        program.emplace(dialogs, recording, clock);
        return program->Form1;
    }
    QAction* action(const char* name) {
        return program->Form1.findChild<QAction*>(QString::fromLatin1(name));
    }
    // The port items, the checked one marked " *", as the menu shows them when it opens.
    QStringList portItems() {
        auto* menu = program->Form1.findChild<QMenu*>(QStringLiteral("Configuration1"));
        // Opening the menu is what brings the port items up to date with the kernel's list, so the
        // signal is emitted by hand before reading them. Without it a changed list would not show.
        emit menu->aboutToShow();
        QStringList items;
        for (const QAction* item : menu->actions()) {
            // The port items come first in this menu; the first separator ends them and the family
            // items follow.
            if (item->isSeparator()) {
                break;
            }
            items << item->text() + (item->isChecked() ? QStringLiteral(" *") : QString());
        }
        return items;
    }
    QString portLine() {
        const QString status =
            program->Form1.findChild<QLabel*>(QStringLiteral("StatusLine"))->text();
        // Keeps the first line of the status text, the one that names the family and the port.
        return status.section(QLatin1Char('\n'), 0, 0);
    }

    // Declared first, so it is destroyed last and outlives every window started in the test.
    testing::TemporarySettings settings;
    testing::FakeDialogs dialogs;
    RecordingPort recording;
    VirtualTickClock clock;
    // Holds the window built on dialogs, recording and clock. Being declared after them, it is
    // destroyed before them.
    std::optional<ApplicationWindows> program;
};

// The card's base, 0xD010, matches neither 0x0378 nor 0x0278, so it gets an item of its own while
// both LPT items are marked absent.
const std::vector<ListedPort> kCardOnly{{"parport0", 0xD010, 0xD000, false}};
// The same card under another node name: parport1 here, parport0 above. The tests on renaming rely
// on the base staying 0xD010 while the name moves.
const std::vector<ListedPort> kBoardAndCard{{"parport0", 0x0378, 0x0778, true},
                                            {"parport1", 0xD010, 0xD000, false}};

struct FirstStartCase {
    const char* name;
    std::vector<ListedPort> listed;
    QStringList items;

    // GoogleTest finds this friend through argument-dependent lookup and prints the case name in
    // failures.
    friend void PrintTo(const FirstStartCase& c, std::ostream* os) { *os << c.name; }
};

class FirstStart : public PortMenu, public ::testing::WithParamInterface<FirstStartCase> {};

// With no port kept: the kernel's only port, else LPT1; LPT1 and LPT2 marked where it lacks them.
TEST_P(FirstStart, ChoosesTheOnlyPortAndMarksAbsentOnes) {
    // The fixture is new for each case, so no port choice is left over from an earlier one.
    start(GetParam().listed);
    EXPECT_EQ(portItems(), GetParam().items);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Machines, FirstStart, ::testing::Values(
    FirstStartCase{"NoListAtAll", {}, {"LPT1 *", "LPT2"}},
    FirstStartCase{"ACardAlone", kCardOnly, {"LPT1 (absent)", "LPT2 (absent)", "parport0 (0xD010) *"}},
    FirstStartCase{"TheBoardAndACard", kBoardAndCard, {"LPT1 *", "LPT2 (absent)", "parport1 (0xD010)"}},
    // A port at LPT2's base is LPT2, not a second item beside it.
    FirstStartCase{"BothLpts", {{"parport0", 0x0378, 0x0778, true}, {"parport1", 0x0278, 0x0678, false}},
                   {"LPT1 *", "LPT2"}},
    FirstStartCase{"Lpt2Alone", {{"parport0", 0x0278, 0x0678, false}}, {"LPT1 (absent)", "LPT2 *"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A PCI card's port, as the kernel lists it while the window is open.
TEST_F(PortMenu, OffersTheKernelsOtherPortsAfterLpt2EachTimeTheMenuOpens) {
    // An empty list marks neither LPT as absent: with nothing to compare against, both are shown
    // plainly.
    TForm1& form = start({});
    recording.setListedPorts(kBoardAndCard);
    EXPECT_EQ(portItems(), (QStringList{"LPT1 *", "LPT2 (absent)", "parport1 (0xD010)"}));

    // This item exists only because portItems() has just opened the menu; the window was started
    // with no ports listed.
    action("port_parport1")->trigger();
    EXPECT_EQ(form.port().choice().description(), "parport1 (0xD010)");
    EXPECT_EQ(form.port().Port_Ctrl(), 0xD012);
    EXPECT_EQ(portItems(), (QStringList{"LPT1", "LPT2 (absent)", "parport1 (0xD010) *"}));

    // The card gone: still the chosen port, said to be missing, never replaced by a guess.
    recording.setListedPorts({{"parport0", 0x0378, 0x0778, true}});
    EXPECT_EQ(portItems(), (QStringList{"LPT1", "LPT2 (absent)", "parport1 (0xD010) *"}));
    EXPECT_EQ(portLine(), QStringLiteral("PIC16F87x · parport1 (0xD010) introuvable"));
    action("LPT1")->trigger();
    // Once another port is chosen, the missing card has no reason to stay and its item disappears.
    EXPECT_EQ(portItems(), (QStringList{"LPT1 *", "LPT2 (absent)"}));
    EXPECT_TRUE(recording.events().empty()) << "choosing a port touched it";
}

TEST_F(PortMenu, AnAbsentLptStaysChoosable) {
    start(kCardOnly);
    action("LPT2")->trigger();
    // The check mark comes after the absent mark, and the sole listed port does not take over from
    // an explicit choice.
    EXPECT_EQ(portItems(), (QStringList{"LPT1 (absent)", "LPT2 (absent) *", "parport0 (0xD010)"}));
    EXPECT_EQ(portLine(), QStringLiteral("PIC16F87x · LPT2 (0x0278) introuvable"));
}

// A card chosen as parport1 comes back after a restart once, under the name the kernel gives its
// base then: parport0 where the motherboard's port is gone.
TEST_F(PortMenu, AChosenCardComesBackUnderItsKernelNameOnce) {
    start(kBoardAndCard);
    action("port_parport1")->trigger();
    start(kCardOnly);
    // The choice is recognised by its base: 0xD010 was stored as parport1 and is now listed as
    // parport0, so that single item is checked.
    EXPECT_EQ(portItems(), (QStringList{"LPT1 (absent)", "LPT2 (absent)", "parport0 (0xD010) *"}));
    start(kBoardAndCard);
    EXPECT_EQ(portItems(), (QStringList{"LPT1", "LPT2 (absent)", "parport1 (0xD010) *"}));

    start(kCardOnly);
    EXPECT_EQ(portItems(), (QStringList{"LPT1 (absent)", "LPT2 (absent)", "parport0 (0xD010) *"}));
    EXPECT_EQ(portLine(), QStringLiteral("PIC16F87x · parport0 (0xD010)"));

    // Gone from the list: its last name, said to be missing.
    start({});
    // The name shown is parport0, from the start before, although the user picked the card as
    // parport1: a start that finds the card under a new name keeps that name.
    EXPECT_EQ(portItems(), (QStringList{"LPT1", "LPT2", "parport0 (0xD010) *"}));
    EXPECT_EQ(portLine(), QStringLiteral("PIC16F87x · parport0 (0xD010) introuvable"));
    EXPECT_TRUE(recording.events().empty()) << "a start touched the port";
}

// Renamed while the window is open: one item, checked, and the status line and the claim agree.
TEST_F(PortMenu, ACardRenamedWhileOpenIsOneItem) {
    TForm1& form = start(kBoardAndCard);
    action("port_parport1")->trigger();
    recording.setListedPorts(
        {{"parport0", 0xD010, 0xD000, false}, {"parport1", 0x0378, 0x0778, true}});
    // The two nodes have swapped names, so matching by name would check the board's port at
    // 0x0378. Matching by base keeps the card. Opening the menu here also comes before the status
    // line and node checks below.
    EXPECT_EQ(portItems(), (QStringList{"LPT1", "LPT2 (absent)", "parport0 (0xD010) *"}));
    EXPECT_EQ(portLine(), QStringLiteral("PIC16F87x · parport0 (0xD010)"));
    EXPECT_EQ(form.port().choice().node, "parport0");
}

TEST_F(MainWindow, FamilyItemsFollowThePortItemsAndStartOnThePic16F87x) {
    QStringList items;
    for (const QAction* item :
         form.findChild<QMenu*>(QStringLiteral("Configuration1"))->actions()) {
        // Separators become a dash, so the grouping is compared along with the texts.
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(items, (QStringList{"LPT1", "LPT2", "-", "PIC16F87x", "PIC16F87xA", "-",
                                  "Horloge lente", "Vérifier après programmation",
                                  "Conserver l'EEPROM de la puce", "-", "Test des lignes…"}));
    EXPECT_EQ(
        action("PIC87x")->statusTip(),
        QStringLiteral("PIC16F873, PIC16F874, PIC16F876 et PIC16F877, sans A après le numéro"));
    EXPECT_EQ(action("PIC87xA")->statusTip(),
              QStringLiteral("PIC16F873A, PIC16F874A, PIC16F876A et PIC16F877A, "
                             "marqués d'un A après le numéro"));
    EXPECT_EQ(form.chipFamily(), ChipFamily::PIC16F87x);
    EXPECT_TRUE(action("PIC87x")->isChecked());

    // PIC87xA appears twice on purpose: triggering the family already chosen must leave it checked
    // instead of toggling it off.
    for (const auto& [item, family] : {std::pair{"PIC87xA", ChipFamily::PIC16F87xA},
                                       std::pair{"PIC87xA", ChipFamily::PIC16F87xA},
                                       std::pair{"PIC87x", ChipFamily::PIC16F87x}}) {
        action(item)->trigger();
        EXPECT_EQ(form.chipFamily(), family) << item;
        EXPECT_TRUE(action(item)->isChecked()) << item;
        // Exactly one of the two is checked, whichever was triggered.
        EXPECT_NE(action("PIC87x")->isChecked(), action("PIC87xA")->isChecked()) << item;
    }
    // Ports and families are separate exclusive groups, so changing the family leaves the port's
    // check mark alone.
    EXPECT_TRUE(action("LPT1")->isChecked());
    EXPECT_TRUE(recording.events().empty()) << "choosing a family touched the port";
}

// The counterpart of the fixtures' action() for tests that build their rig locally.
QAction* actionOf(testing::WindowsRig& rig, const char* name) {
    return rig.form.findChild<QAction*>(QString::fromLatin1(name));
}

// A device run on a file, its jumper prompt answered Annuler: the family the prompt names.
void startDeviceRun(testing::WindowsRig& rig) {
    // Refusing the prompt ends the run at the jumper question, whose text shows which family was
    // used. The file must be set before the open action is triggered, since that action asks the
    // dialogs for it.
    rig.dialogs.acceptsPrompts = false;
    rig.dialogs.nextFile = testing::fixture("two_rows.hex");
    actionOf(rig, "OuvrirFichier1")->trigger();
    actionOf(rig, "Programmation_PIC")->trigger();
}

// Until a family is chosen, a device run on a board without the return line asks which one is on
// the board, once it has claimed the port and looked for the line, and keeps the answer; Annuler
// gives the port back, nothing written after the search, and asks again the next time.
TEST(FirstDeviceRun, AsksTheFamilyOnTheBoardAndKeepsTheAnswer) {
    const struct {
        const char* answer;
        // An index into the offered choices, 0 for the first and 1 for the second; nullopt stands
        // for Annuler.
        std::optional<std::size_t> choice;
        std::optional<ChipFamily> kept;
        std::vector<std::string> prompts;
    } cases[] = {
        {"PIC16F87x", 0, ChipFamily::PIC16F87x, {std::string(kJumperPrompt87x)}},
        {"PIC16F87xA", 1, ChipFamily::PIC16F87xA, {std::string(kJumperPromptA)}},
        {"Annuler", std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        // New settings per case, or the family kept by one case would silence the question in the
        // next. They come before the rig so that they outlive its window.
        const testing::TemporarySettings settings;
        testing::WindowsRig rig;
        rig.dialogs.choice = c.choice;
        startDeviceRun(rig);
        // Stops the test when nothing was asked, as front() below needs an element.
        ASSERT_EQ(rig.dialogs.choicesAsked.size(), 1U) << c.answer;
        const testing::FakeDialogs::Choice& asked = rig.dialogs.choicesAsked.front();
        // The quotation marks enclose no-break spaces, written as escapes because a plain space
        // looks the same and would not match.
        EXPECT_NE(asked.text.find("(«\u00A0PIC16F877A-I/P\u00A0») désigne un PIC16F87xA"),
                  std::string::npos)
            << asked.text;
        EXPECT_EQ(asked.choices, (std::vector<std::string>{"&PIC16F87x", "PIC16F87&xA"}));
        // After Annuler no message appears at all: the run stops before the jumper prompt.
        EXPECT_EQ(rig.dialogs.messages(), c.prompts) << c.answer;
        // One claim: the search for a return line, which finds none, then the run.
        const auto count = [&](PortEvent::Kind kind) {
            return std::ranges::count(rig.recording.events(), kind, &PortEvent::kind);
        };
        // Counted before the second run below, which would add events of its own.
        EXPECT_EQ(count(PortEvent::Kind::Open), 1) << c.answer;
        EXPECT_EQ(count(PortEvent::Kind::Close), 1) << c.answer;
        // A new settings object reads back what was stored rather than what the window remembers.
        EXPECT_EQ(UserSettings().chipFamily(), c.kept) << c.answer;
        // After Annuler kept is empty, and an empty optional compares unequal to a family, so the
        // item is expected unchecked.
        EXPECT_EQ(actionOf(rig, "PIC87xA")->isChecked(), c.kept == ChipFamily::PIC16F87xA);

        actionOf(rig, "Programmation_PIC")->trigger();
        // The total over both runs: a kept answer leaves it at 1, while after Annuler the second
        // run asks again and makes it 2.
        EXPECT_EQ(rig.dialogs.choicesAsked.size(), c.kept ? 1U : 2U) << c.answer;
    }
}

// Nothing to ask when the menu chose the family, in listing mode, or before a file is open.
TEST(FirstDeviceRun, AsksNothingWhenTheFamilyCannotMatter) {
    const struct {
        const char* before;
        std::function<void(testing::WindowsRig&)> set;
    } cases[] = {
        {"PIC16F87x chosen", [](testing::WindowsRig& rig) { actionOf(rig, "PIC87x")->trigger(); }},
        {"listing mode",
         [](testing::WindowsRig& rig) { actionOf(rig, "proginfile_menu")->trigger(); }},
    };
    for (const auto& c : cases) {
        const testing::TemporarySettings settings;
        testing::WindowsRig rig;
        // Applied before the file is opened and the run started, so the choice is already in place
        // when the question could come up.
        c.set(rig);
        startDeviceRun(rig);
        EXPECT_TRUE(rig.dialogs.choicesAsked.empty()) << c.before;
    }
    const testing::TemporarySettings settings;
    testing::WindowsRig rig;
    // Triggered directly instead of through startDeviceRun, which would open a file first.
    actionOf(rig, "Programmation_PIC")->trigger();
    EXPECT_TRUE(rig.dialogs.choicesAsked.empty()) << "no file open";
}

TEST_F(MainWindow, ListingModeToggles) {
    EXPECT_FALSE(form.listingMode());
    action("proginfile_menu")->trigger();
    EXPECT_TRUE(form.listingMode());
    EXPECT_TRUE(action("proginfile_menu")->isChecked());
    action("proginfile_menu")->trigger();
    EXPECT_FALSE(form.listingMode());
    EXPECT_FALSE(action("proginfile_menu")->isChecked());
}

TEST_F(MainWindow, FastModeStartsUncheckedAndToggles) {
    EXPECT_FALSE(form.fastMode());
    EXPECT_FALSE(action("prograpide_menu")->isChecked());
    action("prograpide_menu")->trigger();
    EXPECT_TRUE(form.fastMode());
    EXPECT_TRUE(action("prograpide_menu")->isChecked());
    // Fast mode and listing mode are separate switches; turning one on leaves the other off.
    EXPECT_FALSE(form.listingMode());
    action("prograpide_menu")->trigger();
    EXPECT_FALSE(form.fastMode());
    EXPECT_FALSE(action("prograpide_menu")->isChecked());
}

TEST_F(MainWindow, VerificationStartsCheckedAndToggles) {
    // Unlike the listing and fast modes, this option is on from the start, so the first trigger
    // turns it off.
    EXPECT_TRUE(form.verifyAfterProgramming());
    EXPECT_TRUE(action("verifier_menu")->isChecked());
    action("verifier_menu")->trigger();
    EXPECT_FALSE(form.verifyAfterProgramming());
    EXPECT_FALSE(action("verifier_menu")->isChecked());
    action("verifier_menu")->trigger();
    EXPECT_TRUE(form.verifyAfterProgramming());
}

TEST_F(MainWindow, ControlsFollowTheirAnchorsWithinTheMaximumWidth) {
    form.resize(900, 700);
    // Qt holds back the resize event of a hidden widget until it is shown, so the controls take
    // their new geometry here.
    form.show();
    const auto* grid = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"));
    const auto* label = form.findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_EQ(grid->x(), 32);
    // The exact width shows that asking for 900 pixels does not widen the grid, while the checks
    // below expect the grid to grow in height and the label in width.
    EXPECT_EQ(grid->width(), 410);
    EXPECT_GT(grid->height(), 313);
    EXPECT_GT(label->width(), 265);
}

}  // namespace
}  // namespace varnok
