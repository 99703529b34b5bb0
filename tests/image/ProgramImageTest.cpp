/*
 * Loads Intel HEX text into a ProgramImage and checks what each load leaves behind: grid rows,
 * words, end address, configuration word, ID words, EEPROM bytes, raw text and notices. The cases
 * held in tables feed parameterised tests, and each one names a fixture file or has its own
 * records written to a temporary folder. An accepted file is checked value by value, a refused one
 * by its message and by a snapshot of the image taken before the load. Records carry byte
 * addresses while the expectations use word addresses, so byte address 0x400E is word 0x2007.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "image/HexText.h"
#include "image/ProgramImage.h"
#include "platform/UserError.h"
#include "support/FakeDialogs.h"
#include "support/Fifo.h"
#include "support/Fixtures.h"
#include "support/ImageState.h"
#include "support/TempFolder.h"
#include "support/UserErrorOf.h"

namespace varnok {
namespace {

using testing::contentsOf;
using testing::fixture;

using namespace std::string_literals;

// The notice of data the chip has no place for: where the first of it is, and how much in all.
std::string leftOut(const std::string& where, const std::string& bytes) {
    // The amount arrives with its unit, "2 octets" or "1 octet", so the caller settles singular
    // and plural.
    return "Dépassement de capacité : " + where +
           " : la puce n'a pas de place pour ces données, laissées de côté (" + bytes + " en tout)";
}

// An empty notice becomes an empty list, so tests compare the whole list of messages and an
// unexpected notice fails as surely as a missing one.
std::vector<std::string> noticesOf(const std::string& notice) {
    return notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{notice};
}

using testing::ImageState;
using testing::stateOf;

// Splits a word address into row and column: with eight words a row, word 21 is row 2, column 5.
std::int32_t wordAt(const ProgramImage& image, std::int32_t address) {
    return image.grid().word(address / WordGrid::kWordsPerRow, address % WordGrid::kWordsPerRow);
}

class ProgramImageTest : public ::testing::Test {
protected:
    // The named fixture, or else a file holding the case's own text.
    std::filesystem::path caseFile(const std::string& fixtureName, std::string_view text) const {
        // The choice rests on the fixture name alone, so a case that leaves both strings empty
        // loads an empty file.
        return fixtureName.empty() ? folder.write("case.hex", text)
                                   : std::filesystem::path(fixture(fixtureName));
    }

    testing::TempFolder folder;
    // Has to stay above image: members are initialised in declaration order, and image is built
    // from this object.
    testing::FakeDialogs dialogs;
    ProgramImage image{dialogs};
};

TEST_F(ProgramImageTest, StartsWithTheBlankGridAndNoConfigurationWord) {
    EXPECT_EQ(image.Config_Word(), std::nullopt);
    EXPECT_EQ(image.End_Address(), 0);
    EXPECT_EQ(image.rawText(), "");
    EXPECT_FALSE(image.fileLoaded());
    EXPECT_EQ(image.grid().lines().Count(), 128);
    // A blank image has 128 rows of eight words and the 0FFF fill. A load replaces both: the Loads
    // cases expect the 3FFF fill and a row count that follows the file.
    EXPECT_EQ(image.grid().fill(), kFill0FFF);
}

TEST_F(ProgramImageTest, ShowsTheWordsAndTheirCharactersRowByRow) {
    image.load(fixture("plain_config.hex"));
    // The character column shows the low byte of each word: 3456 3461 3472 give "Var", while 2805
    // gives a dot because 0x05 does not print. Bytes such as 0x83 and 0xC8 are kept raw, and no
    // line break follows the last row.
    EXPECT_EQ(image.grid().lines().text(),
              "0000: 2805 0000 0000 0000 0009 1683 0186 1283 .....\x83\x86\x83\n"
              "0008: 3055 0086 2010 0986 280A 0000 0000 0000 U\x86.\x86....\n"
              "0010: 30C8 00A0 0BA0 2812 0008 3456 3461 3472 \xC8\xA0\xA0..Var\n"
              "0018: 346E 346F 346B 3400 0000 0000 0000 0000 nok.....");
    EXPECT_EQ(image.Config_Word(), 0x3FF2);
    EXPECT_EQ(image.End_Address(), 32);
    EXPECT_EQ(image.rawText(), contentsOf(fixture("plain_config.hex")));
    EXPECT_TRUE(image.fileLoaded());
    EXPECT_TRUE(dialogs.shown.empty());
}

// The address counts words, so word 8 is the one a record places at byte address 0x0010.
struct WordAt {
    std::int32_t address;
    std::int32_t value;
};

struct LoadCase {
    std::string name;
    std::string fixture;  // a fixture file, or else
    std::string text;     // the text of a file written for the case
    // Follows from the end address, divided by eight and rounded up, with one row as the least:
    // end 9 gives 2 rows, 0x104 gives 33, and 0 still gives 1.
    int rows;
    // One past the highest program word the records cover, or 0 if they cover none. Fill counts
    // here: a record holding 2805 and FFFF at address 0 ends at 2. ID, configuration and EEPROM
    // words do not move it.
    std::int32_t endAddress;
    std::optional<std::int32_t> configWord;  // none: the file has no configuration record
    std::string notice;                      // the overflow notice, if any
    std::vector<WordAt> words;
    // GoogleTest finds this function by argument-dependent lookup when it prints a parameter, so a
    // failure shows the case name instead of a dump of the struct's bytes.
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class Loads : public ProgramImageTest, public ::testing::WithParamInterface<LoadCase> {};

// Runs once per table entry, each time on a fresh image. The row layout is checked first, then the
// words picked by the case, which include gaps and addresses just past the end where 0x3FFF must
// show.
TEST_P(Loads, SizeTheGridPlaceTheWordsAndTakeTheConfigurationWord) {
    const LoadCase& c = GetParam();
    const std::filesystem::path path = caseFile(c.fixture, c.text);
    image.load(path);

    const LineList& rows = image.grid().lines();
    // Fatal, like the checks in the loop, so a wrong layout stops at the first bad row instead of
    // being reported for up to 1024 of them.
    ASSERT_EQ(rows.Count(), c.rows);
    for (int i = 0; i < rows.Count(); ++i) {
        ASSERT_EQ(rows.Get(i).size(), std::size_t{WordGrid::kRowLength}) << "row " << i;
        // The label is the address of the row's first word: row 31 starts with "00F8: ".
        ASSERT_EQ(rows.Get(i).substr(0, 6), hexWordText(static_cast<std::uint16_t>(8 * i)) + ": ");
    }
    EXPECT_EQ(image.grid().fill(), kFill3FFF) << "cells no record sets are erased";
    for (const WordAt& w : c.words) {
        EXPECT_EQ(wordAt(image, w.address), w.value) << "word " << std::hex << w.address;
    }
    EXPECT_EQ(image.End_Address(), c.endAddress);
    EXPECT_EQ(image.Config_Word(), c.configWord);
    EXPECT_EQ(dialogs.messages(), noticesOf(c.notice));
    // The raw text is the whole file, including what follows the end-of-file record and places no
    // word.
    EXPECT_EQ(image.rawText(), contentsOf(path));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fixtures, Loads, ::testing::Values(
    LoadCase{"PlainWithConfiguration", "plain_config.hex", "", 4, 32, 0x3FF2, "",
             {{0, 0x2805}, {4, 0x0009}, {21, 0x3456}, {27, 0x3400}, {31, 0}}},
    LoadCase{"Inhx32WithLeadingLinearAddress", "inhx32.hex", "", 2, 12, 0x3F3A, "",
             {{0, 0x2804}, {1, 0x3FFF}, {3, 0x3FFF}, {4, 0x00FF}, {11, 0x0A21}, {12, 0x3FFF}}},
    LoadCase{"CrLfAndUnevenRecords", "crlf.hex", "", 2, 14, 0x3F72, "",
             {{0, 0x3007}, {5, 0x1283}, {6, 0x1405}, {9, 0x2007}, {13, 0x00A1}, {14, 0x3FFF}}},
    LoadCase{"Lowercase", "lowercase.hex", "", 1, 4, 0x3F3B, "",
             {{0, 0x2FAB}, {2, 0x0AFF}, {3, 0x34CE}, {4, 0x3FFF}}},
    LoadCase{"CommentLinesAfterTheEnd", "trailing_comments.hex", "", 2, 12, 0x3F3A, "",
             {{0, 0x3000}, {11, 0x2811}, {12, 0x3FFF}}},
    LoadCase{"EightKWordsWithHighCode", "high_code_8k.hex", "", 1024, 0x2000, 0xFF72, "",
             {{0, 0x3017}, {2, 0x2FFC}, {3, 0x3FFF}, {0x17FC, 0x0183}, {0x1803, 0x2800},
              {0x1FFB, 0x3FFF}, {0x1FFC, 0x3401}, {0x1FFF, 0x3408}}},
    LoadCase{"IdWordsAndEepromAfterConfiguration", "eeprom_id_after_config.hex", "", 2,
             12, 0x3F39, "", {{0, 0}, {1, 0x2804}, {7, 0x3048}, {11, 0x3400}, {12, 0x3FFF}}},
    LoadCase{"RecordsOutOfAddressOrder", "out_of_order.hex", "", 3, 0x18, 0x3FF2, "",
             {{0, 0x2804}, {7, 0x3412}, {8, 0x3FFF}, {0x10, 0x3450}, {0x17, 0x3437}}},
    LoadCase{"LastRecordAt00F8", "last_record_00f8.hex", "", 32, 0x100, 0x3FF2, "",
             {{0, 0x28F8}, {0xF8, 0x3400}, {0xFF, 0x3407}}},
    LoadCase{"LastRecordAt00FCRoundsUpToEven", "last_record_00fc.hex", "", 33, 0x104,
             0x3FF2, "", {{0, 0x28FC}, {0xFC, 0x3400}, {0x103, 0x3407}}},
    LoadCase{"LastRecordAt00F4GrowsARow", "last_record_00f4.hex", "", 32, 0xFC, 0x3FF2,
             "", {{0, 0x28F4}, {0xF4, 0x3400}, {0xFB, 0x3407}}},
    LoadCase{"NoConfiguration", "no_config.hex", "", 1, 8, std::nullopt, "",
             {{0, 0x3001}, {3, 0x2802}, {7, 0}}}),
    [](const auto& info) { return info.param.name; });

// Records written out to isolate one rule each. In ":02400E00F23F7F", two bytes go to byte address
// 0x400E, word 0x2007; the low byte comes first, so F2 3F is 0x3FF2, and the checksum 7F brings
// the sum of the bytes to 0x200, zero in its low byte. One record may span areas: the eight bytes
// at 0x3FFC fill words 0x1FFE and 0x1FFF, then the first two ID words, and the end address stays
// 0x2000. A separate prefix keeps these tests apart from the Fixtures group of the same suite.
INSTANTIATE_TEST_SUITE_P(Shapes, Loads, ::testing::Values(
    LoadCase{"OneRecordAndConfiguration", "",
             ":100000000034013402340334043405340634073434\n:02400E00F23F7F\n:00000001FF\n",
             1, 8, 0x3FF2, "", {{0, 0x3400}, {7, 0x3407}}},
    LoadCase{"OneRecordWithoutConfiguration", "",
             ":100000000034013402340334043405340634073434\n:00000001FF\n",
             1, 8, std::nullopt, "", {{0, 0x3400}, {7, 0x3407}}},
    LoadCase{"EndOfFileOnly", "", ":00000001FF\n", 1, 0, std::nullopt, "", {{0, 0x3FFF}}},
    LoadCase{"ZeroLinearAddressPlacesNoWord", "",
             ":020000040000FA\n:020010000528C1\n:00000001FF\n",
             2, 9, std::nullopt, "", {{0, 0x3FFF}, {8, 0x2805}}},
    // The reserved words between them erased, as 0x3FFF or the FFFF fill: nothing is lost.
    LoadCase{"IdWordsAndConfigurationInOneRecord", "",
             ":104000000100020003000400FFFFFF3FFFFF3A3FF3\n:00000001FF\n",
             1, 0, 0x3F3A, "", {{0, 0x3FFF}}},
    LoadCase{"ConfigurationAmidOtherWords", "", ":06400C00FF3F313F000000\n:00000001FF\n",
             1, 0, 0x3F31, leftOut("ligne 1, adresse 0x2008", "2 octets"), {}},
    LoadCase{"DeviceIdLeftOut", "", ":02400C00000DA5\n:00000001FF\n",
             1, 0, std::nullopt, leftOut("ligne 1, adresse 0x2006", "2 octets"), {}},
    LoadCase{"RecordAcrossTheTopOfProgramMemoryIntoTheIdWords", "",
             ":083FFC000134023403340434E3\n:00000001FF\n", 1024, 0x2000, std::nullopt, "",
             {{0x1FFD, 0x3FFF}, {0x1FFE, 0x3401}, {0x1FFF, 0x3402}}},
    LoadCase{"SameConfigurationWordTwice", "", ":02400E00F23F7F\n:02400E00F23F7F\n:00000001FF\n",
             1, 0, 0x3FF2, "", {}},
    LoadCase{"SameProgramWordTwice", "", ":0400000005280000CF\n:020002000000FC\n:00000001FF\n",
             1, 2, std::nullopt, "", {{0, 0x2805}, {1, 0}, {2, 0x3FFF}}},
    // Tools that fill the gaps with FF bytes: an erased word.
    LoadCase{"FilledWordFFFFIsErased", "", ":040000000528FFFFD1\n:00000001FF\n",
             1, 2, std::nullopt, "", {{0, 0x2805}, {1, 0x3FFF}}},
    // Some compilers set bits 14-15, which the chip does not have.
    LoadCase{"ConfigurationWordWithBits14And15", "", ":02400E0072FF3F\n:00000001FF\n",
             1, 0, 0xFF72, "", {}},
    LoadCase{"ConfigurationWordWithAndWithoutBits14And15", "",
             ":02400E0072FF3F\n:02400E00723FFF\n:00000001FF\n", 1, 0, 0xFF72, "", {}},
    LoadCase{"FilledWordAndErasedWordAreOneValue", "",
             ":040000000528FFFFD1\n:02000200FF3FBE\n:00000001FF\n",
             1, 2, std::nullopt, "", {{0, 0x2805}, {1, 0x3FFF}}},
    LoadCase{"RecordsAfterTheEndOfFileIgnored", "",
             ":00000001FF\n:02400E003A3F37\n:020010000528C1\n",
             1, 0, std::nullopt, "", {{8, 0x3FFF}}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

struct FillCase {
    std::string name;
    std::string records;  // words 0x3400 + address from address 0
    std::int32_t words;
};

// Pairs each set of records with and without a configuration record, since the erased cells must
// come out the same either way.
class FillsErasedCells : public ProgramImageTest,
                         public ::testing::WithParamInterface<std::tuple<FillCase, bool>> {};

// The run walks whole rows, rounded up past a row's half: 8 words give two rows.
TEST_P(FillsErasedCells, WithTheChipsErasedWordOnEveryRowARunWalks) {
    const auto& [c, withConfiguration] = GetParam();
    image.load(folder.write(
        "case.hex", c.records + (withConfiguration ? ":02400E00F23F7F\n" : "") + ":00000001FF\n"));
    // Reads two rows even when the file sizes the grid to one. With one to eight words, row 1 lies
    // past the grid's lines and must still read as erased.
    for (std::int32_t address = 0; address < 2 * WordGrid::kWordsPerRow; ++address) {
        // Each word in the records holds its own address, so a misplaced word shows. With three
        // words, addresses 0 to 2 read 0x3400 to 0x3402 and 3 to 15 read 0x3FFF.
        EXPECT_EQ(wordAt(image, address), address < c.words ? 0x3400 + address : 0x3FFF)
            << "word " << address;
    }
    EXPECT_EQ(image.End_Address(), c.words);
}

// Sixteen data bytes, low byte first, give words 0 to 7. The line break at the end lets the Nine
// case append a record at byte address 0x0010, which is word 8.
const std::string kEightWords = ":100000000034013402340334043405340634073434\n";

INSTANTIATE_TEST_SUITE_P(
    Words, FillsErasedCells,
    ::testing::Combine(::testing::Values(FillCase{"One", ":020000000034CA\n", 1},
                                         FillCase{"Three", ":060000000034013402345B\n", 3},
                                         FillCase{"Eight", kEightWords, 8},
                                         FillCase{"Nine", kEightWords + ":020010000834B2\n", 9}),
                       ::testing::Bool()),
    [](const auto& info) {
        // Combine yields each FillCase twice, and GoogleTest needs distinct test names within an
        // instantiation, hence the suffix.
        return std::get<0>(info.param).name +
               (std::get<1>(info.param) ? "WithConfiguration" : "WithoutConfiguration");
    });

struct FileWordsCase {
    std::string name;
    std::string records;  // before the end-of-file record
    FileWords words;
    friend void PrintTo(const FileWordsCase& c, std::ostream* os) { *os << c.name; }
};

class CountsFileWords : public ProgramImageTest,
                        public ::testing::WithParamInterface<FileWordsCase> {};

// FFFF is fill and is not counted, while 3FFF is a word the file gives and is. In the second case
// the program words 3001, FFFF, 3FFF count as 2, the ID words FFFF, 0007 as 1 and the EEPROM words
// FFFF, 0041, 0082 as 2. Gaps between records add nothing, and an address given first as FFFF and
// then as 3FFF counts once.
TEST_P(CountsFileWords, ThatTheFileGivesWithoutTheFill) {
    const FileWordsCase& c = GetParam();
    image.load(folder.write("case.hex", c.records + ":00000001FF\n"));
    EXPECT_EQ(image.fileWords().program, c.words.program);
    EXPECT_EQ(image.fileWords().id, c.words.id);
    EXPECT_EQ(image.fileWords().eeprom, c.words.eeprom);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, CountsFileWords, ::testing::Values(
    FileWordsCase{"WordsFarApart", ":020000000130CD\n:04200000860002282C\n", {3, 0, 0}},
    FileWordsCase{"FillIsNoWordAnErasedWordIsOne",
                  ":060000000130FFFFFF3F8D\n:04400000FFFF0700B7\n:06420000FFFF41008200F7\n",
                  {2, 1, 2}},
    FileWordsCase{"AWordGivenTwiceIsOne", ":040000000528FFFFD1\n:02000200FF3FBE\n", {2, 0, 0}},
    FileWordsCase{"ConfigurationAloneIsNone", ":02400E00F23F7F\n", {0, 0, 0}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(ProgramImageTest, TakesTheConfigurationWordOfEachFileAlone) {
    image.load(fixture("id_eeprom.hex"));
    EXPECT_EQ(image.Config_Word(), 0x0E42);
    // Comes right after a file with a configuration word; on a fresh image the missing value would
    // prove nothing.
    image.load(fixture("no_config.hex"));
    EXPECT_EQ(image.Config_Word(), std::nullopt) << "nothing of the protected file is kept";
    image.load(fixture("high_code_8k.hex"));
    EXPECT_EQ(image.Config_Word(), 0xFF72) << "bits 14-15 are kept as read";
}

TEST_F(ProgramImageTest, ARefusedFileLeavesTheConfigurationWordAsItWas) {
    // Both starting states are tried, no word and then 0x0E42, so a refused load that cleared the
    // value would show as well as one that set it.
    image.load(fixture("no_config.hex"));
    EXPECT_THROW(image.load(fixture("bad_checksum.hex")), UserError);
    EXPECT_EQ(image.Config_Word(), std::nullopt);
    image.load(fixture("id_eeprom.hex"));
    EXPECT_THROW(image.load(fixture("no_eof.hex")), UserError);
    EXPECT_EQ(image.Config_Word(), 0x0E42);
}

TEST_F(ProgramImageTest, AFileThatPlacesNoWordLeavesNothingToProgram) {
    // The large file comes first so that the next load has 1024 rows and an end address of 0x2000
    // to shrink from.
    image.load(fixture("high_code_8k.hex"));
    image.load(fixture("config_only.hex"));
    EXPECT_EQ(image.End_Address(), 0) << "nothing of the earlier file's extent is left";
    // One row remains, labelled 0000. The fill constant brings the ": " after the label itself.
    EXPECT_EQ(image.grid().lines().text(), "0000" + std::string(kFill3FFF));
    EXPECT_EQ(image.Config_Word(), 0x3FF2);
    EXPECT_TRUE(image.fileLoaded());
}

TEST_F(ProgramImageTest, ShowsOneOverflowNoticePerLoadNamingTheFirstDataLeftOut) {
    // Words 0x2004 and 0x2008, which the chip has no place for, after a program word.
    const auto path =
        folder.write("two.hex", ":020000000528D1\n:02400800341270\n:02401000341268\n:00000001FF\n");
    // Loaded twice on purpose: each load shows one notice for both places, two bytes at each, and
    // the second says 4 octets again, so the total starts over with each load.
    image.load(path);
    image.load(path);
    const std::string notice =
        "Dépassement de capacité : ligne 2, adresse 0x2004 : la puce n'a pas de place pour ces "
        "données, laissées de côté (4 octets en tout)";
    EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{notice, notice}));
}

struct IdEepromCase {
    std::string name;
    std::string records;  // before the end-of-file record
    // Empty, or four words as soon as one is set: a record at byte address 0x4004 sets word
    // 0x2002, the third, and the other three read 0x3FFF.
    std::vector<std::uint16_t> idWords;
    // Runs from EEPROM byte 0 to the highest byte set, with 0xFF in the gaps. A record at byte
    // address 0x4206 is word 0x2103, so its first value lands at index 3 after three 0xFF.
    std::vector<std::uint8_t> eeprom;
    std::string notice;  // the overflow notice, if any
    friend void PrintTo(const IdEepromCase& c, std::ostream* os) { *os << c.name; }
};

class LoadsIdAndEeprom : public ProgramImageTest,
                         public ::testing::WithParamInterface<IdEepromCase> {};

// An EEPROM byte takes a whole word in the file, and its high byte must be zero unless the word is
// FFFF fill. From 0011, 0122, 0033 the middle word is left out and reported while its neighbours
// are kept. A record with an odd address or odd length in these areas is left out whole with a
// notice, whereas the same fault in program memory refuses the file.
TEST_P(LoadsIdAndEeprom, KeepingWhatTheChipHasAPlaceFor) {
    const IdEepromCase& c = GetParam();
    image.load(folder.write("case.hex", c.records + ":00000001FF\n"));
    EXPECT_EQ(image.idEeprom().idWords(), c.idWords);
    EXPECT_EQ(image.idEeprom().eeprom(), c.eeprom);
    EXPECT_EQ(dialogs.messages(), noticesOf(c.notice));
}

// Stands for a file that sets no ID word, which differs from four erased ones.
const std::vector<std::uint16_t> kNoIdWords;
const std::vector<std::uint8_t> kNoEeprom;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, LoadsIdAndEeprom, ::testing::Values(
    IdEepromCase{"FourIdWords", ":084000000100020003000400AE\n", {1, 2, 3, 4}, kNoEeprom, ""},
    IdEepromCase{"OneIdWordTheOthersErased", ":024004000700B3\n",
                 {0x3FFF, 0x3FFF, 7, 0x3FFF}, kNoEeprom, ""},
    IdEepromCase{"FilledIdWordFFFFIsErased", ":084000000100FFFF03000400B2\n",
                 {1, 0x3FFF, 3, 4}, kNoEeprom, ""},
    IdEepromCase{"EepromFromAnOddByteOnTheRestErased", ":06420600410042004300EC\n", kNoIdWords,
                 {0xFF, 0xFF, 0xFF, 0x41, 0x42, 0x43}, ""},
    IdEepromCase{"SameByteTwice", ":044200001100220087\n:024200001100AB\n", kNoIdWords,
                 {0x11, 0x22}, ""},
    // A later record never cuts the bytes above the ones it sets.
    IdEepromCase{"ALowerByteSetAgainKeepsTheBytesAboveIt",
                 ":0842000011002200330044000C\n:024200001100AB\n", kNoIdWords,
                 {0x11, 0x22, 0x33, 0x44}, ""},
    IdEepromCase{"RecordsInFallingAddressOrderKeepEveryByte",
                 ":04420400330044003F\n:044200001100220087\n", kNoIdWords,
                 {0x11, 0x22, 0x33, 0x44}, ""},
    IdEepromCase{"FilledEepromByteFFFFIsErased", ":064200001100FFFF330076\n", kNoIdWords,
                 {0x11, 0xFF, 0x33}, ""},
    IdEepromCase{"FilledEepromByteAndFFAreOneValue", ":064200001100FFFF330076\n:02420200FF00BB\n",
                 kNoIdWords, {0x11, 0xFF, 0x33}, ""},
    IdEepromCase{"EepromWordWithAHighByteLeftOut", ":0642000011002201330051\n", kNoIdWords,
                 {0x11, 0xFF, 0x33}, leftOut("ligne 1, adresse 0x2101", "2 octets")},
    IdEepromCase{"LastEepromByteKeptTheWordAfterItLeftOut", ":0443FE0077008800BC\n", kNoIdWords,
                 [] { std::vector<std::uint8_t> e(256, 0xFF); e[255] = 0x77; return e; }(),
                 leftOut("ligne 1, adresse 0x2200", "2 octets")},
    IdEepromCase{"OddByteAddressLeftOutWhole", ":044201001100220086\n", kNoIdWords, kNoEeprom,
                 leftOut("ligne 1, adresse 0x2100", "4 octets")},
    IdEepromCase{"OddByteCountLeftOutWhole", ":03400000010002BA\n", kNoIdWords, kNoEeprom,
                 leftOut("ligne 1, adresse 0x2000", "3 octets")},
    IdEepromCase{"OneByteLeftOut", ":01420100417B\n", kNoIdWords, kNoEeprom,
                 leftOut("ligne 1, adresse 0x2100", "1 octet")},
    IdEepromCase{"NoPlaceAfterTheIdWordsAboveTheConfigurationOrTheEeprom",
                 ":02400800341270\n:02401000341268\n:024400000100B9\n", kNoIdWords, kNoEeprom,
                 leftOut("ligne 1, adresse 0x2004", "6 octets")}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(ProgramImageTest, ShowsTheIdAndEepromRowsAfterAnEmptyLineAndDropsThemWithTheFile) {
    image.load(fixture("eeprom_id_after_config.hex"));
    // Two line breaks are needed because the grid's text has none at its end: the first closes the
    // last program row, the second makes the empty line. Short rows are padded so that their
    // characters stay in the usual column.
    EXPECT_EQ(image.shownRows().text(),
              image.grid().lines().text() +
                  "\n\n"
                  "2000: 0001 0002 0003 0004                     ....    \n"
                  "2100: 0048 0069                               Hi      ");
    EXPECT_EQ(image.grid().lines().Count(), 2) << "the run's rows stay the program's";

    // This file has no ID or EEPROM data, so the separating empty line must go along with the
    // rows.
    image.load(fixture("plain_config.hex"));
    EXPECT_TRUE(image.idEeprom().idWords().empty());
    EXPECT_TRUE(image.idEeprom().eeprom().empty());
    EXPECT_EQ(image.shownRows().text(), image.grid().lines().text());
}

struct RefusedCase {
    std::string name;
    std::string fixture;  // a fixture file, or else
    std::string text;     // the text of a file written for the case
    // The complete message. Its line numbers start at 1 and count blank lines; a conflict between
    // two records names both lines.
    std::string error;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class Refuses : public ProgramImageTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refuses, AMalformedFileAndKeepsEverythingAsItWas) {
    const RefusedCase& c = GetParam();
    // A file is loaded first so that the snapshot holds real contents; on a blank image, a refused
    // load that wiped everything could pass.
    image.load(fixture("plain_config.hex"));
    const ImageState before = stateOf(image);

    const std::filesystem::path path = caseFile(c.fixture, c.text);
    EXPECT_EQ(testing::userErrorOf([&] { image.load(path); }), c.error);
    EXPECT_EQ(stateOf(image), before);
    // A refusal reaches the caller as an exception alone, with no dialog shown by the image.
    EXPECT_TRUE(dialogs.shown.empty());
}

const std::string kFirstRecord = ":100000000528000000000000090083168601831205\n";
// Expected for both kinds of extended address record, type 04 and type 02, when their value is not
// zero. A zero linear address is accepted.
const std::string kOtherChip =
    "adresse étendue non nulle, le fichier est destiné à un autre composant";
// Applies to program and ID words: 0x4000 already needs a fifteenth bit. FFFF is exempt as fill,
// and the configuration word may carry bits 14 and 15.
const std::string kNotThisFamily = "dépasse 14 bits : ce fichier n'est pas pour un PIC16F87x";
// Has no line number, since no record was found. Text ends at the first NUL, so a file that starts
// with one counts as empty; the s suffix on those literals keeps the NUL in the string.
const std::string kNoRecord = "Le fichier ne contient aucun enregistrement Intel HEX";
const std::string kIncomplete =
    "enregistrement de fin de fichier absent : le fichier est incomplet";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Malformed, Refuses, ::testing::Values(
    RefusedCase{"MissingMark", "", kFirstRecord + ";comment\n:00000001FF\n",
                "Ligne 2 : la ligne ne commence pas par « : »"},
    RefusedCase{"LeadingSpace", "", kFirstRecord + " :00000001FF\n",
                "Ligne 2 : la ligne ne commence pas par « : »"},
    RefusedCase{"NotHexDigit", "", ":02400E00F23G7F\n", "Ligne 1 : caractère non hexadécimal"},
    RefusedCase{"TooShort", "", kFirstRecord + ":0000001FF\n", "Ligne 2 : enregistrement trop court"},
    RefusedCase{"OddDigitCount", "", ":00000001FF0\n",
                "Ligne 1 : nombre impair de chiffres hexadécimaux"},
    RefusedCase{"ByteCountMismatch", "", kFirstRecord + ":03400E00F23F7F\n",
                "Ligne 2 : nombre d'octets annoncé (3) différent des données (2)"},
    RefusedCase{"Checksum", "", ":02400E00F23F7E\n", "Ligne 1 : somme de contrôle incorrecte"},
    RefusedCase{"UnknownType", "", ":00000006FA\n", "Ligne 1 : type d'enregistrement inconnu (06)"},
    RefusedCase{"NonZeroLinearAddress", "", ":020000040001F9\n", "Ligne 1 : " + kOtherChip},
    RefusedCase{"NonZeroSegmentAddress", "", ":020000021000EC\n", "Ligne 1 : " + kOtherChip},
    RefusedCase{"OddAddressInProgramMemory", "", ":02001100FF3FAF\n",
                "Ligne 1 : adresse impaire en mémoire programme"},
    RefusedCase{"OddAddressReachingTheTop", "", ":023FFF000102BD\n",
                "Ligne 1 : adresse impaire en mémoire programme"},
    RefusedCase{"OddCountInProgramMemory", "", ":03001000010203E7\n",
                "Ligne 1 : nombre d'octets impair en mémoire programme"},
    RefusedCase{"LowHalfOfConfigurationWord", "", ":01400E00F2BF\n",
                "Ligne 1 : mot de configuration incomplet"},
    RefusedCase{"HighHalfOfConfigurationWord", "", ":01400F003F71\n",
                "Ligne 1 : mot de configuration incomplet"},
    RefusedCase{"LineNumbersCountBlankLines", "",
                kFirstRecord + "\r\n  \r\n:02400E00F23F7E\r\n:00000001FF\r\n",
                "Ligne 4 : somme de contrôle incorrecte"},
    RefusedCase{"FaultAfterLowercaseRecords", "", ":020000040000fa\n:02400e00f23f7e\n",
                "Ligne 2 : somme de contrôle incorrecte"},
    RefusedCase{"ProgramWordOf16Bits", "", kFirstRecord + ":0200020000C03C\n:00000001FF\n",
                "Ligne 2 : le mot 0xC000 " + kNotThisFamily},
    RefusedCase{"ProgramWordOf15Bits", "", ":020002000040BC\n:00000001FF\n",
                "Ligne 1 : le mot 0x4000 " + kNotThisFamily},
    RefusedCase{"IdWordOf16Bits", "", ":02400400018039\n:00000001FF\n",
                "Ligne 1 : le mot 0x8001 " + kNotThisFamily},
    RefusedCase{"TwoValuesForAProgramWord", "",
                ":020000040000FA\n:020000000528D1\n:020010000130BD\n\n:020000000628D0\n"
                ":00000001FF\n",
                "Lignes 2 et 5 : deux valeurs pour le mot 0x0000"},
    RefusedCase{"TwoValuesForAnIdWord", "", ":024000000700B7\n:024000000800B6\n:00000001FF\n",
                "Lignes 1 et 2 : deux valeurs pour le mot 0x2000"},
    RefusedCase{"TwoValuesForTheConfigurationWord", "",
                ":02400E003A3F37\n:02400E00F23F7F\n:00000001FF\n",
                "Lignes 1 et 2 : deux valeurs pour le mot 0x2007"},
    RefusedCase{"TwoValuesForAFilledProgramWord", "",
                ":040000000528FFFFD1\n:020002000528CF\n:00000001FF\n",
                "Lignes 1 et 2 : deux valeurs pour le mot 0x0001"},
    RefusedCase{"TwoValuesForAFilledEepromByte", "",
                ":064200001100FFFF330076\n:02420200410079\n:00000001FF\n",
                "Lignes 1 et 2 : deux valeurs pour l'octet EEPROM 0x01"},
    RefusedCase{"TwoValuesForAnEepromByte", "",
                ":044200001000110099\n:02420200220098\n:00000001FF\n",
                "Lignes 1 et 2 : deux valeurs pour l'octet EEPROM 0x01"},
    RefusedCase{"EmptyFile", "", "", kNoRecord},
    RefusedCase{"BlankLinesOnly", "", "\r\n \n\t\n", kNoRecord},
    RefusedCase{"TextEndsAtLeadingNul", "", "\0:00000001FF\n"s, kNoRecord},
    RefusedCase{"NoEndOfFileRecord", "", kFirstRecord + ":02400E00F23F7F\n",
                "Ligne 2 : " + kIncomplete},
    RefusedCase{"NoEndOfFileRecordBeforeBlankLines", "", kFirstRecord + "\n:02400E00F23F7F\r\n \n\n",
                "Ligne 3 : " + kIncomplete},
    RefusedCase{"EndOfFileRecordPastANul", "", kFirstRecord + "\0:00000001FF\n"s,
                "Ligne 1 : " + kIncomplete},
    RefusedCase{"NoEndOfFileFixture", "no_eof.hex", "", "Ligne 2 : " + kIncomplete},
    RefusedCase{"BadChecksumFixture", "bad_checksum.hex", "",
                "Ligne 3 : somme de contrôle incorrecte"},
    RefusedCase{"OtherChipFixture", "other_chip.hex", "", "Ligne 1 : " + kOtherChip}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(ProgramImageTest, RefusesAFileItCannotOpenAndKeepsEverythingAsItWas) {
    image.load(fixture("plain_config.hex"));
    const ImageState before = stateOf(image);
    // Opening a FIFO for reading normally waits until something opens it for writing, so a load
    // that just opened this path would hang the test instead of failing.
    const testing::UnwrittenFifo fifo(folder.path() / "fifo.hex");
    for (const std::filesystem::path& path :
         {folder.path() / "missing.hex", folder.path(), fifo.path()}) {
        EXPECT_EQ(testing::userErrorOf([&] { image.load(path); }),
                  "Impossible d'ouvrir le fichier " + path.string());
        // Checked after each path, so that a change is pinned to the one that caused it.
        EXPECT_EQ(stateOf(image), before);
    }
}

TEST_F(ProgramImageTest, TakesUpToFourMebibytesOfText) {
    // A complete file is padded with text past its end-of-file record, which places no word, to
    // reach the capacity exactly; the 1 taken off is for the semicolon.
    const std::string hex = contentsOf(fixture("plain_config.hex"));
    std::string text =
        hex + ";" + std::string(ProgramImage::kRawTextCapacity - hex.size() - 1, 'x');
    ASSERT_EQ(text.size(), std::size_t{4 * 1024 * 1024});
    image.load(folder.write("full.hex", text));
    EXPECT_EQ(image.rawText(), text);
    EXPECT_EQ(image.End_Address(), 32);
    const ImageState full = stateOf(image);

    // One byte over the limit is refused, and the full image loaded before must survive it.
    text += 'x';
    EXPECT_EQ(testing::userErrorOf([&] { image.load(folder.write("over.hex", text)); }),
              "Le texte dépasse la capacité du mémo");
    EXPECT_EQ(stateOf(image), full);
}

}  // namespace
}  // namespace varnok
