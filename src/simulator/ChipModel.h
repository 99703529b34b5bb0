#pragma once

#include <cstddef>
#include <cstdint>

#include "programming/ChipParts.h"

namespace varnok {

namespace chip {

// The two programming algorithms a simulated chip can answer.
enum class Family { F87x, F87xA };

}  // namespace chip

// What the simulated chip of a part is, from the datasheets: kept apart from the core's part list,
// so that a wrong size or identity there shows as a fault on the board instead of being agreed on.
struct ChipModel {
    chip::Family family;
    std::size_t programWords;
    std::size_t eepromBytes;
    std::uint16_t deviceId;  // bits 13:5 of the word at 0x2006, revision bits clear
    // The configuration word's implemented bits; the others read 1 whatever was written.
    std::uint16_t configBits;
};

// Model choice: every simulated chip is of silicon revision 8, as a real PIC16F877A reads.
inline constexpr std::uint16_t kSimulatedRevision = 8;

const ChipModel& chipModel(ChipPart part);

}  // namespace varnok
