// "Test des lignes": the window over a port that records every access, in a short blinking
// interval; the real window through the emulated port is window-line-test.sh.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "support/FakeDialogs.h"
#include "support/RefusingPort.h"
#include "support/WindowsRig.h"
#include "ui/LineTestWindow.h"

namespace varnok {
namespace {

using namespace std::chrono_literals;
using K = PortEvent::Kind;
using testing::FakeDialogs;

// Registers that read back what was written, holding what a fresh claim leaves: data 0x00,
// control 0x0C; the status inputs float high but pin 10, which follows PGD while `returnLine`.
// Once `vanishAt` writes are done (that 0x0C among them), every write fails as on a vanished
// ppdev port.
class BoardPort final : public PortBackend {
public:
    // Goes straight to the recording, so it is the first event there and already counts as one
    // write towards `vanishAt`.
    BoardPort() { recording.write(0x37A, 0x0C); }

    void open(const PortChoice& port, const std::vector<ListedPort>& listed) override {
        recording.open(port, listed);
    }
    void write(std::uint16_t address, std::uint8_t value) override {
        // Tested before anything is recorded: a refused write leaves no event and does not raise
        // the count, so the writes after it fail as well.
        if (recording.writeCount() >= vanishAt) {
            throw UserError(accessFailure(true, describePort(portBase(address))) +
                            " : No such device");
        }
        recording.write(address, value);
        // PGD is bit 1 of the data register. Its level is kept here because the status read has to
        // answer from the last data write.
        if (address == 0x378) {
            pgdHigh_ = (value & 0x02) != 0;
        }
    }
    std::uint8_t read(std::uint16_t address) override {
        const std::uint8_t value = recording.read(address);
        if (address != 0x379) {
            return value;
        }
        // The two values differ in bit 6 (0x40), which is pin 10. It reads low just while the
        // return line is in place and PGD is low; without the line it floats high like the others.
        return returnLine && !pgdHigh_ ? 0x38 : 0x78;
    }
    void close() override { recording.close(); }

    std::size_t events() const { return recording.events().size(); }
    // True while the close is the latest event, so an access after it turns this false again. The
    // empty check comes first because back() needs an element.
    bool closed() const {
        return !recording.events().empty() && recording.events().back().kind == K::Close;
    }

    RecordingPort recording;
    // The default is a count no test reaches, so writes succeed until a test lowers it.
    std::size_t vanishAt = SIZE_MAX;
    bool returnLine = true;

private:
    bool pgdHigh_ = false;
};

// The port is built from the board and the clock, so it is declared after them: members are built
// in this order and destroyed in reverse.
struct LineRig {
    BoardPort board;
    VirtualTickClock clock;
    ParallelPort port{board, clock};
};

// Finds a widget by its object name and type. A missing one is reported under that name, without
// ending the test.
template <class T>
T* child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString heldText(QWidget& window) {
    return child<QLabel>(window, "held")->text();
}

TEST(LineTestWindow, ShowsWhatThePortHoldsAndSetsEachLineFromTheKeyboard) {
    LineRig rig;
    LineTest test(rig.port);
    // Counted once LineTest exists, so that the later comparison covers the window's opening
    // alone.
    const std::size_t atOpen = rig.board.events();
    LineTestWindow window(test);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Test des lignes — LPT1 (0x0378)"));
    EXPECT_EQ(heldText(window),
              QStringLiteral("Relu sur le port : données 0x00 (0000 0000), état 0x38 (0011 1000), "
                             "contrôle 0x0C (0000 1100)"));
    EXPECT_EQ(child<QLabel>(window, "MCLR_mesure")->text(), QStringLiteral("5 V : PIC libéré"));
    EXPECT_EQ(rig.board.events(), atOpen) << "the window wrote before any change";

    // Space sets the line that has the focus; Tab passes over its "Clignoter".
    EXPECT_EQ(QApplication::focusWidget(), child<QCheckBox>(window, "MCLR_bit"));
    // MCLR works inverted: checking its box turns control 0x0C into 0x0D and takes the line from 5
    // V to 0 V.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(child<QLabel>(window, "MCLR_mesure")->text(), QStringLiteral("0 V : PIC en reset"));
    for (const char* name : {"PGC_bit", "PGD_bit", "D6_bit", "D7_bit"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), child<QCheckBox>(window, name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(child<QCheckBox>(window, name)->isChecked()) << name;
    }
    EXPECT_EQ(child<QLabel>(window, "PGC_mesure")->text(), QStringLiteral("5 V (4 V au moins)"));
    EXPECT_EQ(heldText(window),
              QStringLiteral("Relu sur le port : données 0xCA (1100 1010), état 0x78 (0111 1000), "
                             "contrôle 0x0D (0000 1101)"));
    // Each change keeps the lines already set: PGC 0x08, then PGD + 0x02 = 0x0A, D6 + 0x40 = 0x4A
    // and D7 + 0x80 = 0xCA. MCLR is missing here because it is written to the control register.
    EXPECT_EQ(rig.board.recording.writesTo(0x378),
              (std::vector<std::uint8_t>{0x08, 0x0A, 0x4A, 0xCA}));

    // The focus is still on D7, the last line of the loop, so this Space clears it again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(child<QLabel>(window, "D7_mesure")->text(), QStringLiteral("0 V"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.failure());
}

QString labelText(QWidget& window, const QString& name) {
    // The temporary byte array lives until the end of the whole expression, so its pointer stays
    // valid throughout the lookup.
    return child<QLabel>(window, name.toUtf8().constData())->text();
}

// Each input's level and whether it follows PGD, pin 10 first: "bas/oui haut/non …".
QString inputsShown(QWidget& window) {
    QStringList shown;
    for (const StatusInput& input : kStatusInputs) {
        // The labels are named after the connector pin: pin 10 gives "broche10_niveau" and
        // "broche10_suit".
        const QString pin = QStringLiteral("broche%1").arg(input.connectorPin);
        shown << labelText(window, pin + QStringLiteral("_niveau")) + QLatin1Char('/') +
                     labelText(window, pin + QStringLiteral("_suit"));
    }
    return shown.join(QLatin1Char(' '));
}

TEST(LineTestWindow, ShowsTheStatusInputsLiveAndWhichOneFollowsPgd) {
    LineRig rig;
    LineTest test(rig.port);
    LineTestWindow window(test);
    window.show();
    // Pin 10 is low because PGD is. Nothing stands after the slashes as long as PGD has not been
    // changed, since there is nothing yet to judge by.
    EXPECT_EQ(inputsShown(window), QStringLiteral("bas/ haut/ haut/ haut/ haut/"));
    EXPECT_EQ(labelText(window, QStringLiteral("retour")),
              QStringLiteral("Ligne de retour : cochez MCLR, puis basculez PGD pour la trouver"));

    // MCLR goes first, as the hint asks. PGD then rises and the status goes from 0x38 to 0x78: pin
    // 10 alone moves, hence one "oui" and four "non".
    child<QCheckBox>(window, "MCLR_bit")->click();
    child<QCheckBox>(window, "PGD_bit")->click();
    EXPECT_EQ(inputsShown(window), QStringLiteral("haut/oui haut/non haut/non haut/non haut/non"));
    EXPECT_EQ(labelText(window, QStringLiteral("retour")),
              QStringLiteral("Ligne de retour : broche 10 (ACK) suit PGD"));

    // Between changes the inputs are read again: a wire pulled off shows at once.
    child<QCheckBox>(window, "PGD_bit")->click();
    EXPECT_EQ(labelText(window, QStringLiteral("broche10_niveau")), QStringLiteral("bas"));
    // No write goes with this, so the label can change only through the window's own repeated
    // reading; QTRY_COMPARE runs the event loop until it does.
    rig.board.returnLine = false;
    QTRY_COMPARE(labelText(window, QStringLiteral("broche10_niveau")), QStringLiteral("haut"));
    // Pin 10 now stays high while PGD goes up and down. Having followed the two earlier changes,
    // it ends as "par moments" rather than "non".
    child<QCheckBox>(window, "PGD_bit")->click();
    child<QCheckBox>(window, "PGD_bit")->click();
    EXPECT_EQ(labelText(window, QStringLiteral("broche10_suit")), QStringLiteral("par moments"));
    EXPECT_EQ(labelText(window, QStringLiteral("retour")),
              QStringLiteral("Ligne de retour instable : broche 10 ne suit pas PGD à chaque fois"));
}

TEST(LineTestWindow, BlinksALineEachIntervalWhileItsLevelBoxWaits) {
    LineRig rig;
    LineTest test(rig.port);
    LineTestWindow window(test, nullptr, 5ms);
    window.show();
    auto* blink = child<QCheckBox>(window, "PGD_clignoter");
    blink->setChecked(true);
    // Compared before events are handled again, so this first write comes from checking the box
    // and not from a timer.
    EXPECT_EQ(rig.board.recording.writesTo(0x378), std::vector<std::uint8_t>{0x02})
        << "not at once";
    EXPECT_FALSE(child<QCheckBox>(window, "PGD_bit")->isEnabled());
    QTRY_VERIFY(rig.board.recording.writesTo(0x378).size() >= 4);
    blink->setChecked(false);
    // Copied after the blinking is switched off, as the reference for the pattern and for the
    // check that nothing follows.
    const std::vector<std::uint8_t> blinked = rig.board.recording.writesTo(0x378);
    for (std::size_t i = 0; i < blinked.size(); ++i) {
        EXPECT_EQ(blinked[i], i % 2 == 0 ? 0x02 : 0x00) << i;
    }
    EXPECT_TRUE(child<QCheckBox>(window, "PGD_bit")->isEnabled());
    // The box takes over the level the blinking stopped at. Writes start high and alternate, so
    // five end on 0x02, checked, and four end on 0x00, unchecked.
    EXPECT_EQ(child<QCheckBox>(window, "PGD_bit")->isChecked(), blinked.size() % 2 == 1);
    // Six intervals of 5 ms, time enough for a timer left running to add a write.
    QTest::qWait(30);
    EXPECT_EQ(rig.board.recording.writesTo(0x378), blinked) << "still blinking";
}

// The window as "&Configuration" opens it, closed by the user or by a lost port.
class LineTestItem : public ::testing::Test {
protected:
    // Works the window once it is up, then lets the menu item go on.
    void onWindow(std::function<void(QWidget&)> work) {
        // Must be queued before trigger(), which returns only when the modal window has closed;
        // the window's own event loop then runs the work. It is captured by copy because onWindow
        // has returned by that time.
        QTimer::singleShot(0, [work] {
            QWidget* window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            work(*window);
        });
    }

    FakeDialogs dialogs;
    LineRig rig;
    // Built on the dialogs and the rig above it, and searched for the menu item below it, so the
    // order of these members matters.
    ApplicationWindows program{dialogs, rig.board, rig.clock};
    QAction* item = program.Form1.findChild<QAction*>(QStringLiteral("TestLignes1"));
};

TEST_F(LineTestItem, GivesTheLinesBackAsTheyWereThenReleasesThePort) {
    program.Form1.show();
    // D6 is set and cleared again, while MCLR and PGC are left changed: the registers stand at
    // data 0x08 and control 0x0D when the window closes.
    onWindow([](QWidget& window) {
        child<QCheckBox>(window, "MCLR_bit")->click();
        child<QCheckBox>(window, "D6_bit")->click();
        child<QCheckBox>(window, "D6_bit")->click();
        child<QCheckBox>(window, "PGC_bit")->click();
        window.close();
    });
    item->trigger();
    const std::vector<PortEvent>& events = rig.board.recording.events();
    // Guards the end() - 3 below, which needs three events to step back over.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<PortEvent>(events.end() - 3, events.end()),
              (std::vector<PortEvent>{
                  {K::Write, 0x378, 0x00}, {K::Write, 0x37A, 0x0C}, {K::Close, 0, 0}}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LineTestItem, APortLostClosesTheWindowThenReportsTheFailureOnceReleased) {
    rig.board.vanishAt = 2;  // the claim's 0x0C, then one change
    bool releasedBeforeReport = false;
    // Sampled at the moment the message is shown; looked at after trigger(), the port would be
    // closed whichever came first.
    dialogs.onShown = [&](const FakeDialogs::Shown&) { releasedBeforeReport = rig.board.closed(); };
    // The work never closes the window: trigger() returns because the failed write of PGD does.
    onWindow([](QWidget& window) {
        child<QCheckBox>(window, "PGC_bit")->click();
        child<QCheckBox>(window, "PGD_bit")->click();
    });
    item->trigger();
    EXPECT_EQ(dialogs.errors(),
              (std::vector<std::string>{
                  "Écriture impossible sur le port LPT1 (0x0378) : No such device."}));
    EXPECT_TRUE(releasedBeforeReport);
    // PGC's write is the one that got through; PGD's was refused before it could be recorded.
    EXPECT_EQ(rig.board.recording.writesTo(0x378), std::vector<std::uint8_t>{0x08})
        << "lines given back on a lost port";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A stop signal while the window is up, on a port that fails as the lines are written back: the
// exit line says they were not. Exits once the menu item has returned.
[[noreturn]] void stopOnAPortThatFailsAtTheWriteBack() {
    FakeDialogs dialogs;
    LineRig rig;
    ApplicationWindows program{dialogs, rig.board, rig.clock};
    QTimer::singleShot(0, [&rig] {
        QWidget* window = QApplication::activeModalWidget();
        child<QCheckBox>(*window, "MCLR_bit")->click();
        // Set to the count reached so far: the change of MCLR has gone through, and the next
        // write, the one giving the lines back, is the first to fail.
        rig.board.vanishAt = rig.board.recording.writeCount();
        ::kill(::getpid(), SIGTERM);
    });
    program.Form1.findChild<QAction*>(QStringLiteral("TestLignes1"))->trigger();
    std::cerr.flush();
    // _Exit runs no destructors, so nothing in the teardown can add output or close the port late.
    // The status tells the parent process whether the port had been released: 0 if so, 3 if not.
    std::_Exit(rig.board.closed() ? 0 : 3);
}

TEST(LineTestWindowItem, AStopSignalOnAPortThatFailsSaysTheLinesWereNotGivenBack) {
    // This style starts the test program anew for the child process instead of going on from a
    // bare fork, in which just the forking thread survives.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stopOnAPortThatFailsAtTheWriteBack(), ::testing::ExitedWithCode(0),
                "signal SIGTERM reçu, test des lignes arrêté, lignes pas remises \\(port "
                "inaccessible\\), port libéré\\.");
}

TEST(LineTestWindowItem, ARefusedPortIsTheRunsRefusalWithNoWindow) {
    testing::RefusingPort refusing;
    VirtualTickClock clock;
    FakeDialogs dialogs;
    ApplicationWindows program{dialogs, refusing, clock};
    // No work is queued for a window here: had one opened, trigger() would wait in it instead of
    // returning.
    program.Form1.findChild<QAction*>(QStringLiteral("TestLignes1"))->trigger();
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Port LPT1 (0x0378) inaccessible."});
    EXPECT_EQ(refusing.writes, 0);
}

}  // namespace
}  // namespace varnok
