#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "programming/ChipParts.h"

namespace varnok {

// What a configuration word written for the other family does on this one, when its code
// protection differs from what its bits say there: a PIC16F87x value protecting the upper half
// (bits 13:12 and 5:4 at 01) protects all of a PIC16F87xA, one protecting 0x1F00-0x1FFF (10)
// protects none of it.
std::optional<std::string> protectionNotice(std::int32_t configWord, ChipFamily family);

}  // namespace varnok
