#pragma once

#include <cstdint>

namespace varnok {

// numerator / denominator (denominator > 0) rounded to the nearest integer, a half going to the
// even neighbour (1 / 2 gives 0, 3 / 2 gives 2, 5 / 2 gives 2), in exact integer arithmetic.
constexpr std::int64_t roundedHalfToEven(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    const std::int64_t twice = 2 * remainder;
    const bool roundUp = twice > denominator || (twice == denominator && quotient % 2 != 0);
    return roundUp ? quotient + 1 : quotient;
}

}  // namespace varnok
