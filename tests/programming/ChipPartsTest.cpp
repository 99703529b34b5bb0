#include <gtest/gtest.h>

#include <string>

#include "programming/ChipParts.h"
#include "support/UserErrorOf.h"

namespace varnok {
namespace {

TEST(ChipParts, EachNameGivesItsPartFamilyAndMemories) {
    const struct {
        const char* number;
        ChipPart part;
        ChipFamily family;
        std::size_t words;
        std::size_t eeprom;
    } parts[] = {
        {"873", ChipPart::PIC16F873, ChipFamily::PIC16F87x, 4096, 128},
        {"874", ChipPart::PIC16F874, ChipFamily::PIC16F87x, 4096, 128},
        {"876", ChipPart::PIC16F876, ChipFamily::PIC16F87x, 8192, 256},
        {"877", ChipPart::PIC16F877, ChipFamily::PIC16F87x, 8192, 256},
        {"873A", ChipPart::PIC16F873A, ChipFamily::PIC16F87xA, 4096, 128},
        {"874A", ChipPart::PIC16F874A, ChipFamily::PIC16F87xA, 4096, 128},
        {"876A", ChipPart::PIC16F876A, ChipFamily::PIC16F87xA, 8192, 256},
        {"877A", ChipPart::PIC16F877A, ChipFamily::PIC16F87xA, 8192, 256},
    };
    for (const auto& p : parts) {
        EXPECT_EQ(partNamed(p.number), p.part) << p.number;
        EXPECT_EQ(chipPartNumber(p.part), p.number);
        EXPECT_EQ(partName(p.part), std::string("PIC16F") + p.number);
        EXPECT_EQ(familyOf(p.part), p.family) << p.number;
        EXPECT_EQ(programWords(p.part), p.words) << p.number;
        EXPECT_EQ(eepromBytes(p.part), p.eeprom) << p.number;
    }
}

// As a user reads the chip's marking and types it.
TEST(ChipParts, APartIsNamedInAnyCaseWithOrWithoutItsFamilyAndPackage) {
    for (const char* name : {"877A", "877a", "16F877A", "PIC16F877A", "pic16lf877a",
                             "PIC16F877A-I/P", "PIC16F877AT-I/PT"}) {
        EXPECT_EQ(partNamed(name), ChipPart::PIC16F877A) << name;
    }
    EXPECT_EQ(partNamed("PIC16F873-20/SP"), ChipPart::PIC16F873);
    EXPECT_EQ(partNamed("PIC16F874T-04/PT"), ChipPart::PIC16F874);
}

TEST(ChipParts, AnUnknownNameIsRefusedWithTheChoices) {
    for (const char* name : {"16F878", "PIC18F877", "", "878", "877B", "T", "877TT"}) {
        EXPECT_EQ(testing::userErrorOf([name] { partNamed(name); }),
                  "composant inconnu : " + std::string(name) +
                      " (873, 874, 876, 877, 873A, 874A, 876A ou 877A)");
    }
}

}  // namespace
}  // namespace varnok
