/*
 * Checks the lookups that link a part's typed name, enum value, family, memory sizes and device
 * ID, and the French text a user gets when a lookup fails. One table drives the checks on known
 * parts in both directions, so a part whose name and ID disagree shows up there. The remaining
 * tests feed in IDs and names at the edges of what is accepted and compare the exact refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "programming/ChipIdentity.h"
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
        std::int32_t deviceId;
    } parts[] = {
        {"873", ChipPart::PIC16F873, ChipFamily::PIC16F87x, 4096, 128, 0x0960},
        {"874", ChipPart::PIC16F874, ChipFamily::PIC16F87x, 4096, 128, 0x0920},
        {"876", ChipPart::PIC16F876, ChipFamily::PIC16F87x, 8192, 256, 0x09E0},
        {"877", ChipPart::PIC16F877, ChipFamily::PIC16F87x, 8192, 256, 0x09A0},
        {"873A", ChipPart::PIC16F873A, ChipFamily::PIC16F87xA, 4096, 128, 0x0E40},
        {"874A", ChipPart::PIC16F874A, ChipFamily::PIC16F87xA, 4096, 128, 0x0E60},
        {"876A", ChipPart::PIC16F876A, ChipFamily::PIC16F87xA, 8192, 256, 0x0E00},
        {"877A", ChipPart::PIC16F877A, ChipFamily::PIC16F87xA, 8192, 256, 0x0E20},
    };
    for (const auto& p : parts) {
        EXPECT_EQ(partNamed(p.number), p.part) << p.number;
        EXPECT_EQ(chipPartNumber(p.part), p.number);
        EXPECT_EQ(partName(p.part), std::string("PIC16F") + p.number);
        EXPECT_EQ(familyOf(p.part), p.family) << p.number;
        EXPECT_EQ(programWords(p.part), p.words) << p.number;
        EXPECT_EQ(eepromBytes(p.part), p.eeprom) << p.number;
        EXPECT_EQ(deviceId(p.part), p.deviceId) << p.number;
        // Whatever the silicon revision in the low five bits.
        for (const std::int32_t revision : {0x00, 0x08, 0x1F}) {
            // The IDs in the table have their low five bits clear, so the OR changes nothing but
            // the revision: 0x0960 | 0x1F gives 0x097F, which must still be the 873.
            EXPECT_EQ(partWithDeviceId(p.deviceId | revision), p.part) << p.number;
        }
    }
}

TEST(ChipParts, ADeviceIdOfNoPartHereNamesNone) {
    // Near misses matter here: 0x09C0 lies between the 877 (0x09A0) and the 876 (0x09E0), and
    // 0x2E20 is the 877A's 0x0E20 with bit 13 set, so a lookup that dropped the high bits would
    // wrongly accept it.
    for (const std::int32_t word : {0x3FFF, 0x0000, 0x0D00, 0x09C0, 0x2E20}) {
        EXPECT_EQ(partWithDeviceId(word), std::nullopt) << std::hex << word;
    }
}

// The refusal names what the run expected: the part, the family, or, with neither (the device ID
// was to choose the family), nothing more than the unknown ID.
TEST(ChipParts, AnotherPartIsRefusedNamingWhatTheRunExpected) {
    // In the first case 0x0E28 is the 877A's 0x0E20 plus revision 8. An expected part is named in
    // preference to its family, and the family is named when no part was given.
    const struct {
        ExpectedChip expected;
        std::optional<ChipPart> found;
        std::int32_t word;
        const char* text;
    } cases[] = {
        {{ChipFamily::PIC16F87x, ChipPart::PIC16F877},
         ChipPart::PIC16F877A,
         0x0E28,
         "la puce est un PIC16F877A (identifiant 0x0E28, révision 8), pas un PIC16F877"},
        {{ChipFamily::PIC16F87xA, std::nullopt},
         std::nullopt,
         0x0D00,
         "l'identifiant 0x0D00 n'est celui d'aucun PIC16F87x ni PIC16F87xA : la puce n'est pas un "
         "PIC16F87xA"},
        {{std::nullopt, std::nullopt},
         std::nullopt,
         0x0D00,
         "l'identifiant 0x0D00 n'est celui d'aucun PIC16F87x ni PIC16F87xA"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OtherPart(c.word, c.found, c.expected).what(), std::string(c.text));
    }
    // With neither part nor family expected, a known part is accepted. The extra parentheses keep
    // the preprocessor from splitting the macro argument at the comma inside the braces.
    EXPECT_TRUE((ExpectedChip{std::nullopt, std::nullopt}.isMetBy(ChipPart::PIC16F873A)));
}

// As a user reads the chip's marking and types it.
TEST(ChipParts, APartIsNamedInAnyCaseWithOrWithoutItsFamilyAndPackage) {
    for (const char* name : {"877A", "877a", "16F877A", "PIC16F877A", "pic16lf877a",
                             "PIC16F877A-I/P", "PIC16F877AT-I/PT"}) {
        EXPECT_EQ(partNamed(name), ChipPart::PIC16F877A) << name;
    }
    // The digits of the speed grade after the dash must not be taken for part of the number, nor
    // the T before it.
    EXPECT_EQ(partNamed("PIC16F873-20/SP"), ChipPart::PIC16F873);
    EXPECT_EQ(partNamed("PIC16F874T-04/PT"), ChipPart::PIC16F874);
}

TEST(ChipParts, AnUnknownNameIsRefusedWithTheChoices) {
    // A single trailing T is tolerated as packaging, so "877TT" still fails, and "T" alone leaves
    // no number to look up. The message repeats the name as it was typed.
    for (const char* name : {"16F878", "PIC18F877", "", "878", "877B", "T", "877TT"}) {
        EXPECT_EQ(testing::userErrorOf([name] { partNamed(name); }),
                  "composant inconnu : " + std::string(name) +
                      " (873, 874, 876, 877, 873A, 874A, 876A ou 877A)");
    }
}

}  // namespace
}  // namespace varnok
