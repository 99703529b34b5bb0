#include "programming/ChipReading.h"

#include "device/CommandSender.h"
#include "programming/ChipPass.h"

namespace varnok {
namespace {

constexpr std::int32_t kCpdBit = 0x0100;
// Both copies of CP1:CP0 on a PIC16F87x (bits 13:12 and 5:4), CP (bit 13) on a PIC16F87xA.
constexpr std::int32_t kCpBits87x = 0x3030;
constexpr std::int32_t kCpBitA = 0x2000;

std::int32_t readConfigWord(ParallelPort& port, const StatusInput& line) {
    std::int32_t word = 0;
    passOverConfigWord(
        port, [&](const ChipCell& cell) { word = readData(port, chipPacing(), cell.code, line); });
    return word;
}

}  // namespace

bool protectsProgramMemory(std::int32_t configWord, ChipFamily family) {
    const std::int32_t bits = family == ChipFamily::PIC16F87xA ? kCpBitA : kCpBits87x;
    return (configWord & bits) != bits;
}

bool protectsEeprom(std::int32_t configWord) {
    return (configWord & kCpdBit) == 0;
}

std::string returnLineNeeded(std::string_view task) {
    return std::string(task) +
           " demande la ligne de retour (RB7/PGD ramenée sur la broche 10 du port par un fil, "
           "une résistance de 1 kΩ entre D1 et PGD), et aucune n'est trouvée sur cette carte : "
           "le README la montre, section « The return line »";
}

ChipImage readChipImage(ParallelPort& port, const StatusInput& line, ChipPart part,
                        const std::function<void()>& stepDone) {
    ChipImage image = ChipImage::erased(programWords(part), eepromBytes(part));
    passOverMemories(
        port, {image.program.size(), image.eeprom.size(), image.id.size()},
        [&](const ChipCell& cell) {
            const std::int32_t read = readData(port, chipPacing(), cell.code, line);
            switch (cell.memory) {
                case ChipCell::Memory::Program:
                    image.program[cell.index] = static_cast<std::uint16_t>(read);
                    break;
                case ChipCell::Memory::Eeprom:
                    image.eeprom[cell.index] = static_cast<std::uint8_t>(read);
                    break;
                case ChipCell::Memory::Id:
                    image.id[cell.index] = static_cast<std::uint16_t>(read);
                    break;
                case ChipCell::Memory::Config:  // passOverConfigWord's alone
                    break;
            }
        },
        stepDone);
    image.config = static_cast<std::uint16_t>(readConfigWord(port, line));
    image.fromProtectedChip = protectsProgramMemory(image.config, familyOf(part));
    return image;
}

std::vector<std::uint8_t> readKeptEeprom(ParallelPort& port, const StatusInput& line, ChipPart part,
                                         bool rehearsal) {
    if (!rehearsal && protectsEeprom(readConfigWord(port, line))) {
        throw ReadRefused(std::string(kProtectedEeprom));
    }
    std::vector<std::uint8_t> bytes(eepromBytes(part), ChipImage::kErasedByte);
    passOverMemories(
        port, {0, bytes.size(), 0},
        [&](const ChipCell& cell) {
            const std::int32_t read = readData(port, chipPacing(), cell.code, line);
            if (!rehearsal) {
                bytes[cell.index] = static_cast<std::uint8_t>(read);
            }
        },
        [] {});
    return bytes;
}

}  // namespace varnok
