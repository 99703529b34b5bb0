/*
 * Exercises ParallelPort against backends that record, witness or refuse accesses, and against
 * clocks the tests can mostly control. The usual path is to select a port, hold a PortClaim in an
 * inner block so that its destructor closes the backend, then compare the recorded event list as a
 * whole, so that a surplus access fails the test as surely as a missing one. The wait tests then
 * check clock readings, exact virtual lengths and, on the steady clock, lower bounds only.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "device/ParallelPort.h"
#include "platform/RecordingPort.h"
#include "platform/UserError.h"
#include "platform/VirtualTickClock.h"
#include "support/RefusingPort.h"

namespace varnok {
namespace {

using namespace std::chrono_literals;
using K = PortEvent::Kind;

TEST(ParallelPort, StartsOnLpt1AndFollowsTheSelectedPair) {
    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port(recording, clock);
    EXPECT_EQ(port.Port_Data(), 0x0378);
    EXPECT_EQ(port.Port_Ctrl(), 0x037A);

    port.select(kLpt2Port);
    EXPECT_EQ(port.Port_Data(), 0x0278);
    EXPECT_EQ(port.Port_Ctrl(), 0x027A);
    port.select(kLpt1Port);
    EXPECT_EQ(port.Port_Data(), 0x0378);
    EXPECT_EQ(port.Port_Ctrl(), 0x037A);
    EXPECT_TRUE(recording.events().empty()) << "choosing a port touched it";
}

TEST(ParallelPort, WritesEachByteOnceOnThePortItsClaimHolds) {
    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port(recording, clock);
    {
        // The inner block bounds the claim: its destructor gives the Close event, which has to
        // come before the next selection.
        const PortClaim claim(port);
        EXPECT_TRUE(port.Port_Out(0x378, 0x08));
        EXPECT_TRUE(port.Port_Out(0x37A, 0x05));
        EXPECT_EQ(port.Port_In(0x37A), 0x05);
    }
    port.select(kLpt2Port);
    {
        const PortClaim claim(port);
        port.Port_Out(0x278, 0xC0);
    }
    // Each event is kind, address, value. The recorder answers a read with the value last written
    // there, hence 5 from the control register, and a Close carries neither address nor value.
    const std::vector<PortEvent> expected{
        {K::Open, 0x378, 0}, {K::Write, 0x378, 0x08}, {K::Write, 0x37A, 0x05}, {K::Read, 0x37A, 5},
        {K::Close, 0, 0},    {K::Open, 0x278, 0},     {K::Write, 0x278, 0xC0}, {K::Close, 0, 0}};
    EXPECT_EQ(recording.events(), expected);
}

// Programming errors, never a silent claim nor a port reported lost: an access with no claim, one
// after the release, and one outside the claimed port's three registers.
TEST(ParallelPort, AnAccessOutsideAClaimedPortsRegistersIsALogicError) {
    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port(recording, clock);
    EXPECT_THROW(port.Port_Out(0x378, 0x08), std::logic_error);
    {
        const PortClaim claim(port);
        // The claim covers 0x378 to 0x37A. 0x37B is one past the end, and 0x278 is a register of
        // the other port, refused although it is a valid address elsewhere.
        EXPECT_THROW(port.Port_Out(0x37B, 0x00), std::logic_error);
        EXPECT_THROW(port.Port_In(0x278), std::logic_error);
        EXPECT_NO_THROW(port.Port_In(0x379));
    }
    EXPECT_THROW(port.Port_In(0x37A), std::logic_error);
    // The four refused accesses leave no event, so the check has to come before the backend is
    // called.
    const std::vector<PortEvent> expected{
        {K::Open, 0x378, 0}, {K::Read, 0x379, 0}, {K::Close, 0, 0}};
    EXPECT_EQ(recording.events(), expected);
}

TEST(ParallelPort, ASecondClaimBeforeTheReleaseIsALogicError) {
    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port(recording, clock);
    const PortClaim claim(port);
    // The second claim must throw before it opens anything and without closing the first. That one
    // lives to the end of the test, so the list holds a single Open and no Close.
    EXPECT_THROW(PortClaim{port}, std::logic_error);
    EXPECT_EQ(recording.events(), (std::vector<PortEvent>{{K::Open, 0x378, 0}}));
}

// A machine whose kernel lists what it was last set to, counting its readings, and the port each
// claim was given.
class KernelWitness final : public PortBackend {
public:
    std::vector<ListedPort> listedPorts() const override {
        ++readings;
        return listed;
    }
    void open(const PortChoice& port, const std::vector<ListedPort>& ports) override {
        claimed.push_back({port.description(), port.node});
        // Holds only if the claim passes on the list kept from the last readPortList; a test that
        // changes `listed` must call that again before claiming.
        EXPECT_EQ(ports, listed) << "the claim was given another list";
    }
    void write(std::uint16_t, std::uint8_t) override {}
    std::uint8_t read(std::uint16_t) override { return 0; }
    void close() override {}

    std::vector<ListedPort> listed;
    // Mutable because listedPorts is const in the interface, yet has to count its calls.
    mutable int readings = 0;
    std::vector<std::pair<std::string, std::string>> claimed;  // description, node
};

// A card kept as parport1, which the kernel now calls parport0, then lists no more.
TEST(ParallelPort, TheClaimReachesTheNodeTheListReadGivesTheBase) {
    KernelWitness kernel;
    VirtualTickClock clock;
    ParallelPort port(kernel, clock);
    port.select({"parport1", {0xD010, 0xD012}, {}});
    // The base, 0xD010, is what ties this entry to the choice; the node name differs from the one
    // selected.
    kernel.listed = {{"parport0", 0xD010, 0xD000, false}};
    port.readPortList();
    EXPECT_EQ(port.choice().description(), "parport0 (0xD010)");
    { const PortClaim claim(port); }
    // No entry has the base 0xD010 now. The choice keeps its last description, but the claim gets
    // an empty node rather than the stale parport0, which now belongs to the port at 0x0378.
    kernel.listed = {{"parport0", 0x0378, 0x0778, true}};
    port.readPortList();
    { const PortClaim claim(port); }
    const std::vector<std::pair<std::string, std::string>> claimed{
        {"parport0 (0xD010)", "parport0"}, {"parport0 (0xD010)", ""}};
    EXPECT_EQ(kernel.claimed, claimed);
    // One reading for each readPortList call: neither the selection nor the two claims add any.
    EXPECT_EQ(kernel.readings, 2) << "a claim read the list again";
}

TEST(ParallelPort, ARefusedPortRaisesItsReasonBeforeAnythingIsWritten) {
    testing::RefusingPort refusing;
    VirtualTickClock clock;
    ParallelPort port(refusing, clock);
    // A try block rather than EXPECT_THROW, since the message is checked too.
    try {
        const PortClaim claim(port);
        FAIL() << "a refused port was claimed";
    } catch (const UserError& refused) {
        EXPECT_STREQ(refused.what(), "Port LPT1 (0x0378) inaccessible");
    }
    EXPECT_EQ(refusing.writes, 0);
}

// Counts its readings; time moves only when a wait relaxes.
class CountingClock final : public TickClock {
public:
    std::chrono::nanoseconds now() override {
        ++readings;
        return inner.now();
    }
    void relax(std::chrono::nanoseconds remaining) override { inner.relax(remaining); }
    VirtualTickClock inner{100us};
    int readings = 0;
};

TEST(WaitMs, ZeroOrLessReturnsAfterOneReading) {
    RecordingPort recording;
    for (const std::int32_t n : {0, -1, -1000}) {
        CountingClock clock;
        ParallelPort port(recording, clock);
        port.Wait_ms(n);
        port.Wait_us(n);
        // One reading from each of the two waits; the clock is made afresh for each length, so
        // counts don't add up across the loop. A negative length taken as a large unsigned one
        // would show here as many more readings.
        EXPECT_EQ(clock.readings, 2) << n;
    }
}

TEST(WaitMs, VirtualWaitsLastExactlyTheirLength) {
    RecordingPort recording;
    VirtualTickClock clock(1ms);
    ParallelPort port(recording, clock);
    // Waits don't pass through the backend, so they reach the event list only by way of this
    // listener.
    port.setWaitListener(&recording);
    port.Wait_ms(5);
    port.Wait_ms(1000);
    port.Wait_us(1);  // far below the clock's step
    port.Wait_us(2500);
    // 5 + 1000 ms and 1 + 2500 us make 1,007,501 us. Rounding each wait up to the clock's 1 ms
    // step would give 1009 ms instead.
    EXPECT_EQ(clock.now(), 1005ms + 2501us);
    EXPECT_EQ(recording.events(),
              (std::vector<PortEvent>{
                  {K::Wait, 0, 5}, {K::Wait, 0, 1000}, {K::WaitUs, 0, 1}, {K::WaitUs, 0, 2500}}));
}

TEST(WaitMs, ARealWaitIsNeverShorterThanAsked) {
    RecordingPort recording;
    SteadyTickClock clock;
    ParallelPort port(recording, clock);
    for (const std::int32_t ms : {1, 1, 5, 20}) {
        // Taken before the call, and the end after it, so the measured span encloses the wait.
        // There is no upper bound, as the scheduler may hold the thread for longer.
        const auto start = std::chrono::steady_clock::now();
        port.Wait_ms(ms);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ms));
    }
    for (const std::int32_t us : {1, 1, 2, 10, 100}) {
        const auto start = std::chrono::steady_clock::now();
        port.Wait_us(us);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(us));
    }
}

}  // namespace
}  // namespace varnok
