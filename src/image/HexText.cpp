#include "image/HexText.h"

namespace varnok {
namespace {

std::int32_t digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return 0;
}

std::int32_t leadingValue(std::string_view s, std::size_t digits) {
    std::int32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        value = value * 16 + (i < s.size() ? digitValue(s[i]) : 0);
    }
    return value;
}

}  // namespace

std::int32_t Hex_Byte(std::string_view s) {
    return leadingValue(s, 2);
}

std::int32_t Hex_Word(std::string_view s) {
    return leadingValue(s, 4);
}

std::string Swap_Bytes(std::string_view s) {
    std::string swapped;
    swapped.reserve(s.size());
    for (std::size_t i = 0; i + 4 <= s.size(); i += 4) {
        swapped.append(s.substr(i + 2, 2));
        swapped.append(s.substr(i, 2));
    }
    return swapped;
}

std::int32_t Word_Address(std::string_view s) {
    return leadingValue(s, 4) / 2;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::string hexByteText(std::uint8_t value) {
    return {Hex_Digits[value >> 4], Hex_Digits[value & 0xF]};
}

std::string hexWordText(std::uint16_t value) {
    return hexByteText(static_cast<std::uint8_t>(value >> 8)) +
           hexByteText(static_cast<std::uint8_t>(value & 0xFF));
}

}  // namespace varnok
