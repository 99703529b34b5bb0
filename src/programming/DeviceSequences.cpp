#include "programming/DeviceSequences.h"

#include "device/CommandSender.h"

namespace varnok {
namespace {

constexpr std::int32_t kErasedWord = 0x3FFF;
// Load Configuration points at 0x2000; the configuration word is seven words further.
constexpr int kIncrementsToConfigWord = 7;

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
    parkBoardLines(port);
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

void reachConfigWord(ParallelPort& port, std::int32_t data, Pacing pacing) {
    restartProgrammingMode(port);
    Send_Command(port, kLoadConfiguration, data, pacing);
    for (int i = 0; i < kIncrementsToConfigWord; ++i) {
        Send_Command(port, kIncrementAddress, 0, pacing);
    }
}

void parkBoardLines(ParallelPort& port) {
    port.Port_Out(port.Port_Data(), 0xC0);
    port.Wait_ms(5);
}

}  // namespace varnok
