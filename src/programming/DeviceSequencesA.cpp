#include "programming/DeviceSequencesA.h"

#include <algorithm>

#include "device/CommandSender.h"
#include "programming/DeviceSequences.h"

namespace varnok {
namespace {

void send(ParallelPort& port, std::int32_t code, std::int32_t data = 0) {
    Send_Command(port, chipPacing(), code, data);
}

}  // namespace

void Chip_Erase(ParallelPort& port) {
    // From the configuration space the erase takes the ID words too; latch 0 holds 0x3FFF, as
    // some silicon revisions need.
    restartProgrammingMode(port);
    send(port, kLoadConfiguration, kErasedWord);
    send(port, kChipErase);
    Send_Command(port, kHoldResetParked);
}

void programBlock(ParallelPort& port, std::span<const std::int32_t, kBlockWords> words) {
    if (std::all_of(words.begin(), words.end(), isBlankWord)) {
        for (int i = 0; i < kBlockWords; ++i) {
            send(port, kIncrementAddress);
        }
        return;
    }
    // Each load fills the latch of the counter's low three bits: the counter stays in the block
    // until its cycle has begun.
    for (int i = 0; i < kBlockWords; ++i) {
        if (i > 0) {
            send(port, kIncrementAddress);
        }
        send(port, kLoadDataProgram, words[static_cast<std::size_t>(i)]);
    }
    send(port, kBeginEraseProgramming);
    send(port, kIncrementAddress);
}

void Write_Config_A(ParallelPort& port, std::int32_t value, std::int32_t idWord0) {
    reachConfigWord(port, idWord0, chipPacing());
    send(port, kLoadDataProgram, value);
    send(port, kBeginEraseProgramming);
    parkBoardLines(port);
}

}  // namespace varnok
