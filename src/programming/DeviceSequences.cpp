#include "programming/DeviceSequences.h"

#include "device/CommandSender.h"

namespace varnok {
namespace {

constexpr std::int32_t kErasedWord = 0x3FFF;
constexpr std::uint8_t kErasedByte = 0xFF;
// Load Configuration points at 0x2000; the configuration word is seven words further.
constexpr int kIncrementsToConfigWord = 7;

// Enters programming mode with the address counter at 0, then moves it onto 0x2007 with `data`
// in the latch.
void reachConfigWord(ParallelPort& port, std::int32_t data) {
    restartProgrammingMode(port);
    Send_Command(port, kLoadConfiguration, data);
    for (int i = 0; i < kIncrementsToConfigWord; ++i) {
        Send_Command(port, kIncrementAddress);
    }
}

// The bulk erase handshake; what it erases depends on the address and the last load.
void eraseBlock(ParallelPort& port) {
    Send_Command(port, kBulkEraseSetup1);
    Send_Command(port, kBulkEraseSetup2);
    Send_Command(port, kBeginEraseProgramming);
    port.Wait_ms(20);
    Send_Command(port, kBulkEraseSetup1);
    Send_Command(port, kBulkEraseSetup2);
    port.Wait_ms(20);
}

}  // namespace

void Erase_PIC(ParallelPort& port) {
    // On the configuration word the erase takes everything, code protection included.
    reachConfigWord(port, kErasedWord);
    eraseBlock(port);
    Send_Command(port, kLoadDataData, kErasedWord);
    eraseBlock(port);
    Send_Command(port, kHoldResetParked);
}

void Write_Config(ParallelPort& port, std::int32_t value) {
    reachConfigWord(port, value);
    Send_Command(port, kBeginEraseProgramming);
    port.Wait_ms(1000);
    port.Port_Out(port.Port_Data(), 0xC0);
    port.Wait_ms(5);
}

void restartProgrammingMode(ParallelPort& port) {
    Send_Command(port, kHoldReset);
    Send_Command(port, kReleaseReset);
}

void programmation(ParallelPort& port, std::int32_t word) {
    Send_Command(port, kLoadDataProgram, word);
    Send_Command(port, kBeginEraseProgramming);
    Send_Command(port, kIncrementAddress);
}

void programEepromByte(ParallelPort& port, std::uint8_t byte) {
    if (byte != kErasedByte) {
        Send_Command(port, kLoadDataData, byte);
        Send_Command(port, kBeginEraseProgramming);
    }
    Send_Command(port, kIncrementAddress);
}

void programIdWords(ParallelPort& port, std::span<const std::uint16_t> words) {
    // Only the low 14 bits reach the chip: a word that gives 0x3FFF there leaves it erased.
    const auto written = [](std::uint16_t word) { return (word & kErasedWord) != kErasedWord; };
    restartProgrammingMode(port);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == 0) {
            Send_Command(port, kLoadConfiguration, words[i]);
        } else {
            Send_Command(port, kIncrementAddress);
            if (written(words[i])) {
                Send_Command(port, kLoadDataProgram, words[i]);
            }
        }
        if (written(words[i])) {
            Send_Command(port, kBeginEraseProgramming);
        }
    }
}

}  // namespace varnok
