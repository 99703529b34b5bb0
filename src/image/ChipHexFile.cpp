/*
 * Writes a chip's contents as Intel HEX text. fileWords lists the cells worth writing by word
 * address, chipHexText groups neighbours into data records, and record formats each line with its
 * checksum. Word addresses are doubled into byte addresses only when a record is made. saveChipHex
 * builds the whole text before handing it over to be written.
 */
#include "image/ChipHexFile.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "image/HexRecords.h"
#include "image/HexText.h"

namespace varnok {
namespace {

// At two bytes a word, a data record holds at most 16 bytes.
constexpr std::int32_t kWordsPerRecord = 8;

// A word the file gives, at its word address.
struct FileWord {
    std::int32_t address;
    std::uint16_t value;
};

// Appends the cells that are not erased, numbering them from `first`. The gaps left by erased
// cells later end a record.
template <class Cell>
void addSetCells(std::vector<FileWord>& words, std::int32_t first, std::span<const Cell> cells,
                 Cell erased) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] != erased) {
            words.push_back({first + static_cast<std::int32_t>(i), cells[i]});
        }
    }
}

// The words the file gives, in ascending address order.
std::vector<FileWord> fileWords(const ChipImage& chip) {
    std::vector<FileWord> words;
    // The cell type is named because it could not be deduced through the conversion to std::span.
    addSetCells<std::uint16_t>(words, 0, chip.program, ChipImage::kErasedWord);
    addSetCells<std::uint16_t>(words, kIdWordAddress, chip.id, ChipImage::kErasedWord);
    // Given even when erased, so the list is not empty and the file states the configuration
    // outright.
    words.push_back({kConfigWordAddress, chip.config});
    // An EEPROM byte is widened to a word with a zero upper half, so 0x41 goes out as 41 00.
    addSetCells<std::uint8_t>(words, kEepromWordAddress, chip.eeprom, ChipImage::kErasedByte);
    return words;
}

// One line: the data length, the address with its high byte first, the type, the data, then the
// checksum. The length has a single byte, so `data` must not exceed 255 bytes.
std::string record(std::int32_t byteAddress, std::int32_t type,
                   std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> bytes{
        static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(byteAddress >> 8),
        static_cast<std::uint8_t>(byteAddress & 0xFF), static_cast<std::uint8_t>(type)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    std::string line = ":";
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : bytes) {
        line += hexByteText(byte);
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    // The checksum makes all the bytes add up to 0 modulo 256: the end record's bytes 00 00 00 01
    // sum to 1, which gives FF.
    return line + hexByteText(static_cast<std::uint8_t>(-sum)) + '\n';
}

}  // namespace

std::string chipHexText(const ChipImage& chip) {
    // Every byte address of the chip lies below 0x10000: one record of the upper address, at
    // the start, serves the whole file.
    std::string text = record(0, kExtendedLinearAddressRecord, std::array<std::uint8_t, 2>{});
    const std::vector<FileWord> words = fileWords(chip);
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Low byte first, the opposite of the address order in the record's head.
        data.push_back(static_cast<std::uint8_t>(words[i].value & 0xFF));
        data.push_back(static_cast<std::uint8_t>(words[i].value >> 8));
        const std::int32_t next = words[i].address + 1;
        // A record ends at the last word, before a gap, or at a multiple of 8. Words 5 to 8 make
        // two records: after word 7, `next` is 8 and three words go out at byte address (8 - 3) *
        // 2 = 10; word 8 starts the next at 16.
        if (i + 1 == words.size() || words[i + 1].address != next || next % kWordsPerRecord == 0) {
            const auto wordCount = static_cast<std::int32_t>(data.size() / 2);
            text += record((next - wordCount) * 2, kDataRecord, data);
            // Without this the next record would repeat these bytes and compute its address from a
            // wrong count.
            data.clear();
        }
    }
    return text + record(0, kEndOfFileRecord, {});
}

void saveChipHex(const ChipImage& chip, const std::filesystem::path& path, ExistingFile existing) {
    writeFileAtomically(path, chipHexText(chip), existing);
}

}  // namespace varnok
