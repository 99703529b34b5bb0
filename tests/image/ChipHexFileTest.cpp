#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "image/ChipHexFile.h"
#include "image/ProgramImage.h"
#include "support/FakeDialogs.h"
#include "support/TempFolder.h"

namespace varnok {
namespace {

using testing::TempFolder;

TEST(ChipHexFileTest, LaysTheChipOutAsCompilersWriteIt) {
    ChipImage chip = ChipImage::erased(4096, 128);
    // A gap, a run across a 16-byte boundary, the last word of a 4K part.
    chip.program[0] = 0x2805;
    chip.program[1] = 0x0000;
    chip.program[3] = 0x1683;
    chip.program[6] = 0x3001;
    chip.program[7] = 0x0086;
    chip.program[8] = 0x2808;
    chip.program[9] = 0x0009;
    chip.program[0x0FFF] = 0x2FFF;
    chip.id = {0x0001, 0x0002, ChipImage::kErasedWord, 0x0004};
    chip.config = 0x3F72;
    chip.eeprom[0] = 'H';
    chip.eeprom[1] = 'i';
    chip.eeprom[127] = 0x00;
    EXPECT_EQ(chipHexText(chip),
              ":020000040000FA\n"
              ":0400000005280000CF\n"
              ":0200060083165F\n"
              ":04000C000130860039\n"
              ":0400100008280900B3\n"
              ":021FFE00FF2FB3\n"
              ":0440000001000200B9\n"
              ":024006000400B4\n"
              ":02400E00723FFF\n"
              ":044200004800690009\n"
              ":0242FE000000BE\n"
              ":00000001FF\n");
}

TEST(ChipHexFileTest, AnErasedChipGivesItsConfigurationWordAlone) {
    EXPECT_EQ(chipHexText(ChipImage::erased(8192, 256)),
              ":020000040000FA\n"
              ":02400E00FF3F72\n"
              ":00000001FF\n");
}

// A chip some program was written to: words at the start and at the top of its memory, three
// ID words, the configuration word given, EEPROM bytes at both ends.
ChipImage programmed(std::size_t words, std::size_t bytes, std::uint16_t config) {
    ChipImage chip = ChipImage::erased(words, bytes);
    const std::array<std::uint16_t, 9> start{0x2805, 0x0000, 0x0000, 0x0000, 0x0009,
                                             0x1683, 0x0186, 0x1283, 0x3055};
    std::ranges::copy(start, chip.program.begin());
    chip.program[words - 9] = 0x0185;
    chip.program[words - 1] = 0x2FFF;
    chip.id = {0x0001, 0x0002, 0x0003, ChipImage::kErasedWord};
    chip.config = config;
    chip.eeprom[0] = 'H';
    chip.eeprom[1] = 'i';
    chip.eeprom[bytes - 1] = 0x00;
    return chip;
}

// Every cell set, none to its erased value.
ChipImage full8K() {
    ChipImage chip = ChipImage::erased(8192, 256);
    for (std::size_t i = 0; i < chip.program.size(); ++i) {
        chip.program[i] = static_cast<std::uint16_t>(i % ChipImage::kErasedWord);
    }
    for (std::size_t i = 0; i < chip.eeprom.size(); ++i) {
        chip.eeprom[i] = static_cast<std::uint8_t>(i % ChipImage::kErasedByte);
    }
    chip.id = {0x0000, 0x0001, 0x0002, 0x3FFE};
    chip.config = 0x3F3A;
    return chip;
}

ChipImage eepromOnly() {
    ChipImage chip = ChipImage::erased(8192, 256);
    chip.eeprom[0x10] = 0x42;
    chip.eeprom[0x11] = 0x00;
    return chip;
}

// What a protected PIC16F876A reads: zeros where its memory is protected.
ChipImage protectedRead() {
    ChipImage chip = ChipImage::erased(8192, 256);
    std::ranges::fill(chip.program, 0x0000);
    std::ranges::fill(chip.eeprom, 0x00);
    chip.config = 0x1E4A;
    chip.fromProtectedChip = true;
    return chip;
}

struct ChipCase {
    const char* name;
    std::function<ChipImage()> chip;
    friend void PrintTo(const ChipCase& chipCase, std::ostream* out) { *out << chipCase.name; }
};

class ChipHexRoundTripTest : public ::testing::TestWithParam<ChipCase> {
protected:
    ChipHexRoundTripTest() { saveChipHex(chip, saved, ExistingFile::Refuse); }

    ChipImage chip = GetParam().chip();
    TempFolder folder;
    std::filesystem::path saved = folder.path() / "chip.hex";
};

// The chip a loaded file gives a part of the image's sizes.
ChipImage chipOfLoad(const ProgramImage& image, const ChipImage& sizes) {
    ChipImage chip = ChipImage::erased(sizes.program.size(), sizes.eeprom.size());
    for (std::size_t address = 0; address < chip.program.size(); ++address) {
        const auto row = static_cast<int>(address / WordGrid::kWordsPerRow);
        const auto cell = static_cast<int>(address % WordGrid::kWordsPerRow);
        chip.program[address] = static_cast<std::uint16_t>(image.grid().word(row, cell));
    }
    std::ranges::copy(image.idEeprom().idWords(), chip.id.begin());
    const std::vector<std::uint8_t>& eeprom = image.idEeprom().eeprom();
    EXPECT_LE(eeprom.size(), chip.eeprom.size());
    std::copy_n(eeprom.begin(), std::min(eeprom.size(), chip.eeprom.size()), chip.eeprom.begin());
    EXPECT_TRUE(image.Config_Word().has_value());
    chip.config = static_cast<std::uint16_t>(image.Config_Word().value_or(0));
    return chip;
}

TEST_P(ChipHexRoundTripTest, LoadsBackAsTheSameChip) {
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);
    image.load(saved);
    EXPECT_LE(image.End_Address(), static_cast<std::int32_t>(chip.program.size()));
    EXPECT_TRUE(dialogs.shown.empty());
    ChipImage expected = chip;
    expected.fromProtectedChip = false;
    EXPECT_EQ(chipOfLoad(image, chip), expected);
}

// The file's bytes by byte address, as the chip's cells put them: each word low byte first at
// twice its word address, each EEPROM byte as the low byte of a word.
std::map<int, int> bytesOfCells(const ChipImage& chip) {
    std::map<int, int> bytes;
    const auto put = [&](std::size_t wordAddress, int word) {
        bytes[static_cast<int>(wordAddress * 2)] = word & 0xFF;
        bytes[static_cast<int>(wordAddress * 2 + 1)] = word >> 8;
    };
    for (std::size_t i = 0; i < chip.program.size(); ++i) {
        if (chip.program[i] != ChipImage::kErasedWord) {
            put(i, chip.program[i]);
        }
    }
    for (std::size_t i = 0; i < chip.id.size(); ++i) {
        if (chip.id[i] != ChipImage::kErasedWord) {
            put(kIdWordAddress + i, chip.id[i]);
        }
    }
    put(kConfigWordAddress, chip.config);
    for (std::size_t i = 0; i < chip.eeprom.size(); ++i) {
        if (chip.eeprom[i] != ChipImage::kErasedByte) {
            put(kEepromWordAddress + i, chip.eeprom[i]);
        }
    }
    return bytes;
}

// The bytes Debian's python3-intelhex reads in a file, by byte address; it checks every
// record's checksum and form.
std::map<int, int> bytesReadByIntelhex(const std::filesystem::path& file) {
    const std::string command = std::string(VARNOK_DEBIAN_PYTHON) +
                                " -c 'import sys, intelhex\n"
                                "hex = intelhex.IntelHex(sys.argv[1])\n"
                                "for address in hex.addresses(): print(address, hex[address])' " +
                                file.string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::map<int, int> bytes;
    int address = 0;
    int byte = 0;
    while (std::fscanf(pipe, "%d %d", &address, &byte) == 2) {
        bytes[address] = byte;
    }
    std::string rest;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        rest += static_cast<char>(c);
    }
    EXPECT_EQ(::pclose(pipe), 0) << rest;
    return bytes;
}

TEST_P(ChipHexRoundTripTest, AnotherReaderReadsTheChipsCells) {
    EXPECT_EQ(bytesReadByIntelhex(saved), bytesOfCells(chip));
}

INSTANTIATE_TEST_SUITE_P(
    Chips, ChipHexRoundTripTest,
    ::testing::Values(ChipCase{"PIC16F877", [] { return programmed(8192, 256, 0x3F72); }},
                      ChipCase{"PIC16F877A", [] { return programmed(8192, 256, 0x3F7A); }},
                      ChipCase{"PIC16F873", [] { return programmed(4096, 128, 0x3F32); }},
                      ChipCase{"Erased", [] { return ChipImage::erased(8192, 256); }},
                      ChipCase{"Full8K", full8K}, ChipCase{"EepromOnly", eepromOnly},
                      ChipCase{"Protected", protectedRead}),
    [](const ::testing::TestParamInfo<ChipCase>& info) { return info.param.name; });

}  // namespace
}  // namespace varnok
