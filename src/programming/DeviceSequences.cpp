#include "programming/DeviceSequences.h"

#include "device/CommandSender.h"

namespace varnok {
namespace {

constexpr std::uint8_t kErasedByte = 0xFF;
// Load Configuration points at 0x2000; the configuration word is seven words further.
constexpr int kIncrementsToConfigWord = 7;

// The bulk erase handshake; what it erases depends on the address and the last load.
void eraseBlock(ParallelPort& port, const Pacing& pacing) {
    Send_Command(port, pacing, kBulkEraseSetup1);
    Send_Command(port, pacing, kBulkEraseSetup2);
    Send_Command(port, pacing, kBeginEraseProgramming);
    pacing.afterEraseCycle(port);
    Send_Command(port, pacing, kBulkEraseSetup1);
    Send_Command(port, pacing, kBulkEraseSetup2);
    pacing.afterEraseHandshake(port);
}

}  // namespace

void Erase_PIC(ParallelPort& port, const Pacing& pacing) {
    // On the configuration word the erase takes everything, code protection included.
    reachConfigWord(port, kErasedWord, pacing);
    eraseBlock(port, pacing);
    Send_Command(port, pacing, kLoadDataData, kErasedWord);
    eraseBlock(port, pacing);
    Send_Command(port, kHoldResetParked);
}

void Write_Config(ParallelPort& port, std::int32_t value, const Pacing& pacing) {
    reachConfigWord(port, value, pacing);
    Send_Command(port, pacing, kBeginEraseProgramming);
    pacing.afterConfigurationCycle(port);
    parkBoardLines(port);
}

void restartProgrammingMode(ParallelPort& port) {
    Send_Command(port, kHoldReset);
    Send_Command(port, kReleaseReset);
}

void programmation(ParallelPort& port, std::int32_t word, const Pacing& pacing) {
    Send_Command(port, pacing, kLoadDataProgram, word);
    Send_Command(port, pacing, kBeginEraseProgramming);
    Send_Command(port, pacing, kIncrementAddress);
}

void programmationRapide(ParallelPort& port, std::int32_t word, const Pacing& pacing) {
    if (!isBlankWord(word)) {
        Send_Command(port, pacing, kLoadDataProgram, word);
        Send_Command(port, pacing, kBeginProgrammingOnly);
    }
    Send_Command(port, pacing, kIncrementAddress);
}

void programEepromByte(ParallelPort& port, std::uint8_t byte, const Pacing& pacing,
                       std::int32_t beginCycle) {
    if (byte != kErasedByte) {
        Send_Command(port, pacing, kLoadDataData, byte);
        Send_Command(port, pacing, beginCycle);
    }
    Send_Command(port, pacing, kIncrementAddress);
}

void programIdWords(ParallelPort& port, std::span<const std::uint16_t> words, const Pacing& pacing,
                    std::int32_t beginCycle) {
    restartProgrammingMode(port);
    // The address goes to 0x2000 with the first word in the latch.
    Send_Command(port, pacing, kLoadConfiguration, words.front());
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!isBlankWord(words[i])) {
            if (i > 0) {
                Send_Command(port, pacing, kLoadDataProgram, words[i]);
            }
            Send_Command(port, pacing, beginCycle);
        }
        // As after a program word: the next command comes once the cycle is over.
        Send_Command(port, pacing, kIncrementAddress);
    }
}

void reachConfigWord(ParallelPort& port, std::int32_t data, const Pacing& pacing) {
    restartProgrammingMode(port);
    Send_Command(port, pacing, kLoadConfiguration, data);
    for (int i = 0; i < kIncrementsToConfigWord; ++i) {
        Send_Command(port, pacing, kIncrementAddress);
    }
}

void parkBoardLines(ParallelPort& port) {
    port.Port_Out(port.Port_Data(), 0xC0);
    port.Wait_ms(5);
}

}  // namespace varnok
