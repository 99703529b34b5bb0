#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image/ChipImage.h"

namespace varnok {

// What a chip holds that an erased chip does not: how many program words, ID words and EEPROM
// bytes are not erased, and the configuration word when it is not 0x3FFF.
struct BlankCheck {
    std::int32_t programWords = 0;
    std::int32_t idWords = 0;
    std::int32_t eepromBytes = 0;
    std::optional<std::uint16_t> config;

    bool blank() const { return programWords == 0 && idWords == 0 && eepromBytes == 0 && !config; }
    friend bool operator==(const BlankCheck&, const BlankCheck&) = default;
};

BlankCheck checkBlank(const ChipImage& chip);

// "Puce vierge", or "Puce non vierge : " and what is not erased: "812 mots de programme,
// 3 octets d'EEPROM, la configuration 0x3F72".
std::string blankCheckText(const BlankCheck& check);

}  // namespace varnok
