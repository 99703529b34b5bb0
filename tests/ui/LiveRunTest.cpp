// A programming run in the main window on the simulated board: the window stays alive through
// it, takes no input, refuses to close, and a stop signal leaves the chip in reset.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <semaphore>

#include "platform/QtDialogs.h"
#include "platform/RecordingPort.h"
#include "platform/StopSignals.h"
#include "platform/VirtualTickClock.h"
#include "programming/ProgrammingRun.h"
#include "simulator/SimulatedBoard.h"
#include "support/EventCount.h"
#include "support/FakeDialogs.h"
#include "support/Fixtures.h"
#include "support/HookedPort.h"
#include "support/TemporarySettings.h"
#include "ui/ApplicationWindows.h"

namespace varnok {
namespace {

using testing::FakeDialogs;
using testing::HookedPort;
using Kind = FakeDialogs::Shown::Kind;

const std::string kRunGoesOn = "La programmation en cours ne peut pas être interrompue : ";

// A 256-word run writes about 17,900 times; this write comes in its first quarter.
constexpr std::size_t kWriteInTheRows = 5000;

// The windows as start-up wires them, over a PIC16F877 board in virtual time.
struct BoardWindows {
    explicit BoardWindows(Dialogs& dialogs) : program(dialogs, hooked, clock) {}

    QAction* action(const char* name) {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
    QProgressBar* progress() {
        return form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    }
    QPlainTextEdit* grid() { return form.findChild<QPlainTextEdit*>(QStringLiteral("Memo2")); }
    // The board's jumper follows the dialogs, as the user moves it.
    void followDialogs(FakeDialogs& dialogs) {
        dialogs.onShown = [this](const FakeDialogs::Shown& shown) {
            if (shown.text == kJumperPrompt87x) {
                board.setJumper(Jumper::Prgm);
            } else if (shown.kind == Kind::Confirmation) {
                board.setJumper(Jumper::Normal);
            }
        };
    }
    void open(FakeDialogs& dialogs, const std::string& path) {
        dialogs.nextFile = path;
        action("OuvrirFichier1")->trigger();
    }
    // The word the chip should hold at `address` after the run.
    std::uint16_t gridWord(int address) const {
        const std::string row = form.image().grid().row(address / WordGrid::kWordsPerRow);
        return static_cast<std::uint16_t>(
            WordGrid::cellWord(row, address % WordGrid::kWordsPerRow) & 0x3FFF);
    }

    VirtualTickClock clock;
    SimulatedBoard board{ChipPart::PIC16F877, clock};
    RecordingPort recording{&board};
    HookedPort hooked{recording};
    ApplicationWindows program;
    TForm1& form = program.Form1;
    TAboutBox& about = program.AboutBox;
    TForm2& listing = program.Form2;
    TForm3& jumper = program.Form3;
};

bool onWindowThread() {
    return QThread::currentThread() == qApp->thread();
}

// What the window did in the middle of the rows, the run held there.
struct MidRun {
    bool reached = false;
    bool timerFired = false;
    QString timeLeft;
    bool menuItemsDisabled = false;
    bool quitItemEnabled = false;
    bool shortcutOpenedNothing = false;
    bool lptItemIgnored = false;
    bool menuDidNotOpen = false;
    // The grid scrolled by each way a user scrolls it, from the top.
    QStringList gridScrolledBy;
    bool gridSelectedNothing = false;
    bool closeRefused = false;
};

TEST(LiveRun, WindowTurnsItsEventLoopTakesNoInputAndRefusesToCloseWhileTheChipIsProgrammed) {
    FakeDialogs dialogs;
    BoardWindows w(dialogs);
    w.action("PIC87x")->trigger();
    w.open(dialogs, testing::fixture("words_256.hex"));  // 32 rows
    w.form.show();
    w.followDialogs(dialogs);
    std::vector<bool> dialogsOnWindowThread;
    MidRun mid;
    bool timerFired = false;
    testing::EventCount paints(w.form.centralWidget(), QEvent::Paint);
    int paintsBeforeRun = 0;
    int paintsAtEnd = 0;
    const auto moveJumper = dialogs.onShown;
    dialogs.onShown = [&](const FakeDialogs::Shown& shown) {
        moveJumper(shown);
        dialogsOnWindowThread.push_back(onWindowThread());
        if (shown.text == kJumperPrompt87x) {
            // Both can only happen while the run goes on if the window's thread is free.
            QTimer::singleShot(0, [&] { timerFired = true; });
            paintsBeforeRun = paints.count;
            w.form.centralWidget()->update();
        } else if (shown.kind == Kind::Confirmation) {
            paintsAtEnd = paints.count;
        }
    };

    const auto tryTheWindow = [&] {
        mid.reached = true;
        mid.timerFired = timerFired;
        mid.timeLeft = w.progress()->isTextVisible() ? w.progress()->text() : QString();
        mid.menuItemsDisabled =
            !w.action("OuvrirFichier1")->isEnabled() && !w.action("proginfile_menu")->isEnabled() &&
            !w.action("Apropos1")->isEnabled() && !w.action("TestLignes1")->isEnabled();
        mid.quitItemEnabled = w.action("QUITTER1")->isEnabled();

        dialogs.lastPathOffered = "(not asked)";
        QTest::keyClick(&w.form, Qt::Key_O, Qt::AltModifier);
        mid.shortcutOpenedNothing = dialogs.lastPathOffered == "(not asked)";

        w.action("LPT2")->trigger();
        mid.lptItemIgnored = w.form.port().Port_Data() == 0x0378;

        QMenuBar* bar = w.form.menuBar();
        QAction* programmation =
            w.form.findChild<QMenu*>(QStringLiteral("Programmation1"))->menuAction();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(programmation).center());
        mid.menuDidNotOpen = QApplication::activePopupWidget() == nullptr;

        QScrollBar* scrollBar = w.grid()->verticalScrollBar();
        QWidget* rows = w.grid()->viewport();
        const std::pair<const char*, std::function<void()>> scrolls[] = {
            {"Page Down", [&] { QTest::keyClick(w.grid(), Qt::Key_PageDown); }},
            {"Down", [&] { QTest::keyClick(w.grid(), Qt::Key_Down); }},
            {"End", [&] { QTest::keyClick(w.grid(), Qt::Key_End); }},
            {"wheel",
             [&] {
                 QWheelEvent wheel(rows->rect().center(), rows->mapToGlobal(rows->rect().center()),
                                   {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                   false);
                 QApplication::sendEvent(rows, &wheel);
             }},
            {"scroll bar", [&] {
                 QTest::mouseClick(scrollBar, Qt::LeftButton, {},
                                   {scrollBar->width() / 2, scrollBar->height() - 20});
             }}};
        for (const auto& [name, scroll] : scrolls) {
            scrollBar->setValue(0);
            scroll();
            if (scrollBar->value() > 0) {
                mid.gridScrolledBy << QString::fromLatin1(name);
            }
        }
        QTest::keyClick(w.grid(), Qt::Key_A, Qt::ControlModifier);
        QTest::mouseDClick(rows, Qt::LeftButton, {}, {20, 5});
        mid.gridSelectedNothing = !w.grid()->textCursor().hasSelection();

        mid.closeRefused = !w.form.close();
        w.action("QUITTER1")->trigger();
    };
    // The run waits there until the window's thread has tried it (a window whose thread is the
    // run's never does).
    std::binary_semaphore tried(0);
    w.hooked.hookAt = kWriteInTheRows;
    w.hooked.hook = [&] {
        QMetaObject::invokeMethod(
            &w.form,
            [&] {
                tryTheWindow();
                tried.release();
            },
            Qt::QueuedConnection);
        static_cast<void>(tried.try_acquire_for(std::chrono::seconds(10)));
    };

    w.action("Programmation_PIC")->trigger();

    ASSERT_TRUE(mid.reached);
    EXPECT_TRUE(mid.timerFired);
    EXPECT_GT(paintsAtEnd, paintsBeforeRun) << "no paint during the run";
    EXPECT_EQ(dialogsOnWindowThread, std::vector<bool>(dialogsOnWindowThread.size(), true));
    EXPECT_TRUE(mid.menuItemsDisabled);
    EXPECT_TRUE(mid.quitItemEnabled) << "a close request is answered, not dropped";
    EXPECT_TRUE(mid.shortcutOpenedNothing);
    EXPECT_TRUE(mid.lptItemIgnored);
    EXPECT_TRUE(mid.menuDidNotOpen);
    EXPECT_EQ(mid.gridScrolledBy, (QStringList{"Page Down", "Down", "End", "wheel", "scroll bar"}));
    EXPECT_TRUE(mid.gridSelectedNothing) << "the grid took other input";
    EXPECT_TRUE(mid.closeRefused);

    // The prompt, two refusals (close box, QUITTER) in the middle of the rows, the confirmation.
    // The refusals give the time the bar shows.
    const QRegularExpression timeLeft(QStringLiteral("^(\\d+) s restantes$"));
    const QRegularExpressionMatch seconds = timeLeft.match(mid.timeLeft);
    ASSERT_TRUE(seconds.hasMatch()) << mid.timeLeft.toStdString();
    ASSERT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(dialogs.shown[0].text, kJumperPrompt87x);
    for (const FakeDialogs::Shown& refusal : {dialogs.shown[1], dialogs.shown[2]}) {
        EXPECT_EQ(refusal.kind, Kind::Message);
        EXPECT_TRUE(refusal.text.starts_with(kRunGoesOn + "elle se termine dans " +
                                             seconds.captured(1).toStdString() + " s (vers "))
            << refusal.text;
    }
    EXPECT_EQ(dialogs.shown[3],
              (FakeDialogs::Shown{Kind::Confirmation,
                                  "Programmation terminée et vérifiée : 256 mots, 256 octets "
                                  "d'EEPROM, 4 mots ID et la configuration relus identiques. " +
                                      std::string(kRemoveJumper)}));

    for (int address = 0; address < 256; ++address) {
        ASSERT_EQ(w.board.chip().memory().program[address], w.gridWord(address)) << address;
    }
    EXPECT_EQ(w.board.chip().memory().config, 0x3FF2);
    EXPECT_TRUE(w.board.violations().empty());

    // Once the run is over the window is its usual self.
    EXPECT_TRUE(w.action("OuvrirFichier1")->isEnabled());
    EXPECT_TRUE(w.action("TestLignes1")->isEnabled());
    EXPECT_FALSE(w.progress()->isTextVisible());
    EXPECT_TRUE(w.form.isVisible());
}

// --- Stop signals: each case runs in a process of its own, which the signal ends ---------------

// RowsPortLost: the port is lost right after the signal, so the run also fails on its own.
// ReadPrompt: at the jumper prompt of "Lire la puce" rather than of a run.
enum class Moment { Rows, RowsPortLost, Prompt, Notice, ReadPrompt };

struct StopCase {
    int signal;
    Moment moment;
    const char* stderrLine;

    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << StopSignals::name(c.signal); }
};

// Real message boxes, waiting for their OK; files chosen by the fake.
class MessageBoxes final : public Dialogs {
public:
    explicit MessageBoxes(FakeDialogs& files) : files_(files) {}

    void message(const std::string& text) override { boxes_.message(text); }
    void confirmation(const std::string& text) override { boxes_.confirmation(text); }
    bool promptWithCancel(const std::string& text) override {
        return boxes_.promptWithCancel(text);
    }
    bool acceptNotice(const std::string& text) override { return boxes_.acceptNotice(text); }
    Answer question(const std::string& text) override { return boxes_.question(text); }
    bool confirmGoOn(const std::string& text, const std::string& goText) override {
        return boxes_.confirmGoOn(text, goText);
    }
    std::optional<std::size_t> choose(const std::string& text,
                                      const std::vector<std::string>& choices) override {
        return boxes_.choose(text, choices);
    }
    void error(const std::string& text) override { boxes_.error(text); }
    std::optional<std::string> chooseHexFile(const std::string& lastPath) override {
        return files_.chooseHexFile(lastPath);
    }
    std::optional<std::string> chooseListingFile(const std::string& lastPath) override {
        return files_.chooseListingFile(lastPath);
    }

private:
    FakeDialogs& files_;
    QtDialogs boxes_{QStringLiteral("VarnokLVP")};
};

// Runs words_256.hex on the board (at the notice: a file whose configuration word protects all of
// a PIC16F87xA, for one; at a read's prompt, reads the chip instead) and sends the process `signal`
// at the moment asked. Exits with the event loop's status if the board ended as it should;
// otherwise says what is wrong and exits with status 3.
[[noreturn]] void runUntilStopped(const StopCase& c) {
    // The death test's child runs no test listener: settings of its own, not the user's.
    const testing::TemporarySettings settings;
    FakeDialogs fake;
    MessageBoxes boxes(fake);
    const bool inTheRows = c.moment == Moment::Rows || c.moment == Moment::RowsPortLost;
    BoardWindows w(inTheRows ? static_cast<Dialogs&>(fake) : boxes);
    w.open(fake, testing::fixture(c.moment == Moment::Notice ? "upper_half_protected.hex"
                                                             : "words_256.hex"));
    // Whatever family an earlier case left remembered.
    w.action(c.moment == Moment::Notice ? "PIC87xA" : "PIC87x")->trigger();
    w.followDialogs(fake);
    // After a signal nothing is shown, not even the failure that followed it.
    fake.onShown = [follow = fake.onShown](const FakeDialogs::Shown& shown) {
        if (shown.kind == Kind::Error) {
            std::cerr << "wrong: error shown: " << shown.text << std::endl;
            std::_Exit(3);
        }
        follow(shown);
    };
    if (!inTheRows) {
        // Once the prompt's or the notice's message box is up.
        auto* const boxUp = new QTimer(qApp);
        QObject::connect(boxUp, &QTimer::timeout, [boxUp, &c] {
            if (QApplication::activeModalWidget() != nullptr) {
                boxUp->stop();
                ::kill(::getpid(), c.signal);
            }
        });
        boxUp->start(1);
    } else {
        // To the run's own thread, so that it has come before the run's next command.
        w.hooked.hookAt = kWriteInTheRows;
        w.hooked.hook = [&c] { ::raise(c.signal); };
        if (c.moment == Moment::RowsPortLost) {
            w.hooked.lostAfter = kWriteInTheRows;
        }
    }
    QTimer::singleShot(0, [&] {
        w.action(c.moment == Moment::ReadPrompt ? "LirePuce1" : "Programmation_PIC")->trigger();
    });
    int status = QApplication::exec();

    const std::vector<PortEvent>& events = w.recording.events();
    std::string wrong;
    if (c.moment == Moment::Notice) {
        if (!events.empty()) {
            wrong += " port touched;";
        }
    } else {
        // A lost port cannot hold the reset.
        if (c.moment != Moment::RowsPortLost &&
            ((w.board.controlRegister() & 0x01) == 0 || w.board.chip().inProgrammingMode())) {
            wrong += " chip not in reset;";
        }
        if (events.empty() || events.back().kind != PortEvent::Kind::Close) {
            wrong += " port not released;";
        }
    }
    for (const Violation& violation : w.board.violations()) {
        wrong += " " + violation.text + ";";
    }
    // The grid's first words, none after them.
    const std::vector<std::uint16_t>& program = w.board.chip().memory().program;
    int done = 0;
    while (done < 256 && program[done] == w.gridWord(done)) {
        ++done;
    }
    if (std::any_of(program.begin() + done, program.end(),
                    [](auto word) { return word != 0x3FFF; }) ||
        (inTheRows && (done == 0 || done == 256))) {
        wrong += " " + std::to_string(done) + " words programmed, then others;";
    }
    if (!wrong.empty()) {
        std::cerr << "wrong:" << wrong << std::endl;
        status = 3;
    }
    // At once: the windows and the application outlive this test's stack.
    std::_Exit(status);
}

class StopSignal : public ::testing::TestWithParam<StopCase> {};

std::string stopCaseName(const ::testing::TestParamInfo<StopCase>& info) {
    static const std::map<Moment, std::string> moments{{Moment::Rows, "InTheRows"},
                                                       {Moment::RowsPortLost, "ThenPortLost"},
                                                       {Moment::Prompt, "AtThePrompt"},
                                                       {Moment::Notice, "AtTheNotice"},
                                                       {Moment::ReadPrompt, "AtAReadsPrompt"}};
    return std::string(StopSignals::name(info.param.signal)) + "_" + moments.at(info.param.moment);
}

TEST_P(StopSignal, HoldsTheChipInResetReleasesThePortAndExitsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runUntilStopped(GetParam()), ::testing::ExitedWithCode(1), GetParam().stderrLine);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignal,
    ::testing::Values(
        StopCase{SIGTERM, Moment::Rows,
                 "VarnokLVP : signal SIGTERM reçu, programmation arrêtée, puce partiellement "
                 "programmée et maintenue en reset, port libéré\\.\n"},
        StopCase{SIGINT, Moment::Rows, "signal SIGINT reçu, programmation arrêtée"},
        StopCase{SIGTERM, Moment::RowsPortLost,
                 "signal SIGTERM reçu, programmation arrêtée, puce partiellement programmée, pas "
                 "maintenue en reset \\(port inaccessible\\), port libéré\\.\n"},
        // The message box waiting for OK is closed, and the run stops before its first command.
        StopCase{SIGHUP, Moment::Prompt,
                 "signal SIGHUP reçu, programmation non commencée, puce inchangée et maintenue en "
                 "reset, port libéré"},
        // The notice is closed, which cancels the run before the port: nothing else opens.
        StopCase{SIGTERM, Moment::Notice,
                 "signal SIGTERM reçu, programmation non commencée, port non ouvert\\.\n"},
        StopCase{SIGTERM, Moment::ReadPrompt,
                 "signal SIGTERM reçu, programmation non commencée, puce inchangée et maintenue en "
                 "reset, port libéré"}),
    stopCaseName);

}  // namespace
}  // namespace varnok
