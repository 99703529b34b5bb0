#include "image/IdEepromImage.h"

#include <algorithm>

#include "image/HexRecords.h"
#include "image/WordGrid.h"

namespace varnok {

void IdEepromImage::clear() {
    idWords_.clear();
    eeprom_.clear();
}

void IdEepromImage::setIdWord(int index, std::uint16_t word) {
    idWords_.resize(kIdWords, kErasedIdWord);
    idWords_[static_cast<std::size_t>(index)] = word;
}

void IdEepromImage::setEepromByte(int index, std::uint8_t byte) {
    const auto at = static_cast<std::size_t>(index);
    eeprom_.resize(std::max(eeprom_.size(), at + 1), kErasedByte);
    eeprom_[at] = byte;
}

std::vector<std::string> IdEepromImage::rows() const {
    std::vector<std::string> rows;
    if (!idWords_.empty()) {
        rows.push_back(WordGrid::rowText(kIdWordAddress, idWords_));
    }
    constexpr std::size_t perRow = WordGrid::kWordsPerRow;
    for (std::size_t first = 0; first < eeprom_.size(); first += perRow) {
        const std::size_t end = std::min(first + perRow, eeprom_.size());
        const std::vector<std::uint16_t> words(eeprom_.begin() + static_cast<std::ptrdiff_t>(first),
                                               eeprom_.begin() + static_cast<std::ptrdiff_t>(end));
        rows.push_back(
            WordGrid::rowText(static_cast<std::uint16_t>(kEepromWordAddress + first), words));
    }
    return rows;
}

}  // namespace varnok
