/*
 * Runs the programming sequences against a recording port and a virtual clock, then compares what
 * went over the wire with an expected list. Two tables, one per chip family, feed the same
 * parameterised test, which decodes the recorded events into commands and waits and also checks
 * the elapsed time and the final register values. In the lists a bare number is a command,
 * "2=2805" is a command with its data word, and "wait 8" is a pause in milliseconds. Two further
 * tests look at the raw events, for details that the decoded lists do not show.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "programming/DeviceSequences.h"
#include "programming/DeviceSequencesA.h"
#include "support/WireDecoder.h"

namespace varnok {
namespace {

using namespace std::chrono_literals;
using K = PortEvent::Kind;
using testing::WireDecoder;
using testing::operator+;

// Load Configuration, sent as command 0, puts the address at the start of configuration memory;
// seven increments then reach the configuration word, at offset 7.
const std::vector<std::string> kToConfigWord{"6", "6", "6", "6", "6", "6", "6"};

struct SequenceCase {
    const char* name;
    std::function<void(ParallelPort&)> run;
    std::vector<std::string> wire;
    // Compared for equality, so an added or dropped wait fails the case even when the decoder
    // leaves that wait out of the list.
    std::chrono::microseconds duration;
    std::uint8_t dataAfter;
    std::uint8_t controlAfter;  // from 0x0C before

    // GoogleTest finds this by argument-dependent lookup and prints the case's name on failure, in
    // place of a dump of the object's bytes.
    friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
};

class Sequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequence, SendsItsCommandsInOrderWithItsWaits) {
    const SequenceCase& c = GetParam();
    RecordingPort recording;
    VirtualTickClock clock(1us);
    ParallelPort port(recording, clock);
    // Declared after the port, so the claim is released before the port is destroyed.
    const PortClaim claim(port);
    // The recorder also receives the waits, which puts them in the same event list as the writes
    // and in their true order.
    port.setWaitListener(&recording);
    // Gives the control register a known start value, so that a change left by the sequence shows:
    // the erase cases end at 0x0D, with bit 0 set. The recording is cleared next to keep this
    // write out of the decoded wire.
    port.Port_Out(port.Port_Ctrl(), 0x0C);
    recording.clear();

    c.run(port);
    EXPECT_EQ(WireDecoder(kLpt1).decode(recording.events()), c.wire);
    EXPECT_EQ(clock.now(), c.duration);
    EXPECT_EQ(port.Port_In(port.Port_Data()), c.dataAfter);
    EXPECT_EQ(port.Port_In(port.Port_Ctrl()), c.controlAfter);
}

const std::vector<std::string> kEraseBlock{"1", "7", "8", "wait 20", "1", "7", "wait 20"};
// At the chip's pace: the cycle's own 8 ms, then 1 µs before each command and frame.
const std::vector<std::string> kFastEraseBlock{"1", "7", "8", "wait 8", "1", "7"};
// Command 24 starts a programming cycle without an erase, unlike command 8. Two commands, one data
// frame and the closing increment make the 4 µs added to the 4 ms wait.
const std::vector<std::string> kFastWord{"2=2805", "24", "wait 4", "6"};

// The odd microseconds can be counted from the lists. Erase_PIC at the chip's pace sends 0 with
// its frame (2), seven increments (7), two blocks of five commands (10) and 3 with its frame (2),
// which makes 21.
INSTANTIATE_TEST_SUITE_P(
    DeviceSequences, Sequence,
    ::testing::Values(
        SequenceCase{"Erase_PIC", [](ParallelPort& port) { Erase_PIC(port); },
                     std::vector<std::string>{"64", "65", "0=3FFF"} + kToConfigWord + kEraseBlock +
                         std::vector<std::string>{"3=3FFF"} + kEraseBlock +
                         std::vector<std::string>{"66"},
                     217ms, 0xC0, 0x0D},
        SequenceCase{"Write_Config", [](ParallelPort& port) { Write_Config(port, 0x3FF2); },
                     std::vector<std::string>{"64", "65", "0=3FF2"} + kToConfigWord +
                         std::vector<std::string>{"8", "wait 1000", "C0"},
                     1071ms, 0xC0, 0x0C},
        SequenceCase{"programmation",
                     [](ParallelPort& port) { programmation(port, 0x2805); },
                     {"2=2805", "8", "6"},
                     27ms,
                     0x00,
                     0x0C},
        // 3 + 2 ms of line operations, two 8 ms cycles, 21 commands and frames.
        SequenceCase{"Erase_PIC_AtTheChipsPace",
                     [](ParallelPort& port) { Erase_PIC(port, chipPacing()); },
                     std::vector<std::string>{"64", "65", "0=3FFF"} + kToConfigWord +
                         kFastEraseBlock + std::vector<std::string>{"3=3FFF"} + kFastEraseBlock +
                         std::vector<std::string>{"66"},
                     21ms + 21us, 0xC0, 0x0D},
        // 3 ms of line operations, 10 commands and frames, the 8 ms cycle, the last 5 ms.
        SequenceCase{"Write_Config_AtTheChipsPace",
                     [](ParallelPort& port) { Write_Config(port, 0x3FF2, chipPacing()); },
                     std::vector<std::string>{"64", "65", "0=3FF2"} + kToConfigWord +
                         std::vector<std::string>{"8", "wait 8", "C0"},
                     16ms + 10us, 0xC0, 0x0C},
        SequenceCase{"programmationRapide",
                     [](ParallelPort& port) { programmationRapide(port, 0x2805, chipPacing()); },
                     kFastWord, 4ms + 4us, 0x00, 0x0C},
        SequenceCase{"programmationRapide_BlankWords",
                     [](ParallelPort& port) {
                         // A blank word sends its increment and nothing else, which relies on the
                         // chip already being erased there. The two blank words cost 1 µs each and
                         // the two others 4 ms + 4 µs each, hence 8 ms + 10 µs.
                         programmationRapide(port, 0x3FFF, chipPacing());
                         programmationRapide(port, 0xFFFF, chipPacing());  // 3FFF in 14 bits
                         programmationRapide(port, 0x2805, chipPacing());
                         programmationRapide(port, 0x0FFF, chipPacing());  // a fill, not blank
                     },
                     std::vector<std::string>{"6", "6"} + kFastWord +
                         std::vector<std::string>{"2=0FFF", "24", "wait 4", "6"},
                     8ms + 10us, 0x00, 0x0C}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// The PIC16F87xA sequences, at the chip's pace: a microsecond before each command and frame, the
// chip's 8 ms after each Begin Erase/Programming, 1 ms between Begin Programming Only and End
// Programming (a wait the decoder leaves out, as it does all waits of 1 ms).
const std::array<std::int32_t, 8> kBlock{0x2805, 0x0000, 0x3FFF, 0x1683,
                                         0x0186, 0x1283, 0x0064, 0x2807};
// 0x7FFF and 0xFFFF count as blank too, since their low 14 bits are 3FFF.
const std::array<std::int32_t, 8> kBlankBlock{0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF,
                                              0x7FFF, 0x3FFF, 0x3FFF, 0xFFFF};
// Blank but for its last word.
const std::array<std::int32_t, 8> kLastWordBlock{0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF,
                                                 0x3FFF, 0x3FFF, 0x3FFF, 0x0008};
const std::array<std::uint16_t, 4> kIds{0x0001, 0x0002, 0x0003, 0x0004};
// Eight loads but seven increments: the address must still be inside the block when the write
// cycle starts, so the eighth increment is sent after the cycle.
const std::vector<std::string> kBlockLoads{"2=2805", "6",      "2=0000", "6",      "2=3FFF",
                                           "6",      "2=1683", "6",      "2=0186", "6",
                                           "2=1283", "6",      "2=0064", "6",      "2=2807"};
// The first ID word travels with command 0, which enters configuration memory and loads the word
// at once; the other three use command 2. As with a block, no increment follows the last load.
const std::vector<std::string> kIdLoads{"64", "65",     "0=0001", "6",     "2=0002",
                                        "6",  "2=0003", "6",      "2=0004"};

// For programBlock, eight loads with their frames make 16, seven increments 7, then the cycle
// command and the last increment 2, hence 25 µs. ProgramOnly needs one more command, 23, to end
// its cycle, hence 26 µs and 1 ms in place of 8. Write_Config_A differs from Write_Config in that
// command 0 carries a filler 3FFF and the real word is loaded with command 2 once the address has
// reached it.
INSTANTIATE_TEST_SUITE_P(
    DeviceSequencesA, Sequence,
    ::testing::Values(
        SequenceCase{"Chip_Erase",
                     Chip_Erase,
                     {"64", "65", "0=3FFF", "31", "wait 8", "66"},
                     13ms + 3us,
                     0xC0,
                     0x0D},
        SequenceCase{
            "programBlock",
            [](ParallelPort& port) { programBlock(port, kBlock, LatchWrite::EraseAndProgram); },
            kBlockLoads + std::vector<std::string>{"8", "wait 8", "6"}, 8ms + 25us, 0x00, 0x0C},
        SequenceCase{
            "programBlock_ProgramOnly",
            [](ParallelPort& port) { programBlock(port, kBlock, LatchWrite::ProgramOnly); },
            kBlockLoads + std::vector<std::string>{"24", "23", "6"}, 1ms + 26us, 0x00, 0x0C},
        SequenceCase{"programBlockOfBlankWords",
                     [](ParallelPort& port) {
                         // A wholly blank block sends eight increments and no cycle, even in
                         // EraseAndProgram mode, so old contents would stay in place. Two such
                         // blocks give 16 increments and 16 µs.
                         programBlock(port, kBlankBlock, LatchWrite::EraseAndProgram);
                         programBlock(port, kBlankBlock, LatchWrite::ProgramOnly);
                     },
                     std::vector<std::string>(16, "6"), 16us, 0x00, 0x0C},
        SequenceCase{
            "programBlockBlankButItsLastWord",
            [](ParallelPort& port) { programBlock(port, kLastWordBlock, LatchWrite::ProgramOnly); },
            {"2=3FFF", "6", "2=3FFF", "6", "2=3FFF", "6", "2=3FFF", "6", "2=3FFF", "6", "2=3FFF",
             "6", "2=3FFF", "6", "2=0008", "24", "23", "6"},
            1ms + 26us,
            0x00,
            0x0C},
        // Four loads, then one cycle for the four words.
        SequenceCase{
            "programIdWordsA",
            [](ParallelPort& port) { programIdWordsA(port, kIds, LatchWrite::EraseAndProgram); },
            kIdLoads + std::vector<std::string>{"8", "wait 8"}, 11ms + 12us, 0x00, 0x0C},
        SequenceCase{
            "programIdWordsA_ProgramOnly",
            [](ParallelPort& port) { programIdWordsA(port, kIds, LatchWrite::ProgramOnly); },
            kIdLoads + std::vector<std::string>{"24", "23"}, 4ms + 13us, 0x00, 0x0C},
        SequenceCase{"Write_Config_A", [](ParallelPort& port) { Write_Config_A(port, 0x3FF2); },
                     std::vector<std::string>{"64", "65", "0=3FFF"} + kToConfigWord +
                         std::vector<std::string>{"2=3FF2", "8", "wait 8", "C0"},
                     16ms + 12us, 0xC0, 0x0C}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// Checked on the raw events because the decoded list for Write_Config stops at C0 and does not
// show the 5 ms wait after it.
TEST(WriteConfig, EndsWithTheBoardLinesAndAFiveMillisecondWait) {
    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port(recording, clock);
    const PortClaim claim(port);
    port.setWaitListener(&recording);
    Write_Config(port, 0x3FF2);
    const std::vector<PortEvent>& events = recording.events();
    // Must be an ASSERT: with fewer than three events, end() - 3 would point before the start of
    // the vector.
    ASSERT_GE(events.size(), 3u);
    const std::vector<PortEvent> tail(events.end() - 3, events.end());
    EXPECT_EQ(tail, (std::vector<PortEvent>{
                        {K::Wait, 0, 1000}, {K::Write, 0x0378, 0xC0}, {K::Wait, 0, 5}}));
}

// Commands 2, 8 and 6 take 6 bits each and the data frame 16, 34 bits in total, so 68 writes is
// two per bit.
TEST(Programmation, WritesSixtyEightBytesAndNeverTouchesTheControlRegister) {
    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port(recording, clock);
    const PortClaim claim(port);
    programmation(port, 0x0123);
    EXPECT_EQ(recording.writeCount(), 68u);
    // The data register's count equals the total, which leaves no write for another register.
    EXPECT_EQ(recording.writesTo(port.Port_Data()).size(), 68u);
}

}  // namespace
}  // namespace varnok
