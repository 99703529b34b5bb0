#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "image/BlankCheck.h"

namespace varnok {
namespace {

struct BlankCase {
    const char* name;
    std::function<void(ChipImage&)> written;
    const char* text;
    friend void PrintTo(const BlankCase& blankCase, std::ostream* out) { *out << blankCase.name; }
};

class BlankCheckTest : public ::testing::TestWithParam<BlankCase> {};

TEST_P(BlankCheckTest, SaysWhatIsNotErased) {
    ChipImage chip = ChipImage::erased(8192, 256);
    GetParam().written(chip);
    const BlankCheck check = checkBlank(chip);
    EXPECT_EQ(blankCheckText(check), GetParam().text);
    EXPECT_EQ(check.blank(), std::string(GetParam().text) == "Puce vierge");
}

INSTANTIATE_TEST_SUITE_P(
    Chips, BlankCheckTest,
    ::testing::Values(
        BlankCase{"Erased", [](ChipImage&) {}, "Puce vierge"},
        BlankCase{"Programmed",
                  [](ChipImage& chip) {
                      std::fill_n(chip.program.begin() + 100, 812, 0x2805);
                      std::fill_n(chip.eeprom.begin(), 3, 0x00);
                      chip.config = 0x3F72;
                  },
                  "Puce non vierge : 812 mots de programme, 3 octets d'EEPROM, la configuration "
                  "0x3F72"},
        // The last cell of each memory counts as the first does.
        BlankCase{"OneOfEach",
                  [](ChipImage& chip) {
                      chip.program.back() = 0x3FFE;
                      chip.eeprom.back() = 0xFE;
                      chip.id.back() = 0x0000;
                  },
                  "Puce non vierge : 1 mot de programme, 1 octet d'EEPROM, 1 mot ID"},
        BlankCase{"IdWordsOnly",
                  [](ChipImage& chip) {
                      chip.id = {1, 2, 3, 4};
                  },
                  "Puce non vierge : 4 mots ID"},
        BlankCase{"ConfigurationOnly", [](ChipImage& chip) { chip.config = 0x3FFB; },
                  "Puce non vierge : la configuration 0x3FFB"},
        // A protected chip reads zeros: no sign of an erased one.
        BlankCase{"ProtectedRead",
                  [](ChipImage& chip) {
                      std::ranges::fill(chip.program, 0);
                      std::ranges::fill(chip.eeprom, 0);
                      chip.config = 0x0F72;
                  },
                  "Puce non vierge : 8192 mots de programme, 256 octets d'EEPROM, la "
                  "configuration 0x0F72"}),
    [](const ::testing::TestParamInfo<BlankCase>& info) { return info.param.name; });

}  // namespace
}  // namespace varnok
