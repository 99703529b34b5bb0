/*
 * Runs the erase, configuration, ID word and program word sequences on a simulated board and
 * judges them by what the chip holds afterwards. The expected memory is usually an erased one with
 * just the sequence's own changes, compared whole, so a stray write fails too. The violations the
 * board collects catch an exchange that breaks the chip's rules even where the memory comes out
 * right. A whole run goes in the order erase, configuration word, program words.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "device/CommandSender.h"
#include "platform/VirtualTickClock.h"
#include "programming/DeviceSequences.h"
#include "programming/DeviceSequencesA.h"
#include "simulator/SimulatedBoard.h"
#include "support/BoardRig.h"

namespace varnok {
namespace {

using namespace std::chrono_literals;

// A run as the programming run drives it, on a PIC16F877 with the jumper in PRGM.
class RunOnBoard : public ::testing::Test, public testing::BoardRig {
protected:
    // enter() comes once for the whole list, since each programmation() leaves the address counter
    // on the next word.
    void programWords(const std::vector<std::uint16_t>& words) {
        enter();
        for (const std::uint16_t word : words) {
            const std::size_t before = board.writeCount();
            programmation(port, word);
            // Fixes the number of port writes for a word whatever its value, so an extra or
            // missing one fails even if the memory is right.
            EXPECT_EQ(board.writeCount() - before, 68u);
        }
    }
};

TEST_F(RunOnBoard, ErasePicClearsAFullCodeProtectedChip) {
    fillAndProtect();
    Erase_PIC(port);
    EXPECT_EQ(memory(), ChipMemory::erased(ChipPart::PIC16F877));
    EXPECT_FALSE(board.chip().inProgrammingMode());
    EXPECT_TRUE(board.violations().empty());
}

TEST_F(RunOnBoard, WriteConfigLeavesTheValueOnTheConfigurationWord) {
    Erase_PIC(port);
    Write_Config(port, 0x3FF2);
    ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877);
    expected.config = 0x3FF2;
    EXPECT_EQ(memory(), expected);
    EXPECT_TRUE(board.violations().empty());
}

TEST_F(RunOnBoard, AWholeRunPutsTheWordsFromAddressZero) {
    fillAndProtect();
    Erase_PIC(port);
    Write_Config(port, 0x3FF2);
    const std::vector<std::uint16_t> words{0x2805, 0x0000, 0x3FFE, 0x1234, 0x0AAA};
    programWords(words);

    ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877);
    expected.config = 0x3FF2;
    std::copy(words.begin(), words.end(), expected.program.begin());
    EXPECT_EQ(memory(), expected);
    // Five words leave the counter at 5: it moves on after the last word too.
    EXPECT_EQ(board.chip().addressCounter(), words.size());
    EXPECT_TRUE(board.violations().empty());
}

// A chip whose erases do nothing keeps everything, its protection included.
TEST(EraseThatDoesNothing, LeavesTheChipAsItWas) {
    for (const ChipPart part : {ChipPart::PIC16F877, ChipPart::PIC16F877A}) {
        testing::BoardRig rig(part);
        rig.fillAndProtect();
        rig.board.chip().faults().eraseDoesNothing = true;
        const ChipMemory full = rig.memory();
        part == ChipPart::PIC16F877 ? Erase_PIC(rig.port) : Chip_Erase(rig.port);
        EXPECT_EQ(rig.memory(), full) << partName(part);
        // The board does not object to an erase without effect, so only the memory's content gives
        // it away.
        EXPECT_TRUE(rig.board.violations().empty());
    }
}

// Four different, non-zero values, so a swapped, lost or zeroed latch shows.
const std::array<std::uint16_t, 4> kIdWords{0x0001, 0x0002, 0x0003, 0x0004};

// On a PIC16F877A the four ID words are loaded into four latches and written by one cycle.
TEST(IdWordsOnAPic16F877A, AreWrittenByOneCycleOfFourLoads) {
    // The erase before each pass matters for ProgramOnly, whose cycle does not erase the old words
    // itself.
    for (const LatchWrite write : {LatchWrite::EraseAndProgram, LatchWrite::ProgramOnly}) {
        testing::BoardRig rig(ChipPart::PIC16F877A);
        Chip_Erase(rig.port);
        programIdWordsA(rig.port, kIdWords, write);
        ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877A);
        expected.id = kIdWords;
        EXPECT_EQ(rig.memory(), expected);
        EXPECT_TRUE(rig.board.violations().empty());
    }
}

// The PIC16F87x way, a cycle after each word, writes each time three latches left undefined.
TEST(IdWordsOnAPic16F877A, WrittenOneAtATimeComeOutWrong) {
    // Each cycle writes all four places, and the three latches not loaded come out as 0x0000: the
    // second cycle wipes 0x0001, the third 0x0002, the fourth 0x0003, leaving only 0x0004. The
    // four identical objections are kept as one entry with `times` at 4.
    testing::BoardRig rig(ChipPart::PIC16F877A);
    Chip_Erase(rig.port);
    programIdWords(rig.port, kIdWords, chipPacingA(), kBeginEraseProgramming);
    EXPECT_EQ(rig.memory().id, (std::array<std::uint16_t, 4>{0x0000, 0x0000, 0x0000, 0x0004}));
    ASSERT_EQ(rig.board.violations().size(), 1u);
    EXPECT_EQ(rig.board.violations()[0].text,
              "mots ID 0x2000-0x2003 écrits avec 1 verrous chargés sur 4 depuis le dernier cycle");
    EXPECT_EQ(rig.board.violations()[0].times, 4);
}

// Lets the busy waits believe time runs twice as fast as it does on the board.
class HastyClock final : public TickClock {
public:
    explicit HastyClock(TickClock& truth) : truth_(truth) {}
    // A wait of 2 ms measured on this clock is over after 1 ms of the board's time.
    std::chrono::nanoseconds now() override { return truth_.now() * 2; }
    void relax(std::chrono::nanoseconds remaining) override { truth_.relax(remaining); }

private:
    TickClock& truth_;
};

TEST(ShortenedWaits, AreCaughtByTheBoard) {
    VirtualTickClock clock;
    HastyClock hasty(clock);
    SimulatedBoard board(ChipPart::PIC16F877, clock);
    board.setJumper(Jumper::Prgm);
    // The port waits by the hasty clock while the board times its cycles by the true one; with one
    // clock for both, the shortfall would not show.
    ParallelPort port(board, hasty);
    const PortClaim claim(port);

    Send_Command(port, kHoldReset);
    Send_Command(port, kReleaseReset);
    programmation(port, 0x2805);
    programmation(port, 0x0001);

    // Guards the index below; the first violation is the command sent while the first word's cycle
    // still had 2 ms to go.
    ASSERT_FALSE(board.violations().empty());
    EXPECT_EQ(board.violations()[0].text,
              "commande commencée pendant un cycle d'effacement/écriture (encore 2.000 ms à "
              "attendre)");
}

}  // namespace
}  // namespace varnok
