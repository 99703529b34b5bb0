// The port's side of reading the chip back: the read frame and the search for the return line,
// on a scripted board whose chosen status inputs carry PGD.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/CommandSender.h"
#include "device/ReturnLine.h"
#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"

namespace varnok {
namespace {

using K = PortEvent::Kind;

const StatusInput& input(int pin) {
    for (const StatusInput& candidate : kStatusInputs) {
        if (candidate.connectorPin == pin) {
            return candidate;
        }
    }
    throw std::logic_error("no such input");
}

// Data and control registers that read back what was written, and the status register: the
// inputs of `wired` carry PGD, every other one floats high. PGD is D1, but for the rising clock
// edges 8 to 21 from the start (the 2nd to the 15th of a read's frame after its six command
// clocks), where the chip drives `answer`, bit 0 first. With `looseEvery`, every so many status
// readings see the first wired input inverted.
class ScriptedBoard final : public PortBackend {
public:
    void open(const PortChoice&, const std::vector<ListedPort>&) override {}
    void write(std::uint16_t address, std::uint8_t value) override {
        if (address == kLpt1.data) {
            risingEdges_ += (value & 0x08) != 0 && (data_ & 0x08) == 0 ? 1 : 0;
            data_ = value;
        } else {
            control_ = value;
        }
    }
    std::uint8_t read(std::uint16_t address) override {
        if (address == kLpt1.data) {
            return data_;
        }
        return address == kLpt1.ctrl ? control_ : status();
    }
    void close() override {}

    std::vector<int> wired{10};
    std::int32_t answer = 0;
    int looseEvery = 0;

private:
    bool pgdHigh() const {
        const bool chipDrives = (data_ & 0x08) != 0 && risingEdges_ >= 8 && risingEdges_ <= 21;
        return chipDrives ? ((answer >> (risingEdges_ - 8)) & 1) != 0 : (data_ & 0x02) != 0;
    }
    std::uint8_t status() {
        ++readings_;
        std::uint8_t status = 0x07;
        for (const StatusInput& candidate : kStatusInputs) {
            bool high = true;
            for (std::size_t i = 0; i < wired.size(); ++i) {
                if (wired[i] == candidate.connectorPin) {
                    const bool loose = i == 0 && looseEvery > 0 && readings_ % looseEvery == 0;
                    high = pgdHigh() != loose;
                }
            }
            if (high != candidate.invertedByPort) {
                status |= candidate.mask;
            }
        }
        return status;
    }

    std::uint8_t data_ = 0x00;
    std::uint8_t control_ = 0x0C;
    int risingEdges_ = 0;
    int readings_ = 0;
};

struct Rig {
    Rig() { port.setWaitListener(&recording); }

    ScriptedBoard board;
    RecordingPort recording{&board};
    VirtualTickClock clock;
    ParallelPort port{recording, clock};
    PortClaim claim{port};
};

std::size_t count(const std::vector<PortEvent>& events, K kind) {
    return static_cast<std::size_t>(std::count_if(
        events.begin(), events.end(), [kind](const PortEvent& e) { return e.kind == kind; }));
}

TEST(ReadData, ClocksItsFrameWithPgdHighAndReadsTheStatusWhileTheClockIsHigh) {
    Rig rig;
    rig.board.answer = 0x2805;
    rig.recording.clear();
    EXPECT_EQ(readData(rig.port, chipPacing(), kReadDataProgram, input(10)), 0x2805);

    const std::vector<PortEvent>& events = rig.recording.events();
    ASSERT_GE(events.size(), 14u);
    // The command's six bits, 000100 from bit 0, after its microsecond; one more before the frame.
    const std::vector<std::uint8_t> command{0x08, 0x00, 0x08, 0x00, 0x0A, 0x02,
                                            0x08, 0x00, 0x08, 0x00, 0x08, 0x00};
    EXPECT_EQ(events.front(), (PortEvent{K::WaitUs, 0, 1}));
    EXPECT_EQ(events[13], (PortEvent{K::WaitUs, 0, 1}));
    std::vector<PortEvent> frame(events.begin() + 14, events.end());
    int edge = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        ASSERT_EQ(frame[i].kind == K::Write || frame[i].kind == K::Read, true) << i;
        if (frame[i].kind == K::Write) {
            EXPECT_EQ(frame[i].value & 0x02, 0x02) << "PGD low in the frame, write " << i;
            edge += (frame[i].value & 0x08) != 0 ? 1 : 0;
        } else {
            EXPECT_EQ(frame[i].address, 0x0379);
            EXPECT_EQ(frame[i - 1].value & 0x08, 0x08) << "read with the clock low";
            EXPECT_TRUE(edge >= 2 && edge <= 15) << "read at edge " << edge;
        }
    }
    EXPECT_EQ(edge, 16);
    EXPECT_EQ(count(frame, K::Write), 32u);
    EXPECT_EQ(count(frame, K::Read), 14u);
    EXPECT_EQ(rig.recording.writesTo(kLpt1.data).size(), 12u + 32u);
}

// The floor of a read back word: 12 + 32 writes and 14 readings for the read, 12 for the
// increment, and no wait but the protocol's microseconds.
TEST(ReadData, AWordAndItsIncrementTakeSeventyPortAccesses) {
    Rig rig;
    rig.recording.clear();
    readData(rig.port, chipPacing(), kReadDataProgram, input(10));
    Send_Command(rig.port, chipPacing(), kIncrementAddress);
    const std::vector<PortEvent>& events = rig.recording.events();
    EXPECT_EQ(count(events, K::Write) + count(events, K::Read), 70u);
    EXPECT_EQ(count(events, K::Wait), 0u);
    EXPECT_EQ(rig.recording.waitsRecorded(), std::chrono::microseconds(3));
}

TEST(ReadData, ReadsTheAnswerOnWhicheverInputBringsItBack) {
    for (const StatusInput& line : kStatusInputs) {
        Rig rig;
        rig.board.wired = {line.connectorPin};
        rig.board.answer = 0x1ABC;
        EXPECT_EQ(readData(rig.port, chipPacing(), kReadDataProgram, line), 0x1ABC)
            << "pin " << line.connectorPin;
    }
}

TEST(ReadData, AnEepromByteIsItsEightBits) {
    Rig rig;
    rig.board.answer = 0x3F5A;  // what a chip may drive above the byte
    EXPECT_EQ(readData(rig.port, chipPacing(), kReadDataData, input(10)), 0x5A);
}

TEST(ReadData, AStopRequestReadsNothing) {
    Rig rig;
    std::atomic<bool> stop = true;
    rig.port.setStopFlag(&stop);
    rig.recording.clear();
    EXPECT_THROW(readData(rig.port, chipPacing(), kReadDataProgram, input(10)), RunStopped);
    EXPECT_TRUE(rig.recording.events().empty());
}

struct ProbeCase {
    const char* name;
    std::vector<int> wired;
    int looseEvery;
    ReturnLineFinding::Verdict verdict;
    std::string text;

    friend void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }
};

class Probe : public ::testing::TestWithParam<ProbeCase> {};

// The chip held in reset, then PGD high and low three times, the status read before and after
// each change: nothing else written.
TEST_P(Probe, FindsTheInputThatFollowsPgdWithTheChipInReset) {
    const ProbeCase& c = GetParam();
    Rig rig;
    rig.board.wired = c.wired;
    rig.board.looseEvery = c.looseEvery;
    rig.recording.clear();

    const ReturnLineFinding finding = probeReturnLine(rig.port);
    EXPECT_EQ(finding.verdict, c.verdict);
    EXPECT_EQ(describe(finding), c.text);
    EXPECT_EQ(rig.recording.writesTo(kLpt1.ctrl), std::vector<std::uint8_t>{0x0D});
    EXPECT_EQ(rig.recording.writesTo(kLpt1.data),
              (std::vector<std::uint8_t>{0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00}));
    EXPECT_EQ(count(rig.recording.events(), K::Read), 1u + 7u) << "the control, then the status";
}

using Verdict = ReturnLineFinding::Verdict;

INSTANTIATE_TEST_SUITE_P(
    ReturnLine, Probe,
    ::testing::Values(
        ProbeCase{"Ack", {10}, 0, Verdict::Found, "Ligne de retour : broche 10 (ACK) suit PGD"},
        ProbeCase{"Busy", {11}, 0, Verdict::Found, "Ligne de retour : broche 11 (BUSY) suit PGD"},
        ProbeCase{"PaperEnd",
                  {12},
                  0,
                  Verdict::Found,
                  "Ligne de retour : broche 12 (PAPER END) suit PGD"},
        ProbeCase{
            "Select", {13}, 0, Verdict::Found, "Ligne de retour : broche 13 (SELECT) suit PGD"},
        ProbeCase{"Error", {15}, 0, Verdict::Found, "Ligne de retour : broche 15 (ERROR) suit PGD"},
        ProbeCase{
            "None", {}, 0, Verdict::None, "Aucune ligne de retour : aucune entrée ne suit PGD"},
        ProbeCase{"LooseOnAck",
                  {10},
                  3,
                  Verdict::Unstable,
                  "Ligne de retour instable : broche 10 ne suit pas PGD à chaque fois"},
        ProbeCase{"AckAndBusy",
                  {10, 11},
                  0,
                  Verdict::Several,
                  "Plusieurs lignes de retour : broches 10 et 11 suivent PGD"}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace varnok
