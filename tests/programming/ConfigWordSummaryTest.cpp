/*
 * Checks the one-line French summary of a configuration word and the function that derives the
 * word to be written. Each table row pairs a file's word, or its absence, with a chip family,
 * because the same bits read differently on the two families. The summary describes the word that
 * will be written, not the one in the file, so the hexadecimal value in the expected text can
 * differ from the row's input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "programming/ConfigWordSummary.h"

namespace varnok {
namespace {

struct SummaryCase {
    // Empty when the file holds no configuration word; the summary then says so and describes the
    // erased value 0x3FFF.
    std::optional<std::int32_t> fileWord;
    ChipFamily family;
    const char* summary;
};

class ConfigWordSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ConfigWordSummary, NamesWhatTheWrittenWordSets) {
    EXPECT_EQ(describeConfigWord(GetParam().fileWord, GetParam().family), GetParam().summary);
}

// The family decides how the write-protection bits read. On an A part bits 10:9 select a range:
// 0x3DFF has 10 (first 256 words), 0x33FF has 01 (first quarter) and 0x39FF has 00 (first half).
// On a PIC16F87x the row with bit 9 clear gives a plain prohibition with no range.
constexpr auto k87x = ChipFamily::PIC16F87x;
constexpr auto k87xA = ChipFamily::PIC16F87xA;

// LVP is bit 7, so 0x3F72 | 0x0080 is shown as 0x3FF2 with a note that the file had it off. Bits
// 1:0 choose the oscillator: 11 RC, 10 HS, 01 XT, 00 LP. A clear bit 2 means watchdog off, a clear
// bit 3 means PWRT on, a clear bit 6 means BOR off and a clear bit 8 means EEPROM protected. Code
// protection on a PIC16F87x is held twice, in bits 13:12 and 5:4: 0x2FE1 has 10 in both, whereas
// 0x1FF2 has 01 and 11, hence the mismatch text.
INSTANTIATE_TEST_SUITE_P(
    BothFamilies, ConfigWordSummary,
    ::testing::Values(
        SummaryCase{std::nullopt, k87x,
                    "Aucun mot de configuration dans le fichier : 0x3FFF : oscillateur RC, chien "
                    "de garde actif, temporisation PWRT inactive, reset BOR actif, LVP actif, "
                    "EEPROM non protégée, code non protégé"},
        SummaryCase{0x3FFF, k87xA,
                    "Configuration 0x3FFF : oscillateur RC, chien de garde actif, temporisation "
                    "PWRT inactive, reset BOR actif, LVP actif, EEPROM non protégée, code non "
                    "protégé"},
        // LVP off in the file: the run keeps it on.
        SummaryCase{0x3F72, k87x,
                    "Configuration 0x3FF2 : oscillateur HS, chien de garde inactif, temporisation "
                    "PWRT active, reset BOR actif, LVP actif (inactif dans le fichier), EEPROM "
                    "non protégée, code non protégé"},
        SummaryCase{0x0E42, k87x,
                    "Configuration 0x0EC2 : oscillateur HS, chien de garde inactif, temporisation "
                    "PWRT active, reset BOR actif, LVP actif (inactif dans le fichier), EEPROM "
                    "protégée, code protégé : tout"},
        // Both copies at 01 on a PIC16F87x; bit 13 alone decides on an A part.
        SummaryCase{0x1FD2, k87x,
                    "Configuration 0x1FD2 : oscillateur HS, chien de garde inactif, temporisation "
                    "PWRT active, reset BOR actif, LVP actif, EEPROM non protégée, code protégé : "
                    "moitié haute"},
        SummaryCase{0x1FD2, k87xA,
                    "Configuration 0x1FD2 : oscillateur HS, chien de garde inactif, temporisation "
                    "PWRT active, reset BOR actif, LVP actif, EEPROM non protégée, code protégé : "
                    "tout"},
        SummaryCase{0x2FE1, k87x,
                    "Configuration 0x2FE1 : oscillateur XT, chien de garde inactif, temporisation "
                    "PWRT active, reset BOR actif, LVP actif, EEPROM non protégée, code protégé : "
                    "256 derniers mots"},
        // DEBUG on (bit 11 = 0) and self-write protection on.
        SummaryCase{0x3530, k87x,
                    "Configuration 0x35B0 : oscillateur LP, chien de garde inactif, temporisation "
                    "PWRT active, reset BOR inactif, LVP actif (inactif dans le fichier), "
                    "débogueur actif, auto-écriture interdite, EEPROM non protégée, code non "
                    "protégé"},
        SummaryCase{0x33FF, k87xA,
                    "Configuration 0x33FF : oscillateur RC, chien de garde actif, temporisation "
                    "PWRT inactive, reset BOR actif, LVP actif, débogueur actif, auto-écriture "
                    "interdite : premier quart, EEPROM non protégée, code non protégé"},
        SummaryCase{0x3DFF, k87xA,
                    "Configuration 0x3DFF : oscillateur RC, chien de garde actif, temporisation "
                    "PWRT inactive, reset BOR actif, LVP actif, auto-écriture interdite : 256 "
                    "premiers mots, EEPROM non protégée, code non protégé"},
        SummaryCase{0x39FF, k87xA,
                    "Configuration 0x39FF : oscillateur RC, chien de garde actif, temporisation "
                    "PWRT inactive, reset BOR actif, LVP actif, auto-écriture interdite : "
                    "première moitié, EEPROM non protégée, code non protégé"},
        // Copies that disagree name no range.
        SummaryCase{0x1FF2, k87x,
                    "Configuration 0x1FF2 : oscillateur HS, chien de garde inactif, temporisation "
                    "PWRT active, reset BOR actif, LVP actif, EEPROM non protégée, protection du "
                    "code incohérente (bits 13:12 et 5:4 différents)"}));

// Setting bit 7 turns 0x0E42 into 0x0EC2 and leaves the other bits alone, protection included.
// 0x3FF2 already has the bit, so it comes back unchanged.
TEST(WrittenConfigWord, IsTheFilesWordOrTheErasedOneWithLvpOn) {
    EXPECT_EQ(writtenConfigWord(std::nullopt), 0x3FFF);
    EXPECT_EQ(writtenConfigWord(0x0E42), 0x0EC2);
    EXPECT_EQ(writtenConfigWord(0x3FF2), 0x3FF2);
}

}  // namespace
}  // namespace varnok
