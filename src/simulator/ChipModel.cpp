#include "simulator/ChipModel.h"

#include <stdexcept>

namespace varnok {
namespace {

constexpr std::uint16_t kConfigBits87x = 0x3BFF;   // bit 10 unimplemented
constexpr std::uint16_t kConfigBits87xA = 0x2FCF;  // bits 12, 5 and 4 unimplemented

constexpr ChipModel model87x(std::size_t words, std::size_t eeprom, std::uint16_t id) {
    return {chip::Family::F87x, words, eeprom, id, kConfigBits87x};
}

constexpr ChipModel model87xA(std::size_t words, std::size_t eeprom, std::uint16_t id) {
    return {chip::Family::F87xA, words, eeprom, id, kConfigBits87xA};
}

constexpr ChipModel k873 = model87x(4096, 128, 0x0960);
constexpr ChipModel k874 = model87x(4096, 128, 0x0920);
constexpr ChipModel k876 = model87x(8192, 256, 0x09E0);
constexpr ChipModel k877 = model87x(8192, 256, 0x09A0);
constexpr ChipModel k873A = model87xA(4096, 128, 0x0E40);
constexpr ChipModel k874A = model87xA(4096, 128, 0x0E60);
constexpr ChipModel k876A = model87xA(8192, 256, 0x0E00);
constexpr ChipModel k877A = model87xA(8192, 256, 0x0E20);

}  // namespace

const ChipModel& chipModel(ChipPart part) {
    switch (part) {
        case ChipPart::PIC16F873:
            return k873;
        case ChipPart::PIC16F874:
            return k874;
        case ChipPart::PIC16F876:
            return k876;
        case ChipPart::PIC16F877:
            return k877;
        case ChipPart::PIC16F873A:
            return k873A;
        case ChipPart::PIC16F874A:
            return k874A;
        case ChipPart::PIC16F876A:
            return k876A;
        case ChipPart::PIC16F877A:
            return k877A;
    }
    throw std::logic_error("composant inconnu du simulateur");
}

}  // namespace varnok
