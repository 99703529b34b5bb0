/*
 * Checks the three parts of a verification that need no port: the wording of differences, the mask
 * applied to the configuration word, and the memories a run is expected to leave. A list of
 * differences becomes one French message whose form depends on what kind of difference it holds.
 * Expected memories are built from a loaded image, a number of rows and a chip part, and their
 * sizes then supply the counts in the success text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programming/ConfigWordSummary.h"
#include "programming/ProgrammingRun.h"
#include "programming/Verification.h"
#include "support/FakeDialogs.h"
#include "support/Fixtures.h"

namespace varnok {
namespace {

TEST(Verification, EachDifferenceIsALineOfItsAddressWhatWasReadAndWhatWasWritten) {
    EXPECT_EQ(differenceLine({0x0012, 0x3FFF, 0x2805}), "0x0012 : lu 0x3FFF, attendu 0x2805");
    // Data EEPROM values, from address 0x2100 on, are shown with two digits, the words below with
    // four. The fourth member marks two reads that disagreed, and leaving it out gives a line
    // without the ending.
    EXPECT_EQ(differenceLine({0x2105, 0x00, 0x12}), "0x2105 : lu 0x00, attendu 0x12");
    EXPECT_EQ(differenceLine({0x2003, 0x0000, 0x0004, true}),
              "0x2003 : lu 0x0000, attendu 0x0004 (lecture instable)");
}

TEST(Verification, AFailureSaysWhereAndBlamesTheLineWhereTwoReadsDisagree) {
    const Difference first{0x0012, 0x3FFF, 0x2805};
    const Difference second{0x0040, 0x0001, 0x0000};
    // An unstable read takes precedence: the third case names 0x0040 although a stable difference
    // comes before it. A lone difference at 0x2007 has a text of its own listing the differing
    // bits, highest first: 0x3F76 ^ 0x3FF2 = 0x0084, so bits 7 and 2.
    const struct {
        std::vector<Difference> differences;
        std::string text;
    } cases[] = {
        {{first, second, {0x2100, 0x00, 0x56}},
         "Vérification échouée : 3 mots différents, le premier à 0x0012 : lu 0x3FFF, attendu "
         "0x2805 ; mot de configuration non écrit"},
        {{first},
         "Vérification échouée : 1 mot différent, à 0x0012 : lu 0x3FFF, attendu 0x2805 ; mot de "
         "configuration non écrit"},
        {{first, {0x0040, 0x0001, 0x0000, true}},
         "Vérification échouée : lecture instable à 0x0040 : câble trop long ou niveaux trop "
         "faibles ; essayez Horloge lente ; mot de configuration non écrit"},
        {{{0x2007, 0x3F72, 0x3FF2}},
         "Vérification échouée : mot de configuration lu 0x3F72, attendu 0x3FF2 (bit 7 "
         "différent)"},
        {{{0x2007, 0x3F76, 0x3FF2}},
         "Vérification échouée : mot de configuration lu 0x3F76, attendu 0x3FF2 (bits 7 et 2 "
         "différents)"},
    };
    for (const auto& c : cases) {
        const VerificationFailed failed(c.differences);
        EXPECT_EQ(failed.what(), c.text);
        // The whole list is kept in order, including the differences the text merely counts.
        EXPECT_EQ(failed.differences(), c.differences);
    }
}

TEST(Verification, TheConfigurationWordIsComparedUnderTheBitsTheFamilyImplements) {
    // 0x3BFF leaves out bit 10, and 0x2FCF leaves out bits 12, 5 and 4. Under the first mask
    // 0x3F72 and 0x3B72 compare equal.
    EXPECT_EQ(implementedConfigBits(ChipFamily::PIC16F87x), 0x3BFF);
    EXPECT_EQ(implementedConfigBits(ChipFamily::PIC16F87xA), 0x2FCF);
}

// What the chip holds after a run: the rows on the part's memory, every EEPROM byte of the part
// (a small part's counter wraps), the ID words erased where the file gives none.
TEST(Verification, ExpectsWhatTheRunLeavesOnThePart) {
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);

    image.load(testing::fixture("eeprom_past_128.hex"));
    ExpectedMemories small = ExpectedMemories::of(image, 2, ChipPart::PIC16F873);
    EXPECT_EQ(small.program.size(), 16u);
    EXPECT_EQ(small.program.front(), 0x2805);
    EXPECT_EQ(small.program.back(), 0x3FFF);
    // With 128 bytes, offset 128 wraps to byte 0, where 0x33 is expected right after the 0x22 of
    // byte 127. Byte 1 stays erased at 0xFF.
    ASSERT_EQ(small.eeprom.size(), 128u);
    EXPECT_EQ(small.eeprom[0], 0x33);
    EXPECT_EQ(small.eeprom[1], 0xFF);
    EXPECT_EQ(small.eeprom[126], 0x11);
    EXPECT_EQ(small.eeprom[127], 0x22);
    EXPECT_EQ(small.id, (std::vector<std::int32_t>{0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF}));
    EXPECT_EQ(small.steps(), 2 + 1);

    image.load(testing::fixture("high_code_8k.hex"));
    // 1024 rows would be 8192 words, cut here to the 4096 the part has.
    EXPECT_EQ(ExpectedMemories::of(image, 1024, ChipPart::PIC16F874A).program.size(), 4096u);

    image.load(testing::fixture("id_eeprom.hex"));
    const ExpectedMemories large = ExpectedMemories::of(image, 2, ChipPart::PIC16F877);
    EXPECT_EQ(large.id, (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(large.eeprom.size(), 256u);
    // The counts are the sizes of the expected memories, so 256 covers the part's whole EEPROM,
    // erased bytes included.
    EXPECT_EQ(verifiedText(large),
              "Programmation terminée et vérifiée : 16 mots, 256 octets d'EEPROM, 4 mots ID et la "
              "configuration relus identiques.");
}

}  // namespace
}  // namespace varnok
