#include <gtest/gtest.h>

#include "frontend/RunSummary.h"
#include "programming/ConfigWordSummary.h"
#include "programming/PartFit.h"
#include "support/FakeDialogs.h"
#include "support/Fixtures.h"

namespace varnok {
namespace {

using testing::fixture;

TEST(RunSummary, SaysWhatTheRunWillProgramBeforeThePort) {
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);
    image.load(fixture("id_eeprom.hex"));
    const RunPlan plan{fixture("id_eeprom.hex"), ChipPart::PIC16F877A, kLpt2Port, RunSpeed::Fast};
    const std::vector<std::string> lines = runSummary(image, plan);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "fichier : " + fixture("id_eeprom.hex"),
                         "composant : PIC16F877A, port LPT2 (0x0278), programmation rapide "
                         "(chaque bloc par Begin Programming Only, 1 ms au lieu de 8 ms)",
                         "à écrire : 14 mots de programme (0x0000 à 0x000D), 4 mots "
                         "d'identification, 10 octets EEPROM",
                         describeConfigWord(0x0E42, ChipFamily::PIC16F87xA),
                     }));
}

TEST(RunSummary, PlannedDurationSaysWhetherTheRunReadsTheChipBack) {
    EXPECT_EQ(plannedDurationLine(std::chrono::microseconds(8'250'400), false),
              "durée : 8,3 s (les attentes de la programmation)");
    EXPECT_EQ(plannedDurationLine(std::chrono::milliseconds(45), true),
              "durée : 45 ms (les attentes de la programmation et de la relecture)");
}

TEST(RunSummary, SaysWhatAFastRunDoesOnAPic16F87x) {
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);
    image.load(fixture("two_rows.hex"));
    const RunPlan plan{fixture("two_rows.hex"), ChipPart::PIC16F873, kLpt1Port, RunSpeed::Fast};
    EXPECT_EQ(runSummary(image, plan).at(1),
              "composant : PIC16F873, port LPT1 (0x0378), programmation rapide (seuls les mots "
              "non vierges, 4 ms chacun au lieu de 27 ms)");
}

TEST(RunSummary, NamesACardsPortAndTheSlowClock) {
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);
    image.load(fixture("two_rows.hex"));
    const RunPlan plan{fixture("two_rows.hex"), ChipPart::PIC16F876,
                       PortChoice{"parport0", {0xD010, 0xD012}, {}}, RunSpeed::Standard,
                       std::chrono::microseconds(100)};
    EXPECT_EQ(runSummary(image, plan).at(1),
              "composant : PIC16F876, port parport0 (0xD010), horloge lente (100 µs par niveau)");
}

TEST(RunSummary, SaysWhenTheChipKeepsItsEeprom) {
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);
    image.load(fixture("id_eeprom.hex"));
    RunPlan plan{fixture("id_eeprom.hex")};
    plan.keepEeprom = true;
    EXPECT_EQ(runSummary(image, plan).at(2),
              "à écrire : 14 mots de programme (0x0000 à 0x000D), 4 mots d'identification, "
              "l'EEPROM de la puce conservée (les octets du fichier ignorés)");
}

TEST(RunSummary, SaysWhatACommandThatReadsTheChipReadsAndThatItWritesNothing) {
    const RunPlan plan{"sortie.hex", ChipPart::PIC16F873A};
    EXPECT_EQ(chipReadSummary("Lire la puce", "sortie", plan),
              (std::vector<std::string>{"Lire la puce : rien n'est effacé ni écrit sur la puce",
                                        "sortie : sortie.hex",
                                        "composant : PIC16F873A, port LPT1 (0x0378)"}));
    EXPECT_EQ(chipReadSummary("Vérifier vierge", "", plan).size(), 2U);
}

// How many words the file gives, not the addresses the run walks, and no word for the FFFF fill.
TEST(RunSummary, CountsTheWordsTheFileGives) {
    struct Case {
        std::string text;
        std::string counts;
    };
    // clang-format off
    const Case cases[] = {
        {":020000000528D1\n:02400E00F23F7F\n:02420000550067\n:00000001FF\n",
         "1 mot de programme (0x0000), 0 mot d'identification, 1 octet EEPROM"},
        {":020000000130CD\n:04200000860002282C\n:00000001FF\n",
         "3 mots de programme (0x0000 à 0x1001), 0 mot d'identification, 0 octet EEPROM"},
        {":060000000130FFFFFF3F8D\n:04400000FFFF0700B7\n:06420000FFFF41008200F7\n:00000001FF\n",
         "2 mots de programme (0x0000 à 0x0002), 1 mot d'identification, 2 octets EEPROM"},
        {":02400E00F23F7F\n:00000001FF\n",
         "0 mot de programme, 0 mot d'identification, 0 octet EEPROM"},
    };
    // clang-format on
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);
    for (const Case& c : cases) {
        image.loadText(c.text);
        EXPECT_EQ(runSummary(image, RunPlan{"case.hex"}).at(2), "à écrire : " + c.counts) << c.text;
    }
}

// A single word past a 4K part: the run writes its whole row there.
TEST(PartFit, NamesTheRowTheRunWritesPastA4KPart) {
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);
    image.load(fixture("first_word_past_4k.hex"));
    EXPECT_EQ(dataPastThePart(image, ChipPart::PIC16F873),
              (std::vector<std::string>{
                  "les mots du fichier vont jusqu'à 0x1000, au-delà des 4096 mots du PIC16F873 "
                  "(0x0000 à 0x0FFF) : la programmation écrit ses mots 0x1000 à 0x1007 "
                  "par-dessus 0x0000 à 0x0007"}));
    image.load(fixture("last_word_0fff.hex"));
    EXPECT_TRUE(dataPastThePart(image, ChipPart::PIC16F873).empty());
}

TEST(RunSummary, GivesTheDurationInSecondsOrMinutes) {
    EXPECT_EQ(durationText(std::chrono::microseconds(49'400)), "49 ms");
    EXPECT_EQ(durationText(std::chrono::milliseconds(1'000)), "1,0 s");
    EXPECT_EQ(durationText(std::chrono::milliseconds(59'940)), "59,9 s");
    EXPECT_EQ(durationText(std::chrono::milliseconds(222'500)), "3 min 42 s");
}

}  // namespace
}  // namespace varnok
