#include <gtest/gtest.h>

#include "device/LineTest.h"
#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "support/RefusingPort.h"
#include "support/UserErrorOf.h"

namespace varnok {
namespace {

using K = PortEvent::Kind;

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
        LineTest test(rig.port);
        EXPECT_EQ(test.portName(), "LPT1 (0x0378)");
        EXPECT_EQ(rig.recording.events(),
                  (std::vector<PortEvent>{
                      {K::Open, 0x378, 0}, {K::Read, 0x378, 0x00}, {K::Read, 0x37A, 0x0C}}))
            << "the claim wrote";
        rig.recording.clear();

        test.set(line("MCLR"), true);
        test.set(line("PGC"), true);
        test.set(line("PGD"), true);
        test.set(line("D6"), true);
        test.set(line("D7"), true);
        test.toggle(line("PGC"));
        EXPECT_EQ(test.held(PortRegister::Data), 0xC2);
        EXPECT_EQ(test.held(PortRegister::Control), 0x0D);
        EXPECT_FALSE(test.bit(line("PGC")));
        EXPECT_TRUE(test.bit(line("MCLR")));
        test.restore();
        const std::vector<PortEvent> expected{
            {K::Read, 0x37A, 0x0C},  {K::Write, 0x37A, 0x0D}, {K::Read, 0x37A, 0x0D},
            {K::Write, 0x378, 0x08}, {K::Read, 0x378, 0x08},  {K::Write, 0x378, 0x0A},
            {K::Read, 0x378, 0x0A},  {K::Write, 0x378, 0x4A}, {K::Read, 0x378, 0x4A},
            {K::Write, 0x378, 0xCA}, {K::Read, 0x378, 0xCA},  {K::Write, 0x378, 0xC2},
            {K::Read, 0x378, 0xC2},  {K::Write, 0x378, 0x00}, {K::Write, 0x37A, 0x0C}};
        EXPECT_EQ(rig.recording.events(), expected);
        rig.recording.clear();
    }
    EXPECT_EQ(rig.recording.events(), (std::vector<PortEvent>{{K::Close, 0, 0}}));
}

TEST(LineTest, GivesBackOnlyTheRegistersThatChangedAndReleasesThePortHoweverItEnds) {
    Rig rig;
    rig.port.select(kLpt2Port);
    rig.recording.write(0x278, 0x40);
    try {
        LineTest test(rig.port);
        EXPECT_EQ(test.portName(), "LPT2 (0x0278)");
        test.set(line("MCLR"), true);
        test.set(line("MCLR"), false);
        test.set(line("D6"), false);
        rig.recording.clear();
        test.restore();
        EXPECT_EQ(rig.recording.writesTo(0x27A), std::vector<std::uint8_t>{});
        EXPECT_EQ(rig.recording.writesTo(0x278), std::vector<std::uint8_t>{0x40});
        throw std::runtime_error("the window failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(rig.recording.events().back(), (PortEvent{K::Close, 0, 0}));
}

TEST(LineTest, ARefusedPortRaisesTheRunsReasonWithNothingWritten) {
    testing::RefusingPort refusing;
    VirtualTickClock clock;
    ParallelPort port(refusing, clock);
    EXPECT_EQ(testing::userErrorOf([&] { LineTest test(port); }),
              "Port LPT1 (0x0378) inaccessible");
    EXPECT_EQ(refusing.writes, 0);
}

}  // namespace
}  // namespace varnok
