#include "programming/DeviceSequencesA.h"

#include <algorithm>

#include "device/CommandSender.h"
#include "programming/DeviceSequences.h"

namespace varnok {
namespace {

void send(ParallelPort& port, std::int32_t code, std::int32_t data = 0) {
    Send_Command(port, chipPacingA(), code, data);
}

// Each load fills the latch of the counter's low three bits: the counter moves on between two
// loads and stays in the block until its cycle has begun. `firstLoad` is the first load's command.
template <class Word, std::size_t Words>
void loadLatches(ParallelPort& port, std::int32_t firstLoad, std::span<const Word, Words> words) {
    send(port, firstLoad, words.front());
    for (std::size_t i = 1; i < words.size(); ++i) {
        send(port, kIncrementAddress);
        send(port, kLoadDataProgram, words[i]);
    }
}

void writeLatches(ParallelPort& port, LatchWrite write) {
    if (write == LatchWrite::ProgramOnly) {
        send(port, kBeginProgrammingOnly);  // and the 1 ms the chip needs before its end
        send(port, kEndProgramming);
    } else {
        send(port, kBeginEraseProgramming);
    }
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

void programBlock(ParallelPort& port, std::span<const std::int32_t, kBlockWords> words,
                  LatchWrite write) {
    if (std::all_of(words.begin(), words.end(), isBlankWord)) {
        for (int i = 0; i < kBlockWords; ++i) {
            send(port, kIncrementAddress);
        }
        return;
    }
    loadLatches(port, kLoadDataProgram, words);
    writeLatches(port, write);
    send(port, kIncrementAddress);
}

void programIdWordsA(ParallelPort& port, std::span<const std::uint16_t, kIdWords> words,
                     LatchWrite write) {
    restartProgrammingMode(port);
    // Load Configuration takes the address to 0x2000 with ID word 0 in latch 0.
    loadLatches(port, kLoadConfiguration, words);
    writeLatches(port, write);
}

void Write_Config_A(ParallelPort& port, std::int32_t value) {
    reachConfigWord(port, kErasedWord, chipPacingA());
    send(port, kLoadDataProgram, value);
    send(port, kBeginEraseProgramming);
    parkBoardLines(port);
}

}  // namespace varnok
