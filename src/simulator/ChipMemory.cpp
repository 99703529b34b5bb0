#include "simulator/ChipMemory.h"

namespace varnok {

ChipMemory ChipMemory::erased(ChipPart part) {
    ChipMemory memory;
    memory.program.assign(programWords(part), chip::kErasedWord);
    memory.id.fill(chip::kErasedWord);
    memory.config = chip::kErasedWord;
    memory.eeprom.assign(eepromBytes(part), chip::kErasedByte);
    return memory;
}

}  // namespace varnok
