/*
 * Checks how LineTest drives single lines of the port by hand, what it reads after each change,
 * and how it gives the registers back. A recording shows the exact order of accesses, while a
 * small board with a loose wire provides the status values from which the return line is judged.
 * The remaining tests take the port away at the claim or in the middle of the write-back.
 * Throughout, the LineTest object owns the claim, so the closing of the port is looked for after
 * restoring, unwinding or giving back.
 */
#include <gtest/gtest.h>

#include "device/LineTest.h"
#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "support/HookedPort.h"
#include "support/RefusingPort.h"
#include "support/UserErrorOf.h"

namespace varnok {
namespace {

using K = PortEvent::Kind;

// An unknown name throws, so a misspelt line fails its test instead of acting on another line. The
// reference is to the table's own entry and stays valid.
const BoardLine& line(std::string_view name) {
    for (const BoardLine& l : kBoardLines) {
        if (l.name == name) {
            return l;
        }
    }
    throw std::logic_error("no such line");
}

// Registers that read back what was written, holding what a fresh claim leaves: data 0x00,
// control 0x0C.
struct Rig {
    Rig() {
        // Written straight to the backend, past the port, so no claim is needed; the log is then
        // emptied so that tests start from the claim.
        recording.write(0x37A, 0x0C);
        recording.clear();
    }
    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port{recording, clock};
};

TEST(LineTest, EachChangeIsOneWriteReadBackAndTheLinesGoBackAsTheyWereBeforeTheRelease) {
    Rig rig;
    {
        // The inner block ends the LineTest before the last check, which looks at what its
        // destructor does.
        LineTest test(rig.port);
        EXPECT_EQ(test.portName(), "LPT1 (0x0378)");
        EXPECT_EQ(rig.recording.events(), (std::vector<PortEvent>{{K::Open, 0x378, 0},
                                                                  {K::Read, 0x378, 0x00},
                                                                  {K::Read, 0x37A, 0x0C},
                                                                  {K::Read, 0x379, 0x00}}))
            << "the claim wrote";
        rig.recording.clear();

        test.set(line("MCLR"), true);
        test.set(line("PGC"), true);
        test.set(line("PGD"), true);
        test.set(line("D6"), true);
        test.set(line("D7"), true);
        test.toggle(line("PGC"));
        // PGD is 0x02, D6 0x40 and D7 0x80, which add up to 0xC2 once the toggle has taken away
        // PGC's 0x08.
        EXPECT_EQ(test.held(PortRegister::Data), 0xC2);
        EXPECT_EQ(test.held(PortRegister::Control), 0x0D);
        EXPECT_FALSE(test.bit(line("PGC")));
        EXPECT_TRUE(test.bit(line("MCLR")));
        test.restore();
        const PortEvent status{K::Read, 0x379, 0x00};
        // Each change is a write, a read of the same register and a read of the status. The
        // control register is also read before its change. Restoring writes the data register
        // first and the control register last, with no reads.
        const std::vector<PortEvent> expected{{K::Read, 0x37A, 0x0C},
                                              {K::Write, 0x37A, 0x0D},
                                              {K::Read, 0x37A, 0x0D},
                                              status,
                                              {K::Write, 0x378, 0x08},
                                              {K::Read, 0x378, 0x08},
                                              status,
                                              {K::Write, 0x378, 0x0A},
                                              {K::Read, 0x378, 0x0A},
                                              status,
                                              {K::Write, 0x378, 0x4A},
                                              {K::Read, 0x378, 0x4A},
                                              status,
                                              {K::Write, 0x378, 0xCA},
                                              {K::Read, 0x378, 0xCA},
                                              status,
                                              {K::Write, 0x378, 0xC2},
                                              {K::Read, 0x378, 0xC2},
                                              status,
                                              {K::Write, 0x378, 0x00},
                                              {K::Write, 0x37A, 0x0C}};
        EXPECT_EQ(rig.recording.events(), expected);
        rig.recording.clear();
    }
    // The lines were already restored, so the destructor closes the port without writing them a
    // second time.
    EXPECT_EQ(rig.recording.events(), (std::vector<PortEvent>{{K::Close, 0, 0}}));
}

TEST(LineTest, GivesBackOnlyTheRegistersThatChangedAndReleasesThePortHoweverItEnds) {
    Rig rig;
    rig.port.select(kLpt2Port);
    // Set before the claim, so 0x40 is the state to go back to, rather than zero.
    rig.recording.write(0x278, 0x40);
    try {
        LineTest test(rig.port);
        EXPECT_EQ(test.portName(), "LPT2 (0x0278)");
        test.set(line("MCLR"), true);
        // Back at its starting value, the control register needs no write on restoring. D6 stays
        // changed, so the data register gets its 0x40 again.
        test.set(line("MCLR"), false);
        test.set(line("D6"), false);
        rig.recording.clear();
        test.restore();
        EXPECT_EQ(rig.recording.writesTo(0x27A), std::vector<std::uint8_t>{});
        EXPECT_EQ(rig.recording.writesTo(0x278), std::vector<std::uint8_t>{0x40});
        // Unwinding destroys the LineTest before the handler runs, and the last event must then be
        // the closing of the port.
        throw std::runtime_error("the window failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(rig.recording.events().back(), (PortEvent{K::Close, 0, 0}));
}

// A board whose pin 10 follows D1 while `wired`; every other status input floats high.
class ReturnLineBoard final : public PortBackend {
public:
    void open(const PortChoice&, const std::vector<ListedPort>&) override {}
    void write(std::uint16_t address, std::uint8_t value) override {
        (address == 0x378 ? data_ : control_) = value;
    }
    std::uint8_t read(std::uint16_t address) override {
        if (address == 0x379) {
            // Pin 10 is bit 6 of the status register, the difference between 0x78 and 0x38. It
            // reads low just when the wire holds and D1 is low.
            const bool pin10High = !wired || (data_ & 0x02) != 0;
            return pin10High ? 0x78 : 0x38;
        }
        return address == 0x378 ? data_ : control_;
    }
    void close() override {}

    bool wired = true;

private:
    std::uint8_t data_ = 0x00;
    std::uint8_t control_ = 0x0C;
};

TEST(LineTest, JudgesTheReturnLineOnTheLastChangesOfPgd) {
    using Verdict = ReturnLineFinding::Verdict;
    ReturnLineBoard board;
    VirtualTickClock clock;
    ParallelPort port(board, clock);
    LineTest test(port);
    EXPECT_EQ(test.status(), 0x38);
    EXPECT_EQ(test.returnLine().verdict, Verdict::Undecided);
    test.set(line("PGC"), true);
    EXPECT_EQ(test.returnLine().verdict, Verdict::Undecided) << "PGC is no change of PGD";
    test.set(line("PGD"), true);
    EXPECT_EQ(test.status(), 0x78);
    ASSERT_EQ(test.returnLine().verdict, Verdict::Found);
    EXPECT_EQ(test.returnLine().line()->connectorPin, 10);

    // The wire comes loose for one change, then holds again: judged unstable until that change
    // is older than the readings judged.
    board.wired = false;
    // PGD goes low here while the loose pin stays high, which makes one reading that contradicts
    // the others.
    test.toggle(line("PGD"));
    board.wired = true;
    std::vector<Verdict> verdicts;
    for (std::size_t i = 0; i < LineTest::kReadingsJudged; ++i) {
        test.toggle(line("PGD"));
        verdicts.push_back(test.returnLine().verdict);
    }
    // The bad reading stays among those judged until as many new ones have come in. If four were
    // judged, the verdicts would be three times Unstable and then Found.
    std::vector<Verdict> expected(LineTest::kReadingsJudged - 1, Verdict::Unstable);
    expected.push_back(Verdict::Found);
    EXPECT_EQ(verdicts, expected);

    // Unplugged, the status reads show it at once; the judgement after the next changes.
    board.wired = false;
    test.set(line("PGD"), false);
    test.readStatus();
    EXPECT_EQ(test.status(), 0x78);
    // As many changes as there are readings judged push out those taken while the wire held, so
    // none is left that follows PGD.
    for (std::size_t i = 0; i < LineTest::kReadingsJudged; ++i) {
        test.toggle(line("PGD"));
    }
    EXPECT_EQ(test.returnLine().verdict, Verdict::None);
}

TEST(LineTest, GiveBackOnAPortThatFailsDuringTheWriteBackSaysSoAndReleasesThePort) {
    Rig rig;
    testing::HookedPort failing(rig.recording);
    ParallelPort port(failing, rig.clock);
    LineTest test(port);
    test.set(line("MCLR"), true);
    test.set(line("PGD"), true);
    failing.lostAfter = 3;  // the data register written back, then the control register fails

    // The failure comes back as a result instead of an exception. Of the two data writes recorded,
    // 0x02 is PGD being set and 0x00 its return, and the port is closed although the control
    // register could not be restored.
    EXPECT_FALSE(test.giveBack());
    EXPECT_EQ(rig.recording.writesTo(0x378), (std::vector<std::uint8_t>{0x02, 0x00}));
    EXPECT_EQ(rig.recording.events().back(), (PortEvent{K::Close, 0, 0}));
}

TEST(LineTest, ARefusedPortRaisesTheRunsReasonWithNothingWritten) {
    testing::RefusingPort refusing;
    VirtualTickClock clock;
    ParallelPort port(refusing, clock);
    // The claim is made in the constructor, so a refusal leaves no LineTest behind and the message
    // can be checked from the exception alone.
    EXPECT_EQ(testing::userErrorOf([&] { LineTest test(port); }),
              "Port LPT1 (0x0378) inaccessible");
    EXPECT_EQ(refusing.writes, 0);
}

}  // namespace
}  // namespace varnok
