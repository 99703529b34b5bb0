/*
 * Checks the conversion of a simulated chip's memory to Intel HEX text and back. Writing emits
 * records for programmed values only, plus the configuration word, and reading starts from an
 * erased chip of the given part and applies the records, so the two are inverses.
 */
#include <gtest/gtest.h>

#include "simulator/ChipImageHex.h"

namespace varnok {
namespace {

TEST(ChipImageHex, AnErasedChipIsItsConfigurationWordAlone) {
    // The configuration word is written even when erased. Word 0x2007 stands at byte address
    // 0x400E, low byte first.
    EXPECT_EQ(chipImageHex(ChipMemory::erased(ChipPart::PIC16F877)),
              ":02400E00FF3F72\n"
              ":00000001FF\n");
}

TEST(ChipImageHex, RunsOfProgrammedWordsBreakAtGapsAndSixteenByteRows) {
    // Words 0 to 2 share a record, and 0x0000 counts as programmed because erased is 0x3FFF. Words
    // 7 and 8 are neighbours, yet a new record starts at byte address 0x0010. Word 0x1FFF lands at
    // 0x3FFE.
    ChipMemory memory = ChipMemory::erased(ChipPart::PIC16F877);
    memory.program[0] = 0x2805;
    memory.program[1] = 0x0000;
    memory.program[2] = 0x3FFE;
    memory.program[7] = 0x1234;  // last word of the first row
    memory.program[8] = 0x0ABC;  // first of the next
    memory.program[9] = 0x3FF0;
    memory.program[0x1FFF] = 0x0001;
    memory.config = 0x3FF2;
    EXPECT_EQ(chipImageHex(memory),
              ":0600000005280000FE3F90\n"
              ":02000E003412AA\n"
              ":04001000BC0AF03FF7\n"
              ":023FFE000100C0\n"
              ":02400E00F23F7F\n"
              ":00000001FF\n");
}

TEST(ChipImageHex, IdWordsAndEepromBytesAreRecordsOfTheirProgrammedValues) {
    ChipMemory memory = ChipMemory::erased(ChipPart::PIC16F873);
    memory.id = {0x3FFF, 0x3FFF, 0x0005, 0x3FFF};
    // An EEPROM byte takes two bytes in the file, the second zero, so byte 7 is at 0x4200 + 14 =
    // 0x420E and byte 8 at 0x4210. A value of 0x00 is programmed, since an erased byte is 0xFF.
    memory.eeprom[0] = 0x00;
    memory.eeprom[7] = 0x41;  // last byte of a 16-byte row
    memory.eeprom[8] = 0x42;  // first of the next
    EXPECT_EQ(chipImageHex(memory),
              ":024004000500B5\n"
              ":02400E00FF3F72\n"
              ":024200000000BC\n"
              ":02420E0041006D\n"
              ":0242100042006A\n"
              ":00000001FF\n");
}

TEST(ChipImageHex, AFullRowIsOneRecordOfSixteenBytes) {
    ChipMemory memory = ChipMemory::erased(ChipPart::PIC16F873);
    // Nine words, one more than a row of 16 bytes holds, so that the ninth must open a record of
    // its own at 0x0010.
    for (std::uint16_t i = 0; i < 9; ++i) {
        memory.program[i] = i;
    }
    const std::string hex = chipImageHex(memory);
    EXPECT_EQ(hex.substr(0, hex.find('\n')), ":1000000000000100020003000400050006000700D4");
    EXPECT_EQ(hex.substr(hex.find('\n') + 1, 16), ":020010000800E6\n");
}

// What the chip holds after a run, read back as the chip a later run starts with.
TEST(ChipMemoryFromHex, GivesBackTheChipOfItsImage) {
    ChipMemory memory = ChipMemory::erased(ChipPart::PIC16F873A);
    // The chosen cells include the last program word and the last EEPROM byte of the part, where a
    // range check off by one would show. Comparing whole memories also proves that the cells
    // absent from the text come back erased.
    memory.program[0] = 0x2805;
    memory.program[0x0FFF] = 0x0000;
    memory.id = {0x0001, 0x3FFF, 0x0003, 0x3FFF};
    memory.config = 0x1F32;
    memory.eeprom[0] = 0x00;
    memory.eeprom[127] = 0xAB;
    EXPECT_EQ(chipMemoryFromHex(chipImageHex(memory), ChipPart::PIC16F873A), memory);
}

// An extended address of zero shifts nothing, so word 0 still receives 0x2805. The file has no
// configuration record, and that word stays erased.
TEST(ChipMemoryFromHex, TakesCrLfAndAZeroExtendedAddress) {
    ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877);
    expected.program[0] = 0x2805;
    EXPECT_EQ(chipMemoryFromHex(":020000040000FA\r\n:020000000528D1\r\n:00000001FF\r\n",
                                ChipPart::PIC16F877),
              expected);
}

TEST(ChipMemoryFromHex, RefusesWhatIsNoChipOfThePart) {
    struct Case {
        const char* hex;
        const char* error;
    };
    for (const Case& c :
         {Case{":020000000528D2\n",
               "HEX de la puce, ligne 1 : somme de contrôle ou longueur fausse"},
          Case{"\n020000000528D1\n", "HEX de la puce, ligne 2 : pas un enregistrement"},
          Case{":02000000052GD1\n", "HEX de la puce, ligne 1 : chiffre hexadécimal attendu"},
          Case{":02000002000CF0\n",
               "HEX de la puce, ligne 1 : type d'enregistrement non pris en charge"},
          // Word 0x1000: past a 4K part's program memory.
          Case{":022000000528B1\n", "HEX de la puce : mot 0x1000 hors de la puce"}}) {
        try {
            chipMemoryFromHex(c.hex, ChipPart::PIC16F873);
            // Reached only when nothing was thrown, so that a text wrongly accepted fails the test
            // and is shown.
            ADD_FAILURE() << c.hex;
        } catch (const std::runtime_error& refused) {
            EXPECT_STREQ(refused.what(), c.error);
        }
    }
}

}  // namespace
}  // namespace varnok
