#include "image/HexCells.h"

#include <algorithm>

#include "image/HexText.h"
#include "platform/UserError.h"

namespace varnok {
namespace {

constexpr std::int32_t kCellCount = kEepromWordAddress + kEepromBytes;
// The widest 14-bit word is the erased one too.
constexpr std::int32_t kWidestWord = 0x3FFF;
constexpr std::int32_t kFilledWord = 0xFFFF;
constexpr std::int32_t kErasedByte = 0xFF;

bool isProgramOrIdWord(std::int32_t address) {
    return address < kIdWordAddress + kIdWords;
}

bool isEepromByte(std::int32_t address) {
    return address >= kEepromWordAddress && address < kCellCount;
}

// The reserved words and the device ID, between the ID words and the configuration word.
bool isReservedWord(std::int32_t address) {
    return address >= kIdWordAddress + kIdWords && address < kConfigWordAddress;
}

std::string cellName(std::int32_t address) {
    if (isEepromByte(address)) {
        return "l'octet EEPROM 0x" +
               hexByteText(static_cast<std::uint8_t>(address - kEepromWordAddress));
    }
    return "le mot 0x" + hexWordText(static_cast<std::uint16_t>(address));
}

}  // namespace

LineText leftOutNotice(const LeftOutData& leftOut) {
    const std::string what =
        "adresse 0x" + hexWordText(static_cast<std::uint16_t>(leftOut.address)) +
        " : la puce n'a pas de place pour ces données, laissées de côté (" +
        std::to_string(leftOut.bytes) + (leftOut.bytes == 1 ? " octet" : " octets") + " en tout)";
    return {
        leftOut.line, std::string(kOverflowMessage) + ", " + what,
        std::string(kOverflowMessage) + " : ligne " + std::to_string(leftOut.line) + ", " + what};
}

HexCells::HexCells(const std::vector<RecordLine>& records) : cells_(kCellCount) {
    for (const RecordLine& record : records) {
        readRecord(record);
    }
}

std::optional<std::int32_t> HexCells::at(std::int32_t address) const {
    const Cell& cell = cells_.at(static_cast<std::size_t>(address));
    return cell.line != 0 ? std::optional(cell.value) : std::nullopt;
}

// The record's checks leave program words whole and the configuration word complete; a byte out
// of step with the words anywhere else has no place in the chip.
void HexCells::readRecord(const RecordLine& record) {
    const std::int32_t count = recordByteCount(record.text);
    if (recordType(record.text) != kDataRecord || count == 0) {
        return;
    }
    const std::int32_t start = recordByteAddress(record.text);
    const std::string_view data = recordData(record.text);
    // Such a record is out of step with the words: none of its bytes can be trusted.
    if (idBytesIn(start, count) + eepromBytesIn(start, count) > 0 &&
        (start % 2 != 0 || count % 2 != 0)) {
        leaveOut(record.number, start, count);
        return;
    }
    // The words start at the first even byte; a byte before them or after them has no place.
    const bool leadingByte = start % 2 != 0;
    const std::int32_t first = leadingByte ? start + 1 : start;
    const std::int32_t end = start + count;
    if (leadingByte) {
        leaveOut(record.number, start, 1);
    }
    const std::string words = Swap_Bytes(data.substr(leadingByte ? 2 : 0));
    for (std::size_t digit = 0; digit < words.size(); digit += 4) {
        const std::int32_t at = first + static_cast<std::int32_t>(digit / 2);
        if (!takeWord(at / 2, Hex_Word(std::string_view(words).substr(digit, 4)), record.number)) {
            leaveOut(record.number, at, 2);
        }
    }
    if ((end - first) % 2 != 0) {
        leaveOut(record.number, end - 1, 1);
    }
}

// False when the chip has no place for the word. 0xFFFF, the gap fill of tools that fill with FF
// bytes, is an erased cell in every memory, and in the reserved words as 0x3FFF is.
bool HexCells::takeWord(std::int32_t address, std::int32_t word, int line) {
    const bool filled = word == kFilledWord;
    if (address == kConfigWordAddress) {
        set(address, word, line, false);
        return true;
    }
    if (isProgramOrIdWord(address)) {
        if (word > kWidestWord && !filled) {
            const std::string fault = "le mot 0x" + hexWordText(static_cast<std::uint16_t>(word)) +
                                      " dépasse 14 bits : ce fichier n'est pas pour un PIC16F87x";
            throw LineError({line, fault, "Ligne " + std::to_string(line) + " : " + fault});
        }
        set(address, word & kWidestWord, line, filled);
        return true;
    }
    // An EEPROM byte takes the low byte of its word; a high byte other than 0 has no place.
    if (isEepromByte(address) && (word <= kErasedByte || filled)) {
        set(address, word & kErasedByte, line, filled);
        return true;
    }
    // An erased word loses nothing where the chip has no place for it.
    return isReservedWord(address) && (word == kWidestWord || filled);
}

// Values are compared on the chip's 14 bits: a configuration word with bits 14-15 set is the
// same word without them, and the first value given is kept.
void HexCells::set(std::int32_t address, std::int32_t value, int line, bool filled) {
    Cell& cell = cells_.at(static_cast<std::size_t>(address));
    if (cell.line == 0) {
        cell = {value, line, filled};
        return;
    }
    if ((cell.value & kWidestWord) != (value & kWidestWord)) {
        const std::string fault = "deux valeurs pour " + cellName(address);
        throw LineError({line, fault + ", l'autre à la ligne " + std::to_string(cell.line),
                         "Lignes " + std::to_string(cell.line) + " et " + std::to_string(line) +
                             " : " + fault});
    }
    cell.filled = cell.filled && filled;
}

std::int32_t HexCells::wordsGiven(std::int32_t first, std::int32_t count) const {
    const auto begin = cells_.begin() + first;
    return static_cast<std::int32_t>(std::count_if(
        begin, begin + count, [](const Cell& cell) { return cell.line != 0 && !cell.filled; }));
}

void HexCells::leaveOut(int line, std::int32_t byteAddress, std::int32_t bytes) {
    if (leftOut_) {
        leftOut_->bytes += bytes;
    } else {
        leftOut_ = LeftOutData{line, byteAddress / 2, bytes};
    }
}

}  // namespace varnok
