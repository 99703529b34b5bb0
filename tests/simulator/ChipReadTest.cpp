#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "simulator/ChipCommand.h"
#include "support/BoardRig.h"

namespace varnok {
namespace {

using namespace std::chrono_literals;
using Rig = testing::BoardRig;

constexpr std::uint8_t kAck = 0x40;

// A read clocked as the run clocks it: its command, 1 µs, then 16 clocks with D1 held high, the
// status register read while each clock is high.
struct PinRead {
    std::vector<std::uint8_t> status;  // after each rising edge
    std::vector<bool> driven;          // whether the chip drove the data pin then
};

PinRead clockRead(Rig& rig, int command) {
    rig.pulses(static_cast<std::uint32_t>(command), 6);
    rig.clock.advance(1us);
    PinRead read;
    for (int edge = 0; edge < 16; ++edge) {
        rig.port.Port_Out(rig.port.Port_Data(), 0x0A);
        read.status.push_back(rig.port.Port_In(rig.port.Port_Data() + 1));
        read.driven.push_back(rig.chip().dataOutput().has_value());
        rig.port.Port_Out(rig.port.Port_Data(), 0x02);
    }
    rig.clock.advance(1us);
    return read;
}

// The word on ACK from the second rising edge to the fifteenth, bit 0 first.
std::uint16_t wordOnAck(const PinRead& read) {
    std::uint16_t word = 0;
    for (int bit = 0; bit < 14; ++bit) {
        if ((read.status[bit + 1] & kAck) != 0) {
            word |= static_cast<std::uint16_t>(1u << bit);
        }
    }
    return word;
}

TEST(ChipRead, DrivesTheDataPinFromTheSecondRisingEdgeToTheFifteenthBitZeroFirst) {
    for (const ChipPart part : {ChipPart::PIC16F877, ChipPart::PIC16F877A}) {
        Rig rig(part);
        rig.board.chip().memory().program[0] = 0x1554;
        rig.enter();
        const PinRead read = clockRead(rig, chip_command::kReadDataProgram);

        std::vector<bool> driven(16, true);
        driven.front() = driven.back() = false;
        EXPECT_EQ(read.driven, driven);
        // The first and last clocks read D1, high; between them the bits of 0x1554.
        std::vector<bool> levels;
        for (const std::uint8_t status : read.status) {
            levels.push_back((status & kAck) != 0);
        }
        EXPECT_EQ(levels, (std::vector<bool>{1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
        EXPECT_EQ(rig.chip().addressCounter(), 0);
        EXPECT_TRUE(rig.board.violations().empty()) << "a read's frame has no start or stop bit";
    }
}

// Held in reset mid-frame, the chip lets go of the pin at once: the next run finds its line.
TEST(ChipRead, LetsGoOfTheDataPinWhenHeldInResetMidFrame) {
    Rig rig;
    rig.board.chip().memory().program[0] = 0x0000;
    rig.enter();
    rig.pulses(chip_command::kReadDataProgram, 6);
    rig.clock.advance(1us);
    rig.pulses(0xFFFF, 5);
    ASSERT_EQ(rig.chip().dataOutput(), false);
    Send_Command(rig.port, kHoldReset);
    EXPECT_EQ(rig.chip().dataOutput(), std::nullopt);
    rig.port.Port_Out(rig.port.Port_Data(), 0x02);
    EXPECT_EQ(rig.port.Port_In(rig.port.Port_Data() + 1), 0x7F);
}

// What a read gives at an address: protected memory reads as zeros, the ID words, the device ID
// and the configuration word always read.
struct ReadCase {
    const char* name;
    ChipPart part;
    std::function<void(SimulatedChip&)> prepare;
    std::uint16_t address;
    int command;
    std::uint16_t expected;

    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, GivesTheWordAtTheCounter) {
    const ReadCase& c = GetParam();
    Rig rig(c.part);
    c.prepare(rig.board.chip());
    rig.enter();
    std::uint16_t counter = 0;
    if (c.address >= 0x2000) {
        Send_Command(rig.port, kLoadConfiguration, 0x3FFF);
        counter = 0x2000;
    }
    rig.send(kIncrementAddress, c.address - counter);
    EXPECT_EQ(wordOnAck(clockRead(rig, c.command)), c.expected);
    EXPECT_TRUE(rig.board.violations().empty());
}

void program(SimulatedChip& chip, std::size_t address, std::uint16_t word, std::uint16_t config) {
    chip.memory().program[address] = word;
    chip.memory().config = config;
}

void eeprom(SimulatedChip& chip, std::uint16_t config) {
    chip.memory().eeprom[2] = 0xAB;
    chip.memory().config = config;
}

constexpr int kProgram = chip_command::kReadDataProgram;
constexpr int kData = chip_command::kReadDataData;
constexpr auto k877 = ChipPart::PIC16F877;
constexpr auto k877A = ChipPart::PIC16F877A;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reads, ReadTest, ::testing::Values(
    ReadCase{"ProgramWord", k877, [](SimulatedChip& c) { program(c, 5, 0x2805, 0x3FFF); },
             0x0005, kProgram, 0x2805},
    ReadCase{"LastWordBeforeTheProtectedPage", k877,
             [](SimulatedChip& c) { program(c, 0x1EFF, 0x1234, 0x2FEF); }, 0x1EFF, kProgram, 0x1234},
    ReadCase{"FirstWordOfTheProtectedPage", k877,
             [](SimulatedChip& c) { program(c, 0x1F00, 0x1234, 0x2FEF); }, 0x1F00, kProgram, 0},
    ReadCase{"UpperHalfOf873", ChipPart::PIC16F873,
             [](SimulatedChip& c) { program(c, 0x0800, 0x1234, 0x1FDF); }, 0x0800, kProgram, 0},
    ReadCase{"ProgramWordOfAnA", k877A, [](SimulatedChip& c) { program(c, 5, 0x2805, 0x3FFF); },
             0x0005, kProgram, 0x2805},
    ReadCase{"ProtectedA", k877A, [](SimulatedChip& c) { program(c, 5, 0x2805, 0x1FFF); },
             0x0005, kProgram, 0},
    ReadCase{"EepromByte", ChipPart::PIC16F876, [](SimulatedChip& c) { eeprom(c, 0x3FFF); },
             0x0002, kData, 0x00AB},
    ReadCase{"EepromSharesTheCounterModuloItsSize", ChipPart::PIC16F873A,
             [](SimulatedChip& c) { eeprom(c, 0x3FFF); }, 130, kData, 0x00AB},
    ReadCase{"ProtectedEeprom", ChipPart::PIC16F876, [](SimulatedChip& c) { eeprom(c, 0x3EFF); },
             0x0002, kData, 0},
    ReadCase{"ProtectedEepromOfAnA", k877A, [](SimulatedChip& c) { eeprom(c, 0x3EFF); },
             0x0002, kData, 0},
    ReadCase{"IdWordOfAProtectedChip", k877,
             [](SimulatedChip& c) {
                 c.memory().id[2] = 0x0123;
                 c.memory().config = 0x0ECF;
             },
             0x2002, kProgram, 0x0123},
    ReadCase{"ReservedWord", k877, [](SimulatedChip&) {}, 0x2004, kProgram, 0x3FFF},
    ReadCase{"DeviceIdOf877", k877, [](SimulatedChip&) {}, 0x2006, kProgram, 0x09A8},
    ReadCase{"DeviceIdOf873A", ChipPart::PIC16F873A, [](SimulatedChip&) {}, 0x2006, kProgram,
             0x0E48},
    ReadCase{"DeviceIdOf877A", k877A, [](SimulatedChip&) {}, 0x2006, kProgram, 0x0E28},
    // Unimplemented bits read 1: bit 10 on a PIC16F87x, bits 12, 5 and 4 on an A part.
    ReadCase{"ConfigurationWord", k877, [](SimulatedChip& c) { c.memory().config = 0x3B72; },
             0x2007, kProgram, 0x3F72},
    ReadCase{"ConfigurationWordOfAProtectedA", k877A,
             [](SimulatedChip& c) { c.memory().config = 0x0F02; }, 0x2007, kProgram, 0x1F32},
    ReadCase{"StuckBit", k877,
             [](SimulatedChip& c) { c.faults().stuckBit = ChipFaults::StuckBit{0x0012, 3, false}; },
             0x0012, kProgram, 0x3FF7},
    ReadCase{"StuckBitElsewhere", k877,
             [](SimulatedChip& c) { c.faults().stuckBit = ChipFaults::StuckBit{0x0012, 3, false}; },
             0x0013, kProgram, 0x3FFF}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });
// clang-format on

// The status register with the chip in reset, its data pin an input, for each place of the
// return line: the line follows D1, BUSY inverted by the port; the other inputs read high.
TEST(BoardStatus, TheReturnLineFollowsD1OnItsInput) {
    struct Case {
        std::optional<StatusPin> line;
        std::uint8_t d1High, d1Low;
    };
    for (const Case& c :
         {Case{StatusPin::Ack, 0x7F, 0x3F}, Case{StatusPin::Busy, 0x7F, 0xFF},
          Case{StatusPin::PaperEnd, 0x7F, 0x5F}, Case{StatusPin::Select, 0x7F, 0x6F},
          Case{StatusPin::Error, 0x7F, 0x77}, Case{std::nullopt, 0x7F, 0x7F}}) {
        SCOPED_TRACE(c.line ? static_cast<int>(*c.line) : 0);
        Rig rig;
        rig.board.setReturnLine(c.line);
        Send_Command(rig.port, kHoldReset);
        const std::uint16_t status = rig.port.Port_Data() + 1;
        rig.port.Port_Out(rig.port.Port_Data(), 0x02);
        EXPECT_EQ(rig.port.Port_In(status), c.d1High);
        rig.port.Port_Out(rig.port.Port_Data(), 0x00);
        EXPECT_EQ(rig.port.Port_In(status), c.d1Low);
        EXPECT_TRUE(rig.board.violations().empty());
    }
}

TEST(BoardStatus, AnUnstableLineInvertsEveryNthRead) {
    Rig rig;
    rig.board.setUnstableLine(3);
    rig.port.Port_Out(rig.port.Port_Data(), 0x02);
    std::vector<bool> levels;
    for (int read = 0; read < 6; ++read) {
        levels.push_back((rig.port.Port_In(rig.port.Port_Data() + 1) & kAck) != 0);
    }
    EXPECT_EQ(levels, (std::vector<bool>{1, 1, 0, 1, 1, 0}));
}

}  // namespace
}  // namespace varnok
