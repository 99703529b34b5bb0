#include "programming/Verification.h"

#include <algorithm>

#include "device/CommandSender.h"
#include "image/HexText.h"
#include "programming/ConfigWordSummary.h"
#include "programming/DeviceSequences.h"

namespace varnok {
namespace {

constexpr std::int32_t kByteBits = 0xFF;

bool isEepromAddress(std::int32_t address) {
    return address >= kEepromAddress;
}

std::string hexValue(std::int32_t value, bool byte) {
    return "0x" + (byte ? hexByteText(static_cast<std::uint8_t>(value))
                        : hexWordText(static_cast<std::uint16_t>(value)));
}

std::string readAndExpected(const Difference& difference) {
    const bool byte = isEepromAddress(difference.address);
    return "lu " + hexValue(difference.read, byte) + ", attendu " +
           hexValue(difference.expected, byte);
}

// "bit 7 différent", "bits 7 et 2 différents", "bits 13, 7 et 2 différents", highest first.
std::string bitsText(std::int32_t bits) {
    std::vector<int> set;
    for (int bit = 13; bit >= 0; --bit) {
        if ((bits >> bit) & 1) {
            set.push_back(bit);
        }
    }
    std::string text = set.size() == 1 ? "bit " : "bits ";
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (i > 0) {
            text += i + 1 == set.size() ? " et " : ", ";
        }
        text += std::to_string(set[i]);
    }
    return text + (set.size() == 1 ? " différent" : " différents");
}

std::string failureText(const std::vector<Difference>& differences, ReadBack readBack) {
    const Difference& first = differences.front();
    if (first.address == kConfigAddress) {
        return "Vérification échouée : mot de configuration " + readAndExpected(first) + " (" +
               bitsText(first.read ^ first.expected) + ")";
    }
    const auto unstable = std::ranges::find_if(differences, &Difference::unstable);
    std::string text = "Vérification échouée : ";
    if (unstable != differences.end()) {
        text += "lecture instable à " + hexValue(unstable->address, false) +
                " : câble trop long ou niveaux trop faibles ; essayez Horloge lente";
    } else if (differences.size() == 1) {
        text +=
            "1 mot différent, à " + hexValue(first.address, false) + " : " + readAndExpected(first);
    } else {
        text += std::to_string(differences.size()) + " mots différents, le premier à " +
                hexValue(first.address, false) + " : " + readAndExpected(first);
    }
    return readBack == ReadBack::AfterRun ? text + " ; mot de configuration non écrit" : text;
}

std::int32_t cellWord(const WordGrid& grid, int address) {
    return WordGrid::cellWord(grid.row(address / WordGrid::kWordsPerRow),
                              address % WordGrid::kWordsPerRow) &
           kErasedWord;
}

}  // namespace

std::string differenceLine(const Difference& difference) {
    return hexValue(difference.address, false) + " : " + readAndExpected(difference) +
           (difference.unstable ? " (lecture instable)" : "");
}

VerificationFailed::VerificationFailed(std::vector<Difference> differences, ReadBack readBack)
    : UserError(failureText(differences, readBack)), differences_(std::move(differences)) {}

ExpectedMemories ExpectedMemories::of(const ProgramImage& image, int rows, ChipPart part) {
    ExpectedMemories expected;
    const int words = std::min(rows * WordGrid::kWordsPerRow, static_cast<int>(programWords(part)));
    for (int address = 0; address < words; ++address) {
        expected.program.push_back(cellWord(image.grid(), address));
    }
    // Bytes past a small part's EEPROM are written over its first ones, as its counter wraps.
    expected.eeprom.assign(eepromBytes(part), kByteBits);
    const std::vector<std::uint8_t>& bytes = image.idEeprom().eeprom();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != IdEepromImage::kErasedByte) {
            expected.eeprom[i % expected.eeprom.size()] = bytes[i];
        }
    }
    const std::vector<std::uint16_t>& ids = image.idEeprom().idWords();
    expected.id.assign(kIdWords, kErasedWord);
    std::transform(ids.begin(), ids.end(), expected.id.begin(),
                   [](std::uint16_t word) { return word & kErasedWord; });
    return expected;
}

int ExpectedMemories::steps() const {
    return sizes().steps();
}

std::string verifiedText(const ExpectedMemories& expected) {
    return "Programmation terminée et vérifiée : " + std::to_string(expected.program.size()) +
           " mots, " + std::to_string(expected.eeprom.size()) + " octets d'EEPROM, " +
           std::to_string(expected.id.size()) + " mots ID et la configuration relus identiques.";
}

void Verifier::readMemories(const ExpectedMemories& expected,
                            const std::function<void()>& stepDone) {
    passOverMemories(
        port_, expected.sizes(),
        [&](const ChipCell& cell) {
            const std::vector<std::int32_t>& memory =
                cell.memory == ChipCell::Memory::Program  ? expected.program
                : cell.memory == ChipCell::Memory::Eeprom ? expected.eeprom
                                                          : expected.id;
            check(cell, memory[cell.index], cell.bits);
        },
        stepDone);
    raiseOnDifferences();
}

void Verifier::readConfiguration(std::int32_t written, ChipFamily family) {
    passOverConfigWord(port_, [&](const ChipCell& cell) {
        check(cell, written & kErasedWord, implementedConfigBits(family));
    });
    raiseOnDifferences();
}

void Verifier::check(const ChipCell& cell, std::int32_t expected, std::int32_t mask) {
    const std::int32_t first = readData(port_, chipPacing(), cell.code, line_);
    if (rehearsal_ || (first & mask) == (expected & mask)) {
        return;
    }
    const std::int32_t second = readData(port_, chipPacing(), cell.code, line_);
    differences_.push_back({cell.address, first, expected, second != first});
}

void Verifier::raiseOnDifferences() {
    if (!differences_.empty()) {
        throw VerificationFailed(std::move(differences_), readBack_);
    }
}

}  // namespace varnok
