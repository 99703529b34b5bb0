#include "simulator/ChipMemory.h"

#include "simulator/ChipModel.h"

namespace varnok {

ChipMemory ChipMemory::erased(ChipPart part) {
    ChipMemory memory;
    memory.program.assign(chipModel(part).programWords, chip::kErasedWord);
    memory.id.fill(chip::kErasedWord);
    memory.config = chip::kErasedWord;
    memory.eeprom.assign(chipModel(part).eepromBytes, chip::kErasedByte);
    return memory;
}

ChipMemory ChipMemory::programmedAndProtected(ChipPart part) {
    ChipMemory memory = erased(part);
    for (std::size_t i = 0; i < memory.program.size(); ++i) {
        memory.program[i] = static_cast<std::uint16_t>(i & chip::kErasedWord);
    }
    memory.id = {0x0001, 0x0002, 0x0003, 0x0004};
    memory.config = 0x0ECF;
    memory.eeprom.assign(memory.eeprom.size(), 0x55);
    return memory;
}

}  // namespace varnok
