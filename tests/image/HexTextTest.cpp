#include <gtest/gtest.h>

#include "image/HexText.h"
#include "image/Rounding.h"

namespace varnok {
namespace {

struct ValueCase {
    std::string_view text;
    std::int32_t value;
};

TEST(HexText, HexByteReadsTheFirstTwoDigitsOfEitherCase) {
    const ValueCase cases[] = {{"FF", 255}, {"0A", 10}, {"00", 0}, {"7f", 127},
                               {"aB", 171}, {"A", 160}, {"", 0}};
    for (const ValueCase& c : cases) {
        EXPECT_EQ(Hex_Byte(c.text), c.value) << c.text;
    }
}

TEST(HexText, HexWordReadsTheFirstFourDigitsOfEitherCase) {
    const ValueCase cases[] = {{"3FFF", 16383}, {"3fff", 16383},     {"FF72", 0xFF72},
                               {"0000", 0},     {"3FFF0000", 16383}, {"3F", 0x3F00}};
    for (const ValueCase& c : cases) {
        EXPECT_EQ(Hex_Word(c.text), c.value) << c.text;
    }
}

TEST(HexText, WordAddressHalvesTheByteAddress) {
    const ValueCase cases[] = {{"400E", 0x2007}, {"400e", 0x2007}, {"0001", 0},
                               {"1FFE", 4095},   {"3FFE", 0x1FFF}, {"4200", 0x2100}};
    for (const ValueCase& c : cases) {
        EXPECT_EQ(Word_Address(c.text), c.value) << c.text;
    }
}

TEST(HexText, SwapBytesTurnsEachLittleEndianWordHighByteFirst) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},    {"8312", "1283"},   {"83120", "1283"}, {"A1B2C3D4", "B2A1D4C3"},
        {"831", ""}, {"8312C3D", "1283"}};
    for (const auto& [text, swapped] : cases) {
        EXPECT_EQ(Swap_Bytes(text), swapped) << text;
    }
}

TEST(HexText, WritesUppercaseDigits) {
    EXPECT_EQ(hexByteText(0x0A), "0A");
    EXPECT_EQ(hexByteText(0xFF), "FF");
    EXPECT_EQ(hexWordText(0x2000), "2000");
    EXPECT_EQ(hexWordText(0x03F8), "03F8");
    EXPECT_EQ(hexWordText(0xBEEF), "BEEF");
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        std::int64_t numerator;
        std::int64_t denominator;
        std::int64_t rounded;
    };
    // clang-format off
    const Case cases[] = {
        {1, 2, 0}, {3, 2, 2}, {5, 2, 2}, {7, 8, 1}, {9, 8, 1}, {4, 8, 0}, {12, 8, 2}, {20, 8, 2},
        {248, 8, 31}, {252, 8, 32}, {244, 8, 30}, {8188, 8, 1024}, {8191, 8, 1024},
        {-1, 2, 0}, {-3, 2, -2},
        // Row counts of a run: End_Address / 8 + 0.5.
        {0 + 4, 8, 0}, {8 + 4, 8, 2}, {13 + 4, 8, 2}, {16 + 4, 8, 2}, {24 + 4, 8, 4},
        {256 + 4, 8, 32}, {257 + 4, 8, 33}, {264 + 4, 8, 34},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(roundedHalfToEven(c.numerator, c.denominator), c.rounded)
            << c.numerator << " / " << c.denominator;
    }
}

}  // namespace
}  // namespace varnok
