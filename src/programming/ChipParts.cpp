#include "programming/ChipParts.h"

#include <algorithm>
#include <iterator>

#include "platform/UserError.h"

namespace varnok {
namespace {

bool isLargePart(ChipPart part) {
    return part == ChipPart::PIC16F876 || part == ChipPart::PIC16F877 ||
           part == ChipPart::PIC16F876A || part == ChipPart::PIC16F877A;
}

struct PartNumber {
    std::string_view number;
    ChipPart part;
};
constexpr PartNumber kPartNumbers[] = {
    {"873", ChipPart::PIC16F873},   {"874", ChipPart::PIC16F874},   {"876", ChipPart::PIC16F876},
    {"877", ChipPart::PIC16F877},   {"873A", ChipPart::PIC16F873A}, {"874A", ChipPart::PIC16F874A},
    {"876A", ChipPart::PIC16F876A}, {"877A", ChipPart::PIC16F877A}};

}  // namespace

ChipFamily familyOf(ChipPart part) {
    return part >= ChipPart::PIC16F873A ? ChipFamily::PIC16F87xA : ChipFamily::PIC16F87x;
}

std::size_t programWords(ChipPart part) {
    return isLargePart(part) ? 8192 : 4096;
}

std::size_t eepromBytes(ChipPart part) {
    return isLargePart(part) ? 256 : 128;
}

std::optional<ChipPart> chipPartNamed(std::string_view number) {
    const auto named = std::ranges::find(kPartNumbers, number, &PartNumber::number);
    return named == std::end(kPartNumbers) ? std::nullopt : std::optional(named->part);
}

std::string_view chipPartNumber(ChipPart part) {
    return std::ranges::find(kPartNumbers, part, &PartNumber::part)->number;
}

ChipPart partNamed(std::string_view number) {
    const std::optional<ChipPart> part = chipPartNamed(number);
    if (!part) {
        throw UserError("composant inconnu : " + std::string(number) + " (" + partChoices() + ")");
    }
    return *part;
}

std::string partChoices() {
    std::string choices;
    for (const PartNumber& named : kPartNumbers) {
        if (!choices.empty()) {
            choices += &named == std::end(kPartNumbers) - 1 ? " ou " : ", ";
        }
        choices += named.number;
    }
    return choices;
}

std::string partName(ChipPart part) {
    return "PIC16F" + std::string(chipPartNumber(part));
}

}  // namespace varnok
