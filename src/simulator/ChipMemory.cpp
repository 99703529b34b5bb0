#include "simulator/ChipMemory.h"

namespace varnok {
namespace {

bool isLargePart(ChipPart part) {
    return part == ChipPart::PIC16F876 || part == ChipPart::PIC16F877 ||
           part == ChipPart::PIC16F876A || part == ChipPart::PIC16F877A;
}

}  // namespace

std::size_t programWords(ChipPart part) {
    return isLargePart(part) ? 8192 : 4096;
}

std::size_t eepromBytes(ChipPart part) {
    return isLargePart(part) ? 256 : 128;
}

bool isPartA(ChipPart part) {
    return part >= ChipPart::PIC16F873A;
}

ChipMemory ChipMemory::erased(ChipPart part) {
    ChipMemory memory;
    memory.program.assign(programWords(part), chip::kErasedWord);
    memory.id.fill(chip::kErasedWord);
    memory.config = chip::kErasedWord;
    memory.eeprom.assign(eepromBytes(part), chip::kErasedByte);
    return memory;
}

}  // namespace varnok
