#include "programming/ChipParts.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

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
    std::int32_t deviceId;
};
constexpr PartNumber kPartNumbers[] = {
    {"873", ChipPart::PIC16F873, 0x0960},   {"874", ChipPart::PIC16F874, 0x0920},
    {"876", ChipPart::PIC16F876, 0x09E0},   {"877", ChipPart::PIC16F877, 0x09A0},
    {"873A", ChipPart::PIC16F873A, 0x0E40}, {"874A", ChipPart::PIC16F874A, 0x0E60},
    {"876A", ChipPart::PIC16F876A, 0x0E00}, {"877A", ChipPart::PIC16F877A, 0x0E20}};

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

std::int32_t deviceId(ChipPart part) {
    return std::ranges::find(kPartNumbers, part, &PartNumber::part)->deviceId;
}

std::optional<ChipPart> partWithDeviceId(std::int32_t word) {
    const auto found = std::ranges::find(kPartNumbers, word & kDeviceIdBits, &PartNumber::deviceId);
    return found == std::end(kPartNumbers) ? std::nullopt : std::optional(found->part);
}

std::optional<ChipPart> chipPartNamed(std::string_view number) {
    const auto named = std::ranges::find(kPartNumbers, number, &PartNumber::number);
    return named == std::end(kPartNumbers) ? std::nullopt : std::optional(named->part);
}

std::string_view chipPartNumber(ChipPart part) {
    return std::ranges::find(kPartNumbers, part, &PartNumber::part)->number;
}

namespace {

// "877A" from what a user reads on the chip or types: any case, with or without "PIC16F" or
// "PIC16LF" before it, the tape and reel's "T" and the package's "-I/P" after it.
std::string partNumberOf(std::string_view typed) {
    std::string number(typed.substr(0, typed.find('-')));
    std::transform(number.begin(), number.end(), number.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const std::string_view prefix : {"PIC16LF", "PIC16F", "16LF", "16F"}) {
        if (number.starts_with(prefix)) {
            number.erase(0, prefix.size());
            break;
        }
    }
    if (number.size() > 1 && number.ends_with('T')) {
        number.pop_back();
    }
    return number;
}

}  // namespace

ChipPart partNamed(std::string_view number) {
    const std::optional<ChipPart> part = chipPartNamed(partNumberOf(number));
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
