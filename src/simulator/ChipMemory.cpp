#include "simulator/ChipMemory.h"

#include <map>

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

std::optional<ChipPart> chipPartNamed(std::string_view name) {
    static const std::map<std::string_view, ChipPart> parts{
        {"873", ChipPart::PIC16F873},   {"874", ChipPart::PIC16F874},
        {"876", ChipPart::PIC16F876},   {"877", ChipPart::PIC16F877},
        {"873A", ChipPart::PIC16F873A}, {"874A", ChipPart::PIC16F874A},
        {"876A", ChipPart::PIC16F876A}, {"877A", ChipPart::PIC16F877A}};
    const auto part = parts.find(name);
    return part == parts.end() ? std::nullopt : std::optional(part->second);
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
