#include "image/HexCells.h"

#include "image/HexText.h"
#include "platform/UserError.h"

namespace varnok {
namespace {

constexpr std::int32_t kCellCount = kEepromWordAddress + kEepromBytes;
constexpr std::int32_t kWidestWord = 0x3FFF;
constexpr std::int32_t kFilledWord = 0xFFFF;

bool isProgramOrIdWord(std::int32_t address) {
    return address < kIdWordAddress + kIdWords;
}

bool isEepromByte(std::int32_t address) {
    return address >= kEepromWordAddress && address < kCellCount;
}

// The word at byte offset `offset` of a record's data: low byte first.
std::int32_t wordAt(std::string_view data, std::int32_t offset) {
    const std::size_t digit = 2 * static_cast<std::size_t>(offset);
    return Hex_Byte(data.substr(digit, 2)) + 256 * Hex_Byte(data.substr(digit + 2, 2));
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
    if (recordType(record.text) != kDataRecord) {
        return;
    }
    const std::int32_t start = recordByteAddress(record.text);
    const std::int32_t count = recordByteCount(record.text);
    const std::string_view data = recordData(record.text);
    // Such a record is out of step with the words: none of its bytes can be trusted.
    if (idBytesIn(start, count) + eepromBytesIn(start, count) > 0 &&
        (start % 2 != 0 || count % 2 != 0)) {
        leaveOut(record.number, start, count);
        return;
    }
    for (std::int32_t at = start; at < start + count;) {
        const bool wholeWord = at % 2 == 0 && at + 1 < start + count;
        if (wholeWord && takeWord(at / 2, wordAt(data, at - start), record.number)) {
            at += 2;
        } else {
            const std::int32_t bytes = wholeWord ? 2 : 1;
            leaveOut(record.number, at, bytes);
            at += bytes;
        }
    }
}

// False when the chip has no place for the word.
bool HexCells::takeWord(std::int32_t address, std::int32_t word, int line) {
    if (address == kConfigWordAddress) {
        set(address, word, line);
        return true;
    }
    if (isProgramOrIdWord(address)) {
        if (word > kWidestWord && word != kFilledWord) {
            const std::string fault = "le mot 0x" + hexWordText(static_cast<std::uint16_t>(word)) +
                                      " dépasse 14 bits : ce fichier n'est pas pour un PIC16F87x";
            throw LineError({line, fault, "Ligne " + std::to_string(line) + " : " + fault});
        }
        set(address, word & kWidestWord, line);
        return true;
    }
    // An EEPROM byte takes the low byte of its word; a high byte other than 0 has no place.
    if (isEepromByte(address) && word <= 0xFF) {
        set(address, word, line);
        return true;
    }
    return false;
}

void HexCells::set(std::int32_t address, std::int32_t value, int line) {
    Cell& cell = cells_.at(static_cast<std::size_t>(address));
    if (cell.line != 0 && cell.value != value) {
        const std::string fault = "deux valeurs pour " + cellName(address);
        throw LineError({line, fault + ", l'autre à la ligne " + std::to_string(cell.line),
                         "Lignes " + std::to_string(cell.line) + " et " + std::to_string(line) +
                             " : " + fault});
    }
    cell = {value, line};
}

void HexCells::leaveOut(int line, std::int32_t byteAddress, std::int32_t bytes) {
    if (leftOut_) {
        leftOut_->bytes += bytes;
    } else {
        leftOut_ = LeftOutData{line, byteAddress / 2, bytes};
    }
}

}  // namespace varnok
