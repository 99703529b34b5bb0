#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varnok {

// Conversions between hexadecimal text and numbers; all hex text the system reads goes
// through them. Lowercase digits read like uppercase ones; any other character, and a
// missing one past the end of a short text, reads as 0.
inline constexpr std::string_view Hex_Digits = "0123456789ABCDEF";

inline constexpr std::string_view kOverflowMessage = "Dépassement de capacité";

// The value of the first two digits of s, 0 to 255.
std::int32_t Hex_Byte(std::string_view s);
// The value of the first four digits of s, 0 to 65535.
std::int32_t Hex_Word(std::string_view s);
// s with the two byte pairs of every complete group of four digits exchanged
// (A1B2C3D4 gives B2A1D4C3); a trailing incomplete group is dropped.
std::string Swap_Bytes(std::string_view s);
// The word address for a 4-digit byte address (an odd byte address drops its low bit).
std::int32_t Word_Address(std::string_view s);

// Whether c is a hex digit of either case.
bool isHexDigit(char c);

// Two uppercase digits for a byte, four for a word.
std::string hexByteText(std::uint8_t value);
std::string hexWordText(std::uint16_t value);

}  // namespace varnok
