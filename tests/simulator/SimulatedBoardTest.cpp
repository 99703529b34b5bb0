/*
 * Drives a simulated PIC programming board through its parallel port, then compares the chip's
 * memory and the board's list of protocol violations with what is expected. A test normally enters
 * programming mode, loads a latch, begins a write or erase cycle, and reads the outcome through
 * the rig. Time is virtual, so the delays quoted in the expected messages are exact. Three
 * parameterized suites cover write protection, bulk erase and violations, with a fresh rig for
 * each case. The violation suite is instantiated twice, for the parts written word by word and for
 * the PIC16F877A with its eight latches. Expected memories mostly start from an erased chip and
 * get only the words the test wrote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>

#include "device/CommandSender.h"
#include "platform/VirtualTickClock.h"
#include "simulator/ChipCommand.h"
#include "simulator/SimulatedBoard.h"
#include "simulator/SimulatedChipA.h"
#include "support/BoardRig.h"

namespace varnok {
namespace {

using namespace std::chrono_literals;

using Rig = testing::BoardRig;

// The rig is a base class, so tests reach port, board, chip() and send() without a prefix.
// GoogleTest builds a new fixture for each test, so no chip state carries over from one to the
// next. The default part is the PIC16F877.
class Board : public ::testing::Test, public Rig {};

TEST_F(Board, ReleasingResetWithTheJumperInPrgmEntersProgrammingAtAddressZero) {
    EXPECT_FALSE(chip().inProgrammingMode());
    // Holding reset is not enough to enter: the chip enters when reset is released with the jumper
    // in the programming position, so the mode is checked after both steps.
    Send_Command(port, kHoldReset);
    EXPECT_FALSE(chip().inProgrammingMode());
    Send_Command(port, kReleaseReset);
    EXPECT_TRUE(chip().inProgrammingMode());
    send(kIncrementAddress, 3);
    EXPECT_EQ(chip().addressCounter(), 3);

    enter();
    EXPECT_EQ(chip().addressCounter(), 0) << "only re-entry resets the counter";
    // The parked variant of the reset leaves programming mode too, and the value it leaves on the
    // data register is checked with it. Nothing was in progress, so leaving the mode records no
    // violation.
    Send_Command(port, kHoldResetParked);
    EXPECT_FALSE(chip().inProgrammingMode());
    EXPECT_EQ(board.dataRegister(), 0xC0);
    EXPECT_TRUE(board.violations().empty());
}

TEST_F(Board, LoadsAndWritesEachMemoryAtTheCounter) {
    enter();
    // Words 0 and 1 go to program memory. The second value has bit 14 set, which a 14-bit latch
    // drops: 0x7FFF becomes 0x3FFF. That equals an erased word, so the latch is checked as well as
    // the memory.
    programWord(kLoadDataProgram, 0x2805);
    send(kIncrementAddress);
    programWord(kLoadDataProgram, 0x7FFF);  // fourteen bits only
    EXPECT_EQ(chip().latch(), 0x3FFF);
    // The counter is shared by the memories: it is still 1 from the program words, so this byte
    // lands at EEPROM address 1. Only the low eight bits are kept, 0x01AB giving 0xAB.
    programWord(kLoadDataData, 0x01AB);  // eight bits only, at EEPROM address 1
    EXPECT_EQ(chip().latch(), 0x00AB);

    // Load Configuration moves the counter to 0x2000 and fills the latch in one command, so the
    // Begin that follows writes ID word 0 with 0x0AAA.
    Send_Command(port, kLoadConfiguration, 0x0AAA);
    EXPECT_EQ(chip().addressCounter(), 0x2000);
    send(kBeginEraseProgramming);
    // Three increments take the counter from 0x2000 to 0x2003, ID word 3. Three more reach 0x2006,
    // where the write is dropped without a violation, and one more reaches 0x2007, the
    // configuration word.
    send(kIncrementAddress, 3);
    programWord(kLoadDataProgram, 0x0DDD);
    send(kIncrementAddress, 3);
    programWord(kLoadDataProgram, 0x0666);  // device ID: read only
    send(kIncrementAddress);
    programWord(kLoadDataProgram, 0x3F72);

    ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877);
    expected.program[0] = 0x2805;
    expected.program[1] = 0x3FFF;
    expected.eeprom[1] = 0xAB;
    // ID words 1 and 2 were stepped over and must still be erased. Comparing the whole memory also
    // shows that the write at 0x2006 did not spill into a neighbour.
    expected.id = {0x0AAA, 0x3FFF, 0x3FFF, 0x0DDD};
    expected.config = 0x3F72;
    EXPECT_EQ(memory(), expected);
    EXPECT_TRUE(board.violations().empty());
}

// Without the erase first, the word becomes old AND latch, in every memory a load can choose.
TEST_F(Board, ProgrammingOnlyCanOnlyClearBits) {
    // The old contents are put straight into the chip, past the protocol, so that the cycles under
    // test are the only ones to touch these words.
    ChipMemory& before = board.chip().memory();
    before.program[0] = 0x1234;
    before.id[1] = 0x1234;
    before.eeprom[2] = 0x34;
    enter();
    // The AND keeps the bits set on both sides: 0x1234 and 0x0FF0 give 0x0230, and for the EEPROM
    // byte 0x34 and 0xF0 give 0x30.
    Send_Command(port, kLoadDataProgram, 0x0FF0);
    send(kBeginProgrammingOnly);
    Send_Command(port, kLoadConfiguration, 0x0FF0);
    // The latch keeps 0x0FF0 while the counter moves, so the Begin programs ID word 1 with no
    // second load.
    send(kIncrementAddress);
    send(kBeginProgrammingOnly);
    // Entering again is what brings the counter back from the configuration space to 0. Without it
    // the two increments would not lead to EEPROM address 2.
    enter();
    send(kIncrementAddress, 2);
    Send_Command(port, kLoadDataData, 0xF0);
    send(kBeginProgrammingOnly);

    EXPECT_EQ(memory().program[0], 0x0230);
    EXPECT_EQ(memory().id[1], 0x0230);
    EXPECT_EQ(memory().eeprom[2], 0x30);
    EXPECT_TRUE(board.violations().empty());
}

TEST_F(Board, ConfigurationAddressesStayInTheConfigurationSpace) {
    enter();
    Send_Command(port, kLoadConfiguration, 0x3FFF);
    // The configuration space runs from 0x2000 to 0x3FFF, which is 0x2000 addresses. This many
    // increments go round it once: 0x1FFF of them reach 0x3FFF and the last wraps to 0x2000
    // instead of to program word 0.
    send(kIncrementAddress, 0x2000);
    EXPECT_EQ(chip().addressCounter(), 0x2000);
}

TEST(SmallChip, AddressesPastTheMemoryAliasItsStart) {
    Rig rig(ChipPart::PIC16F873);
    rig.enter();
    // This part has 4096 program words, so counter value 4096 selects word 0 again. The counter
    // itself is not reduced, which is why the EEPROM address below is worked out from 4226.
    rig.send(kIncrementAddress, 4096);
    rig.programWord(kLoadDataProgram, 0x1111);
    rig.send(kIncrementAddress, 130);  // 4226, and 4226 mod 128 = 2
    rig.programWord(kLoadDataData, 0x22);
    EXPECT_EQ(rig.memory().program[0], 0x1111);
    EXPECT_EQ(rig.memory().eeprom[2], 0x22);
    EXPECT_TRUE(rig.board.violations().empty());
}

// A configuration word in the chip protects program memory from its first protected word on, and
// the EEPROM when bit 8 is clear: a write there changes nothing and is recorded.
struct ProtectionCase {
    const char* name;
    ChipPart part;
    std::uint16_t config;
    // Index of the first word that must refuse a write: 0 means the whole program memory is
    // protected, and the part's size, 0x2000 on the larger parts here, means none of it is.
    std::size_t firstProtected;  // the part's size when none is
    bool eepromProtected;

    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name on a
    // failure, instead of a dump of the struct's bytes.
    friend void PrintTo(const ProtectionCase& c, std::ostream* os) { *os << c.name; }
};

class ProtectionTest : public ::testing::TestWithParam<ProtectionCase> {};

TEST_P(ProtectionTest, RefusesWritesToProtectedMemory) {
    const ProtectionCase& c = GetParam();
    Rig rig(c.part);
    // The configuration word is set directly in memory before entry, so protection already holds
    // when the first write arrives.
    rig.board.chip().memory().config = c.config;
    const std::size_t size = rig.memory().program.size();
    rig.enter();
    // The EEPROM byte is written first, with the counter still at 0. The check of the first
    // violation at the end of this test depends on that order.
    rig.programWord(kLoadDataData, 0x42);
    // The words on either side of the boundary.
    const std::size_t first = c.firstProtected == 0 ? 0 : c.firstProtected - 1;
    // With a boundary of 0x1F00 the two writes go to 0x1EFF, which must succeed, and 0x1F00, which
    // must be refused. With a boundary of 0 there is no word before it, so words 0 and 1 are used
    // and both must be refused.
    rig.send(kIncrementAddress, static_cast<int>(first));
    rig.programWord(kLoadDataProgram, 0x1111);
    rig.send(kIncrementAddress);
    rig.programWord(kLoadDataProgram, 0x2222);

    // Past the last word the counter wraps to word 0.
    std::size_t refused = c.eepromProtected ? 1 : 0;
    // For an unprotected 877 the first address is 0x1FFF and the next is 0x2000 modulo 0x2000,
    // which is word 0. Both lie below the boundary of 0x2000, so both count as open.
    for (const std::size_t address : {first, (first + 1) % size}) {
        const bool open = address < c.firstProtected;
        // Both test values differ from the erased 0x3FFF, so a word that is no longer 0x3FFF was
        // written.
        EXPECT_EQ(rig.memory().program[address] != 0x3FFF, open) << "word " << address;
        refused += open ? 0 : 1;
    }
    EXPECT_EQ(rig.memory().eeprom[0] == 0x42, !c.eepromProtected);
    // Each refused write names its own address, so refusals form separate entries: the case that
    // protects everything expects 1 + 2 = 3. The assertion is fatal because front() below must not
    // run on an empty list.
    ASSERT_EQ(rig.board.violations().size(), refused);
    if (c.eepromProtected) {
        // As UTF-8 the message takes 83 bytes, the accented letters counting two each, and the
        // terminator makes 84. A longer text needs a larger buffer, or snprintf cuts it and the
        // comparison fails.
        char text[96];
        std::snprintf(text, sizeof text,
                      "écriture refusée : octet EEPROM 0x00 protégé par le mot de configuration "
                      "0x%04X",
                      c.config);
        EXPECT_EQ(rig.board.violations().front().text, text);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ConfigurationWords, ProtectionTest, ::testing::Values(
    ProtectionCase{"None", ChipPart::PIC16F877, 0x3FFF, 0x2000, false},
    ProtectionCase{"LastPageOf877", ChipPart::PIC16F877, 0x2FEF, 0x1F00, false},
    ProtectionCase{"UpperHalfOf877", ChipPart::PIC16F877, 0x1FDF, 0x1000, false},
    ProtectionCase{"LastPageOf873", ChipPart::PIC16F873, 0x2FEF, 0x0F00, false},
    ProtectionCase{"UpperHalfOf873", ChipPart::PIC16F873, 0x1FDF, 0x0800, false},
    ProtectionCase{"AllAndData", ChipPart::PIC16F877, 0x0ECF, 0, true},
    ProtectionCase{"DataOnly", ChipPart::PIC16F876, 0x3EFF, 0x2000, true},
    ProtectionCase{"TheWiderPairHolds", ChipPart::PIC16F877, 0x3FCF, 0, false}),
    [](const ::testing::TestParamInfo<ProtectionCase>& info) { return info.param.name; });
// clang-format on

// The bulk erase handshake erases what the last load and the counter select.
struct EraseCase {
    const char* name;
    // Runs after entry and before the handshake. It performs the load and the increments that
    // decide what the erase will reach.
    std::function<void(Rig&)> prepare;
    // Which memories must come out erased; the others must match their contents from before the
    // handshake. The ID words follow the configuration flag.
    bool program, eeprom, configuration;

    friend void PrintTo(const EraseCase& c, std::ostream* os) { *os << c.name; }
};

class BulkEraseTest : public ::testing::TestWithParam<EraseCase> {};

TEST_P(BulkEraseTest, ErasesWhatTheLastLoadSelects) {
    const EraseCase& c = GetParam();
    Rig rig;
    rig.fillAndProtect();
    // A copy, not a reference: it has to keep the contents from before the erase so that untouched
    // memories can be compared with it.
    const ChipMemory full = rig.memory();
    const ChipMemory erased = ChipMemory::erased(ChipPart::PIC16F877);

    rig.enter();
    c.prepare(rig);
    // The handshake is the two setup codes, a Begin that starts the cycle, then the two setup
    // codes again. The last pair must raise no violation.
    rig.send(kBulkEraseSetup1);
    rig.send(kBulkEraseSetup2);
    rig.send(kBeginEraseProgramming);
    rig.send(kBulkEraseSetup1);
    rig.send(kBulkEraseSetup2);

    const ChipMemory& after = rig.memory();
    EXPECT_EQ(after.program, c.program ? erased.program : full.program);
    EXPECT_EQ(after.eeprom, c.eeprom ? erased.eeprom : full.eeprom);
    EXPECT_EQ(after.config, c.configuration ? erased.config : full.config);
    EXPECT_EQ(after.id, c.configuration ? erased.id : full.id);
    EXPECT_TRUE(rig.board.violations().empty());
}

INSTANTIATE_TEST_SUITE_P(
    SimulatedChip, BulkEraseTest,
    ::testing::Values(EraseCase{"OnTheConfigurationWord",
                                [](Rig& b) {
                                    // From 0x2000, seven increments reach 0x2007. A Load
                                    // Configuration as the last load, with the counter on the
                                    // configuration word, is the one combination here that erases
                                    // everything, the configuration and ID words included.
                                    Send_Command(b.port, kLoadConfiguration, 0x3FFF);
                                    b.send(kIncrementAddress, 7);
                                },
                                true, true, true},
                      EraseCase{"AfterLoadDataForDataMemory",
                                [](Rig& b) {
                                    // The counter is on the configuration word as in the case
                                    // before, but the later data load takes over: the EEPROM alone
                                    // is erased.
                                    Send_Command(b.port, kLoadConfiguration, 0x3FFF);
                                    b.send(kIncrementAddress, 7);
                                    Send_Command(b.port, kLoadDataData, 0x3FFF);
                                },
                                false, true, false},
                      EraseCase{"AfterLoadDataForProgramMemory",
                                [](Rig& b) { Send_Command(b.port, kLoadDataProgram, 0x3FFF); },
                                true, false, false},
                      EraseCase{"AfterLoadDataForProgramMemoryOnTheConfigurationWord",
                                [](Rig& b) {
                                    // Being at 0x2007 is not enough. The last load was for program
                                    // memory, so the configuration word, the ID words and the
                                    // EEPROM are kept.
                                    Send_Command(b.port, kLoadConfiguration, 0x3FFF);
                                    b.send(kIncrementAddress, 7);
                                    Send_Command(b.port, kLoadDataProgram, 0x3FFF);
                                },
                                true, false, false},
                      EraseCase{"OnAnotherConfigurationAddress",
                                [](Rig& b) { Send_Command(b.port, kLoadConfiguration, 0x3FFF); },
                                true, false, false}),
    [](const ::testing::TestParamInfo<EraseCase>& info) { return info.param.name; });

// Each breach of the protocol shows in the violation list, and only that one.
struct ViolationCase {
    const char* name;
    std::function<void(Rig&)> act;
    // The complete list in the order of recording. Repeats of one text are merged into a single
    // entry with a count.
    std::vector<std::pair<std::string, int>> seen;  // texts and repeats
    // Comes last with a default so that cases for the PIC16F877 can leave it out; the PIC16F877A
    // cases name their part.
    ChipPart part = ChipPart::PIC16F877;

    friend void PrintTo(const ViolationCase& c, std::ostream* os) { *os << c.name; }
};

class ViolationTest : public ::testing::TestWithParam<ViolationCase> {};

TEST_P(ViolationTest, IsRecorded) {
    const ViolationCase& c = GetParam();
    Rig rig(c.part);
    // The action may hold expectations of its own, for chip state that the violation list does not
    // show, such as a counter that moved or a write that was lost.
    c.act(rig);
    std::vector<std::pair<std::string, int>> seen;
    for (const Violation& violation : rig.board.violations()) {
        seen.emplace_back(violation.text, violation.times);
    }
    // Comparing whole vectors makes an extra violation, a different order or a wrong count fail
    // just as a missing one does.
    EXPECT_EQ(seen, c.seen);
}

const std::string kNotProgramming =
    "horloge ignorée : puce hors du mode programmation (cavalier NORMAL ou MCLR jamais relâché)";

INSTANTIATE_TEST_SUITE_P(
    SimulatedBoard, ViolationTest,
    ::testing::Values(
        ViolationCase{"JumperInNormal",
                      [](Rig& b) {
                          // With the jumper in NORMAL, entering leaves the chip outside
                          // programming mode. A command is six clock pulses, and outside reset a
                          // pulse is counted once, on its falling edge, hence 6.
                          b.board.setJumper(Jumper::Normal);
                          b.enter();
                          b.send(kIncrementAddress);
                          EXPECT_EQ(b.chip().addressCounter(), 0);
                      },
                      {{kNotProgramming, 6}}},
        ViolationCase{"JumperPulledDuringProgramming",
                      [](Rig& b) {
                          b.enter();
                          // Moving the jumper between commands ends programming mode without a
                          // violation of its own. Only the six clocks that follow are recorded.
                          b.board.setJumper(Jumper::Normal);
                          b.send(kIncrementAddress);
                      },
                      {{kNotProgramming, 6}}},
        ViolationCase{"ResetNeverReleased",
                      [](Rig& b) {
                          // In reset both edges of the clock are counted, unlike in the NORMAL
                          // cases above. A load is 6 command bits and a 16-bit frame, so 22 pulses
                          // give 44. The latch keeps its erased value.
                          Send_Command(b.port, kHoldReset);
                          Send_Command(b.port, kLoadDataProgram, 0x1234);
                          EXPECT_EQ(b.chip().latch(), 0x3FFF);
                      },
                      {{"horloge ignorée : MCLR tient la puce en reset", 44}}},
        ViolationCase{"UnknownCommand",
                      [](Rig& b) {
                          b.enter();
                          Send_Command(b.port, 20);
                      },
                      {{"commande inconnue 20 ignorée", 1}}},
        ViolationCase{"NegativeCode",
                      [](Rig& b) {
                          b.enter();
                          // Only six bits go out on the line, so -1 arrives as six ones, which is
                          // 63.
                          Send_Command(b.port, -1);
                      },
                      {{"commande inconnue 63 ignorée", 1}}},
        ViolationCase{"CommandDuringAWriteCycle",
                      [](Rig& b) {
                          b.enter();
                          // An erase and programming cycle lasts 8 ms and the call returns 5 ms
                          // into it. Two more milliseconds leave the 1.000 ms of the message.
                          b.programWord(kLoadDataProgram, 0x1234);
                          b.clock.advance(2ms);  // 5 + 2 ms after the cycle began
                          b.pulses(kIncrementAddress, 6);
                          EXPECT_EQ(b.chip().addressCounter(), 1) << "the command is still done";
                      },
                      {{"commande commencée pendant un cycle d'effacement/écriture (encore "
                        "1.000 ms à attendre)",
                        1}}},
        ViolationCase{"CommandAndFrameDuringABulkErase",
                      [](Rig& b) {
                          b.enter();
                          b.send(kBulkEraseSetup1);
                          b.send(kBulkEraseSetup2);
                          b.send(kBeginEraseProgramming);
                          // Raw pulses start at once, 5 ms into the 8 ms erase, so 3.000 ms
                          // remain. The command and its frame are checked separately: after 1 ms
                          // more, the frame reports 2.000 ms.
                          b.pulses(kLoadDataProgram, 6);
                          b.clock.advance(1ms);
                          b.pulses(0, 16);
                      },
                      {{"commande commencée pendant un cycle d'effacement/écriture (encore "
                        "3.000 ms à attendre)",
                        1},
                       {"trame commencée pendant un cycle d'effacement/écriture (encore "
                        "2.000 ms à attendre)",
                        1}}},
        ViolationCase{"ClockRightAfterEntry",
                      [](Rig& b) {
                          Send_Command(b.port, kHoldReset);
                          // Reset is released by writing the control register directly, so that
                          // the test alone sets the delay before the first clock. Here it is 4 µs,
                          // below the minimum of 5.
                          b.port.Port_Out(b.port.Port_Ctrl(), 0x0C);
                          b.clock.advance(4us);
                          b.pulses(kIncrementAddress, 6);
                      },
                      {{"horloge 4.0 µs après l'entrée en mode programmation (5 µs au moins)", 1}}},
        ViolationCase{"FrameCutShort",
                      [](Rig& b) {
                          b.enter();
                          b.pulses(kLoadDataProgram, 6);
                          // Waiting 1 µs respects the gap required between a command and its
                          // frame, so the interruption is the only breach. Just 5 of the 16 bits
                          // arrive, and an incomplete frame leaves the latch alone.
                          b.clock.advance(1us);
                          b.pulses(0x7FFF, 5);
                          Send_Command(b.port, kHoldReset);
                          EXPECT_EQ(b.chip().latch(), 0x3FFF);
                      },
                      {{"trame interrompue par la sortie du mode programmation", 1}}},
        ViolationCase{"CommandCutShort",
                      [](Rig& b) {
                          b.enter();
                          // Three of the six command bits are in when the jumper leaves the
                          // programming position. The unfinished command is dropped and recorded
                          // once.
                          b.pulses(kIncrementAddress, 3);
                          b.board.setJumper(Jumper::Normal);
                      },
                      {{"commande interrompue par la sortie du mode programmation", 1}}},
        ViolationCase{"CommandDuringAProgrammingOnlyCycle",
                      [](Rig& b) {
                          b.enter();
                          Send_Command(b.port, kLoadDataProgram, 0x1234);
                          // Programming without an erase takes 4 ms here, not 8: after 3 ms, 1.000
                          // ms remains.
                          b.pulses(kBeginProgrammingOnly, 6);
                          b.clock.advance(3ms);
                          b.pulses(kIncrementAddress, 6);
                      },
                      {{"commande commencée pendant un cycle d'effacement/écriture (encore "
                        "1.000 ms à attendre)",
                        1}}},
        ViolationCase{"DataChangedWithTheFallingClockEdge",
                      [](Rig& b) {
                          b.enter();
                          // Bit 3 is the clock and bit 1 the data. The first write raises the
                          // clock with data at 0; the second lowers the clock and raises the data
                          // in one go, so the chip would sample a bit that is still changing.
                          b.port.Port_Out(b.port.Port_Data(), 0x08);
                          b.port.Port_Out(b.port.Port_Data(), 0x02);
                      },
                      {{"donnée changée dans la même écriture que le front descendant de "
                        "l'horloge (aucun temps d'établissement)",
                        1}}},
        ViolationCase{"ResetDuringAWriteCycle",
                      [](Rig& b) {
                          b.enter();
                          b.programWord(kLoadDataProgram, 0x1234);  // and 5 ms
                          // The write takes effect only when the cycle ends, so a reset 5 ms into
                          // the 8 leaves the word erased.
                          Send_Command(b.port, kHoldReset);
                          EXPECT_EQ(b.memory().program[0], 0x3FFF) << "the write is lost";
                      },
                      {{"MCLR mis à 0 pendant un cycle d'effacement/écriture (encore 3.000 ms à "
                        "attendre) : écriture annulée",
                        1}}},
        ViolationCase{"JumperMovedDuringAProgrammingOnlyCycle",
                      [](Rig& b) {
                          b.enter();
                          Send_Command(b.port, kLoadDataProgram, 0x1234);
                          b.pulses(kBeginProgrammingOnly, 6);
                          // The programming-only cycle of 4 ms has run for 1 ms, which leaves
                          // 3.000 ms. As with a reset, the word stays as it was.
                          b.clock.advance(1ms);
                          b.board.setJumper(Jumper::Normal);
                          EXPECT_EQ(b.memory().program[0], 0x3FFF) << "the write is lost";
                      },
                      {{"cavalier mis en NORMAL pendant un cycle d'effacement/écriture (encore "
                        "3.000 ms à attendre) : écriture annulée",
                        1}}},
        ViolationCase{"ResetDuringABulkErase",
                      [](Rig& b) {
                          b.fillAndProtect();
                          // The copy is taken after filling, so the check covers the whole chip: a
                          // bulk erase cut off before its end must not have erased part of it.
                          const ChipMemory full = b.memory();
                          b.enter();
                          b.send(kBulkEraseSetup1);
                          b.send(kBulkEraseSetup2);
                          b.send(kBeginEraseProgramming);
                          Send_Command(b.port, kHoldResetParked);
                          EXPECT_EQ(b.memory(), full) << "nothing is erased";
                      },
                      {{"MCLR mis à 0 pendant un cycle d'effacement/écriture (encore 3.000 ms à "
                        "attendre) : écriture annulée",
                        1}}},
        ViolationCase{"ClockHighAtEntry",
                      [](Rig& b) {
                          b.port.Port_Out(b.port.Port_Data(), 0x08);  // the chip runs: unseen
                          Send_Command(b.port, kHoldReset);           // clock falls in reset
                          b.port.Port_Out(b.port.Port_Data(), 0x08);
                          // The clock fell and then rose again during reset, which makes the two
                          // ignored edges. It is still high when reset is released, and that is
                          // the separate entry violation.
                          Send_Command(b.port, kReleaseReset);
                      },
                      {{"horloge ignorée : MCLR tient la puce en reset", 2},
                       {"entrée en mode programmation avec l'horloge haute (basse attendue)", 1}}},
        ViolationCase{"FrameWithStartAndStopBitsAtOne",
                      [](Rig& b) {
                          b.enter();
                          b.pulses(kLoadDataProgram, 6);
                          b.clock.advance(1us);
                          // Bits leave lowest first: a start bit, fourteen data bits, a stop bit.
                          // 0x1234 shifted by one is 0x2468, and with both outer bits set the
                          // frame is 0xA469. Each bad bit gets its own entry.
                          b.pulses(1u | 0x1234u << 1 | 1u << 15, 16);
                          EXPECT_EQ(b.chip().latch(), 0x1234) << "the data is taken all the same";
                      },
                      {{"trame avec un bit de départ à 1 (0 attendu)", 1},
                       {"trame avec un bit d'arrêt à 1 (0 attendu)", 1}}},
        ViolationCase{"FrameRightAfterItsCommand",
                      [](Rig& b) {
                          b.enter();
                          b.pulses(kLoadDataProgram, 6);
                          // Half the required gap of 1 µs. The frame is otherwise correct, with
                          // start and stop bits at 0.
                          b.clock.advance(500ns);
                          b.pulses(0x1234u << 1, 16);
                      },
                      {{"trame commencée 0.5 µs après sa commande (1 µs au moins)", 1}}},
        ViolationCase{"CommandRightAfterTheLast",
                      [](Rig& b) {
                          b.enter();
                          b.pulses(kIncrementAddress, 6);
                          // These pulses take no virtual time, so the second command follows the
                          // first by 0.0 µs and is recorded. The third comes exactly 1 µs later,
                          // which is enough. The counter still reaches 3, since a hurried command
                          // is carried out.
                          b.pulses(kIncrementAddress, 6);
                          b.clock.advance(1us);
                          b.pulses(kIncrementAddress, 6);
                          EXPECT_EQ(b.chip().addressCounter(), 3);
                      },
                      {{"commande commencée 0.0 µs après la précédente (1 µs au moins)", 1}}},
        ViolationCase{"ReadDuringAWriteCycle",
                      [](Rig& b) {
                          b.enter();
                          b.programWord(kLoadDataProgram, 0x1234);
                          b.pulses(chip_command::kReadDataProgram, 6);
                          // One microsecond after the command's 3.000 ms, the frame has 2.999 ms
                          // left. Holding the line at 1 adds no start or stop bit violation, since
                          // this is a read.
                          b.clock.advance(1us);
                          b.pulses(0xFFFF, 16);
                      },
                      {{"commande commencée pendant un cycle d'effacement/écriture (encore "
                        "3.000 ms à attendre)",
                        1},
                       {"trame commencée pendant un cycle d'effacement/écriture (encore "
                        "2.999 ms à attendre)",
                        1}}},
        // D1 wired straight to the data pin: each write while the chip drives the other level.
        ViolationCase{"ReadOnABoardWithoutTheReturnLine",
                      [](Rig& b) {
                          b.board.setReturnLine(std::nullopt);
                          // The word is all zeros while the programmer holds D1 at 1, so the
                          // levels clash on the 14 data bits. Two port writes per bit, clock up
                          // and clock down, make 28; the start and stop bits add none.
                          b.board.chip().memory().program[0] = 0x0000;
                          b.enter();
                          b.pulses(chip_command::kReadDataProgram, 6);
                          b.clock.advance(1us);
                          b.pulses(0xFFFF, 16);
                      },
                      {{"la puce et D1 forcent la ligne de données à deux niveaux opposés "
                        "(aucune résistance sans ligne de retour)",
                        28}}},
        ViolationCase{"OtherPort",
                      [](Rig& b) {
                          // The claim on the first port is given up before the selection changes,
                          // and the new claim then opens LPT2. That opening is what the board
                          // reports.
                          b.claim.reset();
                          b.port.select(kLpt2Port);
                          b.claim.emplace(b.port);
                      },
                      {{"port LPT2 (0x0278) ouvert, la carte est sur LPT1 (0x0378)", 1}}},
        ViolationCase{"RegisterPastTheControlRegister",
                      [](Rig& b) { EXPECT_EQ(b.board.read(0x037B), 0xFF); },
                      {{"accès à 0x037B hors de la carte sur LPT1 (0x0378)", 1}}}),
    [](const ::testing::TestParamInfo<ViolationCase>& info) { return info.param.name; });

// The PIC16F87xA: eight latches, blocks of eight words, Chip Erase.
class BoardA : public ::testing::Test, public Rig {
protected:
    // Choosing the part here makes the rig hold a chip of the A family, which chipA() relies on.
    BoardA() : Rig(ChipPart::PIC16F877A) {}

    // Loads the eight latches of the block at the counter, moving the counter within it.
    void loadBlock(std::uint16_t first) {
        for (std::uint16_t i = 0; i < 8; ++i) {
            // Incrementing between loads only, not after the last, leaves the counter on the
            // block's eighth word. A Begin sent next therefore still applies to the block just
            // loaded.
            if (i > 0) {
                send(kIncrementAddress);
            }
            Send_Command(port, kLoadDataProgram, first + i);
        }
    }
    // A cast to a reference throws std::bad_cast on a chip of another class, so a wrong part shows
    // at once.
    const SimulatedChipA& chipA() const { return dynamic_cast<const SimulatedChipA&>(chip()); }
};

TEST_F(BoardA, ABeginWritesTheWholeBlockFromItsLatchesThenPoisonsThem) {
    enter();
    // Starts at the second block, words 8 to 15, so that a write landing at word 0 by mistake
    // would be noticed.
    send(kIncrementAddress, 8);
    loadBlock(0x0100);
    EXPECT_EQ(chip().memory().program[8], 0x3FFF) << "loads alone write nothing";
    send(kBeginEraseProgramming);
    // After an erase and programming cycle the latches read zero, not 0x3FFF. A later Begin
    // without eight new loads would therefore write zeros into the block.
    EXPECT_EQ(chipA().latches(), (std::array<std::uint16_t, 8>{}));

    ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877A);
    // The eight words become 0x0100 to 0x0107, and the rest of the chip must remain erased.
    std::iota(expected.program.begin() + 8, expected.program.begin() + 16, 0x0100);
    EXPECT_EQ(memory(), expected);
    EXPECT_EQ(chip().addressCounter(), 15);
    EXPECT_TRUE(board.violations().empty());
}

TEST_F(BoardA, IdWordsEepromAndTheConfigurationWordAreWrittenAsTheirProceduresSay) {
    enter();
    // The EEPROM is written one byte per cycle and needs no full set of latches, so one load
    // before each Begin raises no violation.
    Send_Command(port, kLoadDataData, 0x00AB);
    send(kBeginEraseProgramming);
    send(kIncrementAddress);
    Send_Command(port, kLoadDataData, 0x00CD);
    send(kBeginEraseProgramming);

    // Load Configuration supplies ID word 0 along with the move to 0x2000. The loop loads the
    // three others at 0x2001 to 0x2003, and a single Begin then writes the four.
    Send_Command(port, kLoadConfiguration, 0x0001);
    for (std::uint16_t id = 2; id <= 4; ++id) {
        send(kIncrementAddress);
        Send_Command(port, kLoadDataProgram, id);
    }
    send(kBeginEraseProgramming);
    // One short of the configuration word: nothing but the ID word loaded is written.
    Send_Command(port, kLoadConfiguration, 0x0001);
    // Six increments stop at 0x2006. The configuration word must still read 0x3FFF here, and it
    // changes only in the second attempt, with seven increments to 0x2007.
    send(kIncrementAddress, 6);
    Send_Command(port, kLoadDataProgram, 0x3F32);
    send(kBeginEraseProgramming);
    EXPECT_EQ(memory().config, 0x3FFF);
    Send_Command(port, kLoadConfiguration, 0x0001);
    send(kIncrementAddress, 7);
    Send_Command(port, kLoadDataProgram, 0x3F72);
    send(kBeginEraseProgramming);

    ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877A);
    expected.eeprom[0] = 0xAB;
    expected.eeprom[1] = 0xCD;
    expected.id = {0x0001, 0x0002, 0x0003, 0x0004};
    expected.config = 0x3F72;
    EXPECT_EQ(memory(), expected);
    EXPECT_TRUE(board.violations().empty());
}

// Timed by the programmer: the write is made at End Programming, old AND latch, and leaves the
// latches at 0x3FFF.
TEST_F(BoardA, ProgrammingOnlyWritesAtEndProgrammingThenTheLatchesRead3FFF) {
    enter();
    loadBlock(0x0100);
    send(kBeginProgrammingOnly);
    EXPECT_EQ(memory().program[0], 0x3FFF) << "nothing written before End Programming";
    send(kEndProgramming);
    EXPECT_EQ(chipA().latches(), (std::array<std::uint16_t, 8>{0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF,
                                                               0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF}));
    // The ID words follow the same sequence: four loads, a Begin that starts the programming, and
    // an End Programming that makes the write.
    Send_Command(port, kLoadConfiguration, 0x0001);
    for (std::uint16_t id = 2; id <= 4; ++id) {
        send(kIncrementAddress);
        Send_Command(port, kLoadDataProgram, id);
    }
    send(kBeginProgrammingOnly);
    send(kEndProgramming);

    ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877A);
    std::iota(expected.program.begin(), expected.program.begin() + 8, 0x0100);
    expected.id = {0x0001, 0x0002, 0x0003, 0x0004};
    EXPECT_EQ(memory(), expected);
    EXPECT_TRUE(board.violations().empty());
}

TEST(SmallChipA, BlocksPastTheMemoryAliasItsStart) {
    Rig rig(ChipPart::PIC16F873A);
    rig.enter();
    // 4104 is past the 4096 words of this part and stands for word 8. The eight loads, each
    // followed by an increment, then leave the counter at 4112, which stands for word 16.
    rig.send(kIncrementAddress, 4096 + 8);
    for (int i = 0; i < 8; ++i) {
        Send_Command(rig.port, kLoadDataProgram, 0x1111);
        rig.send(kIncrementAddress);
    }
    rig.send(kBeginEraseProgramming);  // with the counter already in the next block
    // The block is chosen by the counter at Begin, not by where the loads were made, so words 16
    // to 23 receive the value. The count of 8 shows that words 8 to 15 did not get it too.
    EXPECT_EQ(std::count(rig.memory().program.begin(), rig.memory().program.end(), 0x1111), 8);
    EXPECT_EQ(rig.memory().program[16], 0x1111);
    EXPECT_TRUE(rig.board.violations().empty());
}

// Chip Erase takes everything, protection included; the ID words only from the configuration
// space.
TEST(ChipEraseA, ClearsAProtectedChip) {
    for (const bool fromConfigurationSpace : {true, false}) {
        Rig rig(ChipPart::PIC16F877A);
        rig.fillAndProtect();
        rig.enter();
        if (fromConfigurationSpace) {
            // Moves the counter into the configuration space, the only difference between the two
            // passes.
            Send_Command(rig.port, kLoadConfiguration, 0x3FFF);
        }
        rig.send(kChipErase);
        ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877A);
        if (!fromConfigurationSpace) {
            // These are the ID words that fillAndProtect() stored. In both passes the
            // configuration word comes back erased, which lifts the protection.
            expected.id = {0x0001, 0x0002, 0x0003, 0x0004};
        }
        EXPECT_EQ(rig.memory(), expected) << fromConfigurationSpace;
        EXPECT_TRUE(rig.board.violations().empty());
    }
}

const std::string kPoisonedBlock = "bloc 0x0000 écrit avec ";

// The eight latches of block 0 loaded with 0x0FF0, the counter left on word 7.
void loadLatches(Rig& b) {
    for (int i = 0; i < 8; ++i) {
        // Seven increments for eight loads, so that a Begin right after this call still applies to
        // block 0.
        if (i > 0) {
            b.send(kIncrementAddress);
        }
        Send_Command(b.port, kLoadDataProgram, 0x0FF0);
    }
}
const std::string kRefused = "écriture refusée : ";
const std::string kByConfigWord = " par le mot de configuration 0x1E72";

INSTANTIATE_TEST_SUITE_P(
    SimulatedChipA, ViolationTest,
    ::testing::Values(
        ViolationCase{"BulkEraseSetupCodes",
                      [](Rig& b) {
                          b.fillAndProtect();
                          b.enter();
                          // The same approach that erases the whole PIC16F877 when followed by the
                          // handshake. This chip takes the setup codes for unknown commands 1 and
                          // 7, and its memory stays as filled.
                          Send_Command(b.port, kLoadConfiguration, 0x3FFF);
                          b.send(kIncrementAddress, 7);
                          b.send(kBulkEraseSetup1);
                          b.send(kBulkEraseSetup2);
                          EXPECT_EQ(b.memory().program[0], 0x0000) << "not erased";
                      },
                      {{"commande inconnue 1 ignorée", 1}, {"commande inconnue 7 ignorée", 1}},
                      ChipPart::PIC16F877A},
        ViolationCase{"BeginWithThreeLatchesLoaded",
                      [](Rig& b) {
                          b.enter();
                          for (int i = 0; i < 3; ++i) {
                              // Each pass loads one latch and begins a cycle, so block 0 is
                              // written three times with one fresh latch out of eight, hence one
                              // entry counted 3 times. The cycle erases first, which is how word 2
                              // can go from 0x0000 to 0x1234.
                              b.programWord(kLoadDataProgram, 0x1234);
                              b.send(kIncrementAddress);
                          }
                          EXPECT_EQ(b.memory().program[2], 0x1234);
                          EXPECT_EQ(b.memory().program[1], 0x0000) << "poisoned by word 2's cycle";
                      },
                      {{kPoisonedBlock + "1 verrous chargés sur 8 depuis le dernier cycle", 3}},
                      ChipPart::PIC16F877A},
        ViolationCase{"CommandDuringAChipErase",
                      [](Rig& b) {
                          b.enter();
                          b.send(kChipErase);
                          // A Chip Erase takes 8 ms as well; send() returned after 5 of them,
                          // which leaves 3.000 ms.
                          b.pulses(kIncrementAddress, 6);
                      },
                      {{"commande commencée pendant un cycle d'effacement/écriture (encore "
                        "3.000 ms à attendre)",
                        1}},
                      ChipPart::PIC16F877A},
        ViolationCase{"ProtectedProgramMemoryAndEeprom",
                      [](Rig& b) {
                          b.fillAndProtect();
                          // Replaces the word set by fillAndProtect() with one whose bits 13 and 8
                          // are clear, and the messages quote this value.
                          b.board.chip().memory().config = 0x1E72;  // CP and CPD on
                          b.enter();
                          for (int i = 0; i < 8; ++i) {
                              Send_Command(b.port, kLoadDataProgram, 0x1234);
                              // Incrementing after the last load too puts the counter at 8, so the
                              // refused block is 0x0008 and the refused EEPROM byte is 0x08.
                              b.send(kIncrementAddress);
                          }
                          b.send(kBeginEraseProgramming);
                          b.programWord(kLoadDataData, 0x12);
                          // Code 9 and the Begin after it add only the refused erase of program
                          // memory. Had that Begin tried the EEPROM byte again, its entry would
                          // count 2.
                          b.send(9);
                          b.send(kBeginEraseProgramming);
                          // The values left by fillAndProtect() are still there: 0x0008 at word 8
                          // and 0x55 in the EEPROM.
                          EXPECT_EQ(b.memory().program[8], 0x0008) << "not written";
                          EXPECT_EQ(b.memory().eeprom[8], 0x55);
                      },
                      {{kRefused + "bloc 0x0008 protégé" + kByConfigWord, 1},
                       {kRefused + "octet EEPROM 0x08 protégé" + kByConfigWord, 1},
                       {"effacement refusé : mémoire programme protégée" + kByConfigWord, 1}},
                      ChipPart::PIC16F877A},
        ViolationCase{"ConfigurationWordFromAnUnloadedLatch",
                      [](Rig& b) {
                          b.enter();
                          // This load fills the latch for 0x2000 only. At 0x2007 the Begin takes a
                          // latch that nothing loaded, so the configuration word becomes 0x0000
                          // while ID word 0, though loaded, is not written.
                          Send_Command(b.port, kLoadConfiguration, 0x3F72);
                          b.send(kIncrementAddress, 7);
                          b.send(kBeginEraseProgramming);
                          EXPECT_EQ(b.memory().id[0], 0x3FFF) << "the configuration word alone";
                          EXPECT_EQ(b.memory().config, 0x0000);
                      },
                      {{"mot de configuration écrit depuis un verrou non chargé", 1}},
                      ChipPart::PIC16F877A},
        // Like a program block: each of the four latches loaded since the last cycle.
        ViolationCase{"IdWordsWithOneLatchLoaded",
                      [](Rig& b) {
                          b.enter();
                          // One load and one cycle: ID word 0 gets its value and the three words
                          // whose latches were not loaded are written as zeros.
                          b.programWord(kLoadConfiguration, 0x0001);
                          EXPECT_EQ(b.memory().id,
                                    (std::array<std::uint16_t, 4>{0x0001, 0x0000, 0x0000, 0x0000}));
                      },
                      {{"mots ID 0x2000-0x2003 écrits avec 1 verrous chargés sur 4 depuis le "
                        "dernier cycle",
                        1}},
                      ChipPart::PIC16F877A},
        ViolationCase{"CommandDuringABlockCycle",
                      [](Rig& b) {
                          b.enter();
                          loadLatches(b);
                          // Sent as raw pulses so that the cycle has used no time yet: 2 ms later,
                          // 6.000 of the 8 ms remain.
                          b.pulses(kBeginEraseProgramming, 6);
                          b.clock.advance(2ms);
                          b.pulses(kIncrementAddress, 6);
                      },
                      {{"commande commencée pendant un cycle d'effacement/écriture (encore "
                        "6.000 ms à attendre)",
                        1}},
                      ChipPart::PIC16F877A},
        // Re-entry leaves the latches undefined: a block needs its eight loads again.
        ViolationCase{"LatchesLoadedBeforeAnEntry",
                      [](Rig& b) {
                          b.enter();
                          loadLatches(b);
                          b.enter();
                          b.send(kBeginEraseProgramming);
                          EXPECT_EQ(b.memory().program[0], 0x0000);
                      },
                      {{kPoisonedBlock + "0 verrous chargés sur 8 depuis le dernier cycle", 1}},
                      ChipPart::PIC16F877A},
        ViolationCase{"CommandBeforeEndProgramming",
                      [](Rig& b) {
                          b.enter();
                          loadLatches(b);
                          b.send(kBeginProgrammingOnly);
                          // A command other than End Programming cancels the pending write; the
                          // increment is code 6, as the message says. The End Programming that
                          // follows finds nothing to finish and adds no entry.
                          b.send(kIncrementAddress);
                          b.send(kEndProgramming);
                          EXPECT_EQ(b.memory(), ChipMemory::erased(ChipPart::PIC16F877A));
                      },
                      {{"commande 6 avant la fin de la programmation seule : écriture annulée", 1}},
                      ChipPart::PIC16F877A},
        ViolationCase{"EndProgrammingBeforeAMillisecond",
                      [](Rig& b) {
                          b.enter();
                          loadLatches(b);
                          b.pulses(kBeginProgrammingOnly, 6);
                          b.clock.advance(850us);
                          // Begun at 900 µs, over only at 1.15 ms: the start is what counts.
                          b.pulses(kEndProgramming, 6, 50us);
                          EXPECT_EQ(b.memory(), ChipMemory::erased(ChipPart::PIC16F877A));
                      },
                      {{"fin de programmation 900.0 µs après son début (1 ms au moins) : "
                        "écriture annulée",
                        1}},
                      ChipPart::PIC16F877A},
        ViolationCase{
            "ResetBeforeEndProgramming",
            [](Rig& b) {
                b.enter();
                loadLatches(b);
                b.send(kBeginProgrammingOnly);
                // The reset cancels the pending write and records it. After the new entry, End
                // Programming has no write left to make, so the list keeps its single entry.
                Send_Command(b.port, kHoldReset);
                b.enter();
                b.send(kEndProgramming);
                EXPECT_EQ(b.memory(), ChipMemory::erased(ChipPart::PIC16F877A));
            },
            {{"MCLR mis à 0 avant la fin d'une programmation seule : écriture annulée", 1}},
            ChipPart::PIC16F877A},
        ViolationCase{"JumperMovedBeforeEndProgramming",
                      [](Rig& b) {
                          b.enter();
                          loadLatches(b);
                          b.send(kBeginProgrammingOnly);
                          // Moving the jumper out of the programming position cancels the pending
                          // write just as a reset does, with a message of its own.
                          b.board.setJumper(Jumper::Normal);
                          EXPECT_EQ(b.memory(), ChipMemory::erased(ChipPart::PIC16F877A));
                      },
                      {{"cavalier mis en NORMAL avant la fin d'une programmation seule : "
                        "écriture annulée",
                        1}},
                      ChipPart::PIC16F877A},
        // Without an erase first bits can only clear: meant for words a Chip Erase left blank.
        ViolationCase{"ProgrammingOnlyOverAWordNotErased",
                      [](Rig& b) {
                          // One word of the block is not blank. The write is still carried out and
                          // the breach recorded for that word alone: 0x1234 and 0x0FF0 give
                          // 0x0230, while the blank word 0 takes 0x0FF0 unchanged.
                          b.board.chip().memory().program[1] = 0x1234;
                          b.enter();
                          loadLatches(b);
                          b.send(kBeginProgrammingOnly);
                          b.send(kEndProgramming);
                          EXPECT_EQ(b.memory().program[0], 0x0FF0);
                          EXPECT_EQ(b.memory().program[1], 0x0230);
                      },
                      {{"programmation seule du mot 0x0001 non effacé (0x1234)", 1}},
                      ChipPart::PIC16F877A}),
    [](const ::testing::TestParamInfo<ViolationCase>& info) { return info.param.name; });

}  // namespace
}  // namespace varnok
