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

}  // namespace varnok
