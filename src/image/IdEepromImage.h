#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varnok {

// What a file holds beside program memory and the configuration word: the four ID words and the
// data EEPROM bytes, each value the one the file gave.
class IdEepromImage {
public:
    static constexpr std::uint16_t kErasedIdWord = 0x3FFF;
    static constexpr std::uint8_t kErasedByte = 0xFF;

    void clear();
    void setIdWord(int index, std::uint16_t word);
    void setEepromByte(int index, std::uint8_t byte);

    // The four ID words, 0x3FFF where the file gives none; empty when it gives none at all.
    const std::vector<std::uint16_t>& idWords() const { return idWords_; }
    // The EEPROM bytes from 0 up to the last one the file gives, 0xFF where it gives none.
    const std::vector<std::uint8_t>& eeprom() const { return eeprom_; }

    // The rows the grid shows for them: one row of the four ID words at 2000, then the EEPROM
    // bytes eight to a row from 2100, each as a word 00xx, up to the last byte; cells past the
    // end are blank.
    std::vector<std::string> rows() const;

private:
    std::vector<std::uint16_t> idWords_;
    std::vector<std::uint8_t> eeprom_;
};

}  // namespace varnok
