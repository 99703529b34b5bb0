/*
 * Pins down the exact port traffic and virtual time of Send_Command by comparing recorded events
 * with sequences built by hand. The fixture claims the port and empties the log, so a test sees
 * just the writes, reads and waits of its own commands, and the clock moves by the waits asked
 * for. The tests go from the bits of single commands to a table of codes, the two paces, the reset
 * line, stop requests, unknown codes and a change of port.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/CommandSender.h"
#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"

namespace varnok {
namespace {

using namespace std::chrono_literals;
using K = PortEvent::Kind;
using Bytes = std::vector<std::uint8_t>;

// A port on a recording backend in virtual time, with the port already claimed so that the
// events of a command are only its writes, reads and waits.
class CommandSenderTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the claim's own events are already in the
    // log and get cleared here. Without the listener the waits would be missing from the events.
    CommandSenderTest() {
        port.setWaitListener(&recording);
        recording.clear();
    }

    // A wait belongs to no register, so its address is 0.
    std::vector<PortEvent> waitEvent(std::int32_t ms) const { return {{K::Wait, 0, ms}}; }
    std::vector<PortEvent> dataWrites(const Bytes& bytes) const {
        std::vector<PortEvent> events;
        for (const std::uint8_t byte : bytes) {
            events.push_back({K::Write, port.Port_Data(), byte});
        }
        return events;
    }
    static std::vector<PortEvent> joined(std::initializer_list<std::vector<PortEvent>> parts) {
        std::vector<PortEvent> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    // The order of these members matters: the port refers to the recording and the clock, and the
    // claim to the port. Destruction goes in reverse, so the claim is released while the others
    // still exist.
    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port{recording, clock};
    // Held in an optional so that a test can release the port and claim it again in the middle.
    std::optional<PortClaim> claim{std::in_place, port};
};

// One bit takes two writes: the clock line (0x08) high with the data line (0x02) at the bit's
// value, then the clock low with the data unchanged. The data must still be there in the second
// write, because the chip takes the bit as the clock falls; a one is thus 0x0A then 0x02.
const Bytes kZero{0x08, 0x00};
const Bytes kOne{0x0A, 0x02};

Bytes repeated(const Bytes& bit, int times) {
    Bytes bytes;
    for (int i = 0; i < times; ++i) {
        bytes.insert(bytes.end(), bit.begin(), bit.end());
    }
    return bytes;
}

TEST_F(CommandSenderTest, IncrementAddressIsItsSixBitsBetweenItsWaits) {
    EXPECT_EQ(Send_Command(port, kIncrementAddress), kCommandSent);
    // Read in pairs, the bits are 0, 1, 1, 0, 0, 0; with the lowest sent first this is 000110.
    const Bytes bits{0x08, 0x00, 0x0A, 0x02, 0x0A, 0x02, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00};
    EXPECT_EQ(recording.events(), joined({waitEvent(5), dataWrites(bits), waitEvent(1)}));
    EXPECT_EQ(clock.now(), 6ms);
}

TEST_F(CommandSenderTest, LoadDataOfAllOnesIsFollowedByItsFrame) {
    EXPECT_EQ(Send_Command(port, kLoadDataProgram, 0x3FFF), kCommandSent);
    const Bytes command{0x08, 0x00, 0x0A, 0x02, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00};
    // A data frame is sixteen pulses: a zero, the fourteen data bits and another zero. The two
    // outer zeros hold no data and are sent even when the data is all ones.
    Bytes frame = kZero;
    for (const std::uint8_t byte : repeated(kOne, 14)) {
        frame.push_back(byte);
    }
    frame.insert(frame.end(), kZero.begin(), kZero.end());
    EXPECT_EQ(recording.events(), joined({waitEvent(5), dataWrites(command), waitEvent(5),
                                          dataWrites(frame), waitEvent(1)}));
    EXPECT_EQ(clock.now(), 11ms);
}

TEST_F(CommandSenderTest, DataAboveFourteenBitsIsNotSent) {
    Send_Command(port, kLoadDataProgram, 0x3FFF);
    const Bytes lowBits = recording.writesTo(port.Port_Data());
    recording.clear();
    // 0x7FFF and 0x3FFF differ in bit 14 alone, which lies just past the fourteen bits of a frame,
    // so the writes must be identical.
    Send_Command(port, kLoadDataProgram, 0x7FFF);
    EXPECT_EQ(recording.writesTo(port.Port_Data()), lowBits);
}

TEST_F(CommandSenderTest, FramesCarryTheDataLeastSignificantBitFirst) {
    Send_Command(port, kLoadConfiguration, 0x2805);  // 10 1000 0000 0101
    const Bytes writes = recording.writesTo(port.Port_Data());
    // Six command bits make 12 writes and sixteen frame pulses make 32, which gives 44. The
    // comparison below skips the first 12 to look at the frame alone.
    ASSERT_EQ(writes.size(), 44u);
    Bytes expected = kZero;
    for (int bit = 0; bit < 14; ++bit) {
        // The value has ones at bits 0, 2, 11 and 13. It does not read the same in both
        // directions, so a frame sent highest bit first would fail here.
        const Bytes& pulse = (0x2805 >> bit) & 1 ? kOne : kZero;
        expected.insert(expected.end(), pulse.begin(), pulse.end());
    }
    expected.insert(expected.end(), kZero.begin(), kZero.end());
    EXPECT_EQ(Bytes(writes.begin() + 12, writes.end()), expected);
}

// What each code the system sends does to the port: its writes, the data register it leaves,
// and the time it takes at least.
struct CodeCase {
    std::int32_t code;
    std::size_t dataWrites;
    std::size_t controlWrites;
    std::uint8_t dataAfter;
    std::chrono::milliseconds duration;

    // GoogleTest finds this function by argument type and prints the code of a failing case
    // instead of its raw bytes.
    friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << "code " << c.code; }
};

class EveryCode : public CommandSenderTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(EveryCode, WritesLeavesAndLastsAsExpected) {
    const CodeCase& c = GetParam();
    // A release of the reset line writes no data, so its case expects this value to survive; for
    // the other codes a different final value proves that the data register was written.
    port.Port_Out(port.Port_Data(), 0x5A);  // something no code leaves behind
    recording.clear();

    // The data word is passed to each code, also to those that carry none: their count of 12
    // writes, or fewer for line operations, shows that it is ignored.
    EXPECT_EQ(Send_Command(port, c.code, 0x1234), kCommandSent);
    EXPECT_EQ(recording.writesTo(port.Port_Data()).size(), c.dataWrites);
    EXPECT_EQ(recording.writesTo(port.Port_Ctrl()).size(), c.controlWrites);
    EXPECT_EQ(port.Port_In(port.Port_Data()), c.dataAfter);
    EXPECT_EQ(clock.now(), c.duration);
}

// The durations are sums of the fixed waits: 5 + 5 + 1 ms for a command with a frame, 5 + 1 for a
// plain one, 5 + 5 for those that start an erase, and 1 ms after each write of a line operation.
INSTANTIATE_TEST_SUITE_P(CommandSender, EveryCode,
                         ::testing::Values(CodeCase{kLoadConfiguration, 44, 0, 0x00, 11ms},
                                           CodeCase{kBulkEraseSetup1, 12, 0, 0x00, 6ms},
                                           CodeCase{kLoadDataProgram, 44, 0, 0x00, 11ms},
                                           CodeCase{kLoadDataData, 44, 0, 0x00, 11ms},
                                           CodeCase{kIncrementAddress, 12, 0, 0x00, 6ms},
                                           CodeCase{kBulkEraseSetup2, 12, 0, 0x00, 6ms},
                                           CodeCase{kBeginEraseProgramming, 12, 0, 0x00, 10ms},
                                           CodeCase{kChipErase, 12, 0, 0x00, 10ms},
                                           CodeCase{kHoldReset, 1, 1, 0x00, 2ms},
                                           CodeCase{kReleaseReset, 0, 1, 0x5A, 1ms},
                                           CodeCase{kHoldResetParked, 1, 1, 0xC0, 2ms}));

// The port traffic in short: "d5" and "u1" for waits of 5 ms and 1 µs, "12w" for twelve writes
// in a row, "r" for a read.
std::string shapeOf(const std::vector<PortEvent>& events) {
    // Writes are only counted until another event comes, which puts out the count first. Two runs
    // of writes separated by a wait therefore stay apart, as in "u1 12w u1 32w".
    std::string shape;
    int writes = 0;
    for (const PortEvent& event : events) {
        if (event.kind == K::Write) {
            ++writes;
            continue;
        }
        if (writes > 0) {
            shape += std::to_string(std::exchange(writes, 0)) + "w ";
        }
        shape += event.kind == K::Wait     ? "d" + std::to_string(event.value) + " "
                 : event.kind == K::WaitUs ? "u" + std::to_string(event.value) + " "
                                           : std::string("r ");
    }
    // Each item but a final run of writes leaves a space behind it, which is cut off here. With no
    // events the length wraps round to the largest value, which substr accepts, and the result is
    // empty.
    return writes > 0 ? shape + std::to_string(writes) + "w" : shape.substr(0, shape.size() - 1);
}

TEST_F(CommandSenderTest, EachPaceWaitsItsOwnTimesAroundTheSameWrites) {
    // Under the chip's pace the leading wait shrinks from 5 ms to 1 µs and the wait after a frame
    // disappears, but starting a cycle keeps a wait in milliseconds: 8 when it erases, 4 when it
    // only programs.
    const struct {
        const Pacing& pacing;
        std::int32_t code;
        const char* shape;
    } cases[] = {
        {fixedPacing(), kBeginProgrammingOnly, "d5 12w d5"},
        {chipPacing(), kLoadDataProgram, "u1 12w u1 32w"},
        {chipPacing(), kIncrementAddress, "u1 12w"},
        {chipPacing(), kBulkEraseSetup1, "u1 12w"},
        {chipPacing(), kBeginEraseProgramming, "u1 12w d8"},
        {chipPacing(), kBeginProgrammingOnly, "u1 12w d4"},
        {chipPacing(), kChipErase, "u1 12w d8"},
        {chipPacing(), 20, "u1 12w"},                 // no handling, no wait after
        {chipPacing(), kHoldReset, "r 1w d1 1w d1"},  // line operations keep their waits
        {chipPacing(), kReleaseReset, "r 1w d1"},
    };
    for (const auto& c : cases) {
        recording.clear();
        Send_Command(port, c.pacing, c.code, 0x1234);
        EXPECT_EQ(shapeOf(recording.events()), c.shape) << "code " << c.code;
    }
}

TEST_F(CommandSenderTest, LineOperationsChangeOnlyControlBitZero) {
    // Other bits of the control register are set beforehand, so an operation that wrote a fixed
    // value instead of changing bit 0 would show: 0xAC must become 0xAD and then 0xAC again.
    port.Port_Out(port.Port_Ctrl(), 0xAC);
    recording.clear();

    Send_Command(port, kHoldReset);
    Send_Command(port, kReleaseReset);
    Send_Command(port, kHoldResetParked);
    const std::uint16_t ctrl = port.Port_Ctrl();
    const std::uint16_t data = port.Port_Data();
    // The two ways to hold the reset differ in the data byte alone, 0x00 or 0xC0. In both the
    // reset bit is written first and given 1 ms before the data lines move.
    const std::vector<PortEvent> expected{
        {K::Read, ctrl, 0xAC},  {K::Write, ctrl, 0xAD}, {K::Wait, 0, 1},
        {K::Write, data, 0x00}, {K::Wait, 0, 1},        {K::Read, ctrl, 0xAD},
        {K::Write, ctrl, 0xAC}, {K::Wait, 0, 1},        {K::Read, ctrl, 0xAC},
        {K::Write, ctrl, 0xAD}, {K::Wait, 0, 1},        {K::Write, data, 0xC0},
        {K::Wait, 0, 1}};
    EXPECT_EQ(recording.events(), expected);
}

TEST_F(CommandSenderTest, AStopRequestSendsNothingMoreAndEndsAWaitAtOnce) {
    std::atomic<bool> stop = true;
    port.setStopFlag(&stop);
    // One code with a frame, one without and one line operation, so that each path is seen to stop
    // before its first event, its leading wait included.
    for (const std::int32_t code : {kLoadDataProgram, kIncrementAddress, kReleaseReset}) {
        EXPECT_THROW(Send_Command(port, code, 0x3FFF), RunStopped) << code;
    }
    EXPECT_TRUE(recording.events().empty());
    EXPECT_THROW(port.Wait_ms(1000), RunStopped);
    EXPECT_EQ(clock.now(), 0ms);
}

TEST_F(CommandSenderTest, TheRunsEndWaitsOutTheCycleInProgressThenHoldsTheChipInReset) {
    std::atomic<bool> stop = false;
    port.setStopFlag(&stop);
    port.Port_Out(port.Port_Ctrl(), 0x0C);  // released, as a fresh claim leaves it
    EXPECT_FALSE(port.chipChanged());
    // 5 ms, the six bits (the cycle begins), then 5 ms of the cycle's 8.
    Send_Command(port, kBeginEraseProgramming);
    EXPECT_TRUE(port.chipChanged());
    ASSERT_EQ(clock.now(), 10ms);
    recording.clear();

    // The flag is raised before the call, yet the reset must still go out: the stop that ends a
    // run may not keep the chip from being put in reset. The last check sees that the port has the
    // same flag afterwards.
    stop = true;
    holdResetAfterCycle(port);

    const std::uint16_t ctrl = port.Port_Ctrl();
    const std::vector<PortEvent> heldInReset{{K::Read, ctrl, 0x0C},
                                             {K::Write, ctrl, 0x0D},
                                             {K::Wait, 0, 1},
                                             {K::Write, port.Port_Data(), 0x00},
                                             {K::Wait, 0, 1}};
    EXPECT_EQ(recording.events(), heldInReset);
    // The cycle begins at 5 ms and needs 8, so it is over at 13; the command has waited until 10,
    // leaving 3 ms. Two waits of 1 ms follow, which gives 15. The 3 ms show up on the clock but
    // not among the events.
    EXPECT_EQ(clock.now(), 5ms + 8ms + 2ms) << "the reset comes once the cycle is over";
    EXPECT_EQ(port.stopFlag(), &stop);
}

TEST_F(CommandSenderTest, CodesWithoutHandlingReportIt) {
    // 70 does not fit in six bits and is taken for a line operation, so an unknown one leaves no
    // trace on the port, not even a wait.
    EXPECT_EQ(Send_Command(port, 70), kUnknownLineOperation);
    EXPECT_TRUE(recording.events().empty());
    EXPECT_EQ(clock.now(), 0ms);

    // 20 is 010100: its bits go out after the usual wait, and nothing follows them.
    EXPECT_EQ(Send_Command(port, 20), kCommandWithoutHandling);
    const Bytes twenty{0x08, 0x00, 0x08, 0x00, 0x0A, 0x02, 0x08, 0x00, 0x0A, 0x02, 0x08, 0x00};
    EXPECT_EQ(recording.events(), joined({waitEvent(5), dataWrites(twenty)}));
    recording.clear();

    // A negative code is sent as its low six bits.
    EXPECT_EQ(Send_Command(port, -1), kCommandWithoutHandling);
    EXPECT_EQ(recording.events(), joined({waitEvent(5), dataWrites(repeated(kOne, 6))}));
    // Two commands without handling cost just their leading 5 ms each.
    EXPECT_EQ(clock.now(), 10ms);
}

TEST_F(CommandSenderTest, FollowsThePortClaimedBetweenTwoCommands) {
    Send_Command(port, kHoldReset);
    // The port is released before another is selected, and claimed again after. The commands that
    // follow must use the new addresses without being told.
    claim.reset();
    port.select(kLpt2Port);
    claim.emplace(port);
    Send_Command(port, kHoldReset);
    Send_Command(port, kIncrementAddress);

    std::vector<std::uint16_t> addresses;
    for (const PortEvent& event : recording.events()) {
        // Consecutive events at one address count once, so the list shows just the moves between
        // registers. Waits are skipped, since their address 0 would look like the closing of the
        // port.
        if (event.kind != K::Wait && (addresses.empty() || addresses.back() != event.address)) {
            addresses.push_back(event.address);
        }
    }
    // LPT1's control and data; LPT1 closed and LPT2 opened; LPT2's control and data.
    const std::vector<std::uint16_t> expected{0x037A, 0x0378, 0x0000, 0x0278, 0x027A, 0x0278};
    EXPECT_EQ(addresses, expected);
}

}  // namespace
}  // namespace varnok
