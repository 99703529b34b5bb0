#include "programming/ChipPass.h"

#include <algorithm>

#include "device/CommandSender.h"
#include "programming/DeviceSequences.h"

namespace varnok {
namespace {

constexpr std::int32_t kByteBits = 0xFF;
constexpr std::size_t kStepWords = 8;

}  // namespace

int PassSizes::steps() const {
    return static_cast<int>((program + kStepWords - 1) / kStepWords) + 1;
}

void passOverMemories(ParallelPort& port, const PassSizes& sizes,
                      const std::function<void(const ChipCell&)>& atCell,
                      const std::function<void()>& stepDone) {
    using Memory = ChipCell::Memory;
    restartProgrammingMode(port);
    const std::size_t pass = std::max(sizes.program, sizes.eeprom);
    for (std::size_t i = 0; i < pass; ++i) {
        const auto at = static_cast<std::int32_t>(i);
        if (i < sizes.program) {
            atCell({Memory::Program, i, kReadDataProgram, at, kErasedWord});
        }
        if (i < sizes.eeprom) {
            atCell({Memory::Eeprom, i, kReadDataData, kEepromAddress + at, kByteBits});
        }
        Send_Command(port, chipPacing(), kIncrementAddress);
        if (i < sizes.program && ((i + 1) % kStepWords == 0 || i + 1 == sizes.program)) {
            stepDone();
        }
    }
    if (sizes.id > 0) {
        restartProgrammingMode(port);
        Send_Command(port, chipPacing(), kLoadConfiguration, kErasedWord);
    }
    for (std::size_t i = 0; i < sizes.id; ++i) {
        atCell({Memory::Id, i, kReadDataProgram, kIdAddress + static_cast<std::int32_t>(i),
                kErasedWord});
        Send_Command(port, chipPacing(), kIncrementAddress);
    }
    stepDone();
}

void passOverConfigWord(ParallelPort& port, const std::function<void(const ChipCell&)>& atCell) {
    reachConfigWord(port, kErasedWord, chipPacing());
    atCell({ChipCell::Memory::Config, 0, kReadDataProgram, kConfigAddress, kErasedWord});
    parkBoardLines(port);
}

}  // namespace varnok
