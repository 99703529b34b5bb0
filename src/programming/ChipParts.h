#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnok {

// The parts a user may program: the PIC16F873/874/876/877 and their A parts.
enum class ChipPart {
    PIC16F873,
    PIC16F874,
    PIC16F876,
    PIC16F877,
    PIC16F873A,
    PIC16F874A,
    PIC16F876A,
    PIC16F877A,
};

// The chips the user says are on the board: the PIC16F873/874/876/877, or their A parts
// (873A/874A/876A/877A), the same memories programmed by another algorithm. The board cannot
// read which one it is.
enum class ChipFamily { PIC16F87x, PIC16F87xA };

// The family whose algorithm programs the part.
ChipFamily familyOf(ChipPart part);

std::size_t programWords(ChipPart part);
std::size_t eepromBytes(ChipPart part);

// The word a part reads at 0x2006: its device ID in bits 13:5, its silicon revision in bits 4:0.
inline constexpr std::int32_t kDeviceIdBits = 0x3FE0;
inline constexpr std::int32_t kRevisionBits = 0x001F;
std::int32_t deviceId(ChipPart part);
// The part whose device ID `word` holds, whatever its revision; none for an ID of no part here.
std::optional<ChipPart> partWithDeviceId(std::int32_t word);

// A part's number as the package reads after "PIC16F": "873" ... "877", "873A" ... "877A".
std::optional<ChipPart> chipPartNamed(std::string_view number);
std::string_view chipPartNumber(ChipPart part);

// The part a "--part" value names ("877", "873A", in any case, as "PIC16F877A", "16LF877A" or
// "PIC16F877A-I/P", or "PIC16F877AT-I/PT" on tape and reel, too); raises UserError listing the
// choices.
ChipPart partNamed(std::string_view number);

// "873, 874, 876, 877, 873A, 874A, 876A ou 877A".
std::string partChoices();

// "PIC16F877A".
std::string partName(ChipPart part);

}  // namespace varnok
