#include <gtest/gtest.h>

#include <vector>

#include "device/CommandSender.h"
#include "programming/DeviceSequences.h"
#include "simulator/SimulatedBoard.h"

namespace varnok {
namespace {

using namespace std::chrono_literals;

// A run as the programming run drives it, on a PIC16F877 with the jumper in PRGM.
class RunOnBoard : public ::testing::Test {
protected:
    RunOnBoard() { board.setJumper(Jumper::Prgm); }

    // Every word written, all IDs set, the EEPROM full, code and EEPROM protection on.
    void fillAndProtect() {
        ChipMemory& memory = board.chip().memory();
        for (std::size_t i = 0; i < memory.program.size(); ++i) {
            memory.program[i] = static_cast<std::uint16_t>(i & 0x3FFF);
        }
        memory.id = {0x0001, 0x0002, 0x0003, 0x0004};
        memory.config = 0x0F42;
        memory.eeprom.assign(memory.eeprom.size(), 0x55);
    }

    void programWords(const std::vector<std::uint16_t>& words) {
        Send_Command(port, kHoldReset);
        Send_Command(port, kReleaseReset);
        for (const std::uint16_t word : words) {
            const std::size_t before = board.writeCount();
            programmation(port, word);
            EXPECT_EQ(board.writeCount() - before, 68u);
        }
    }

    const ChipMemory& memory() const { return board.chip().memory(); }

    VirtualTickClock clock;
    SimulatedBoard board{ChipPart::PIC16F877, clock};
    ParallelPort port{board, clock};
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
    EXPECT_EQ(board.chip().addressCounter(), words.size());
    EXPECT_TRUE(board.violations().empty());
}

// Lets the busy waits believe time runs twice as fast as it does on the board.
class HastyClock final : public TickClock {
public:
    explicit HastyClock(TickClock& truth) : truth_(truth) {}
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
    ParallelPort port(board, hasty);

    Send_Command(port, kHoldReset);
    Send_Command(port, kReleaseReset);
    programmation(port, 0x2805);
    programmation(port, 0x0001);

    ASSERT_FALSE(board.violations().empty());
    EXPECT_EQ(board.violations()[0].text,
              "commande commencée pendant un cycle d'effacement/écriture (encore 2.000 ms à "
              "attendre)");
}

}  // namespace
}  // namespace varnok
