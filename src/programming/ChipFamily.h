#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace varnok {

// The chips the user says are on the board: the PIC16F873/874/876/877, or their A parts
// (873A/874A/876A/877A), the same memories programmed by another algorithm. The board cannot
// read which one it is.
enum class ChipFamily { PIC16F87x, PIC16F87xA };

// What a configuration word written for the other family does on this one, when its code
// protection differs from what its bits say there: a PIC16F87x value protecting the upper half
// (bits 13:12 and 5:4 at 01) protects all of a PIC16F87xA, one protecting 0x1F00-0x1FFF (10)
// protects none of it.
std::optional<std::string> protectionNotice(std::int32_t configWord, ChipFamily family);

}  // namespace varnok
