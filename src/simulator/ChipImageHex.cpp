#include "simulator/ChipImageHex.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnok {
namespace {

constexpr std::size_t kWordsPerRecord = 8;
constexpr std::uint8_t kDataRecord = 0x00;
constexpr std::uint8_t kEndOfFileRecord = 0x01;
constexpr std::uint8_t kExtendedLinearAddress = 0x04;
constexpr std::size_t kEepromWordAddress = 0x2100;

void appendByte(std::string& line, std::uint8_t byte, std::uint8_t& sum) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(byte));
    line += hex;
    sum = static_cast<std::uint8_t>(sum + byte);
}

// Words go into the file low byte first, at twice their word address.
std::string wordRecord(std::size_t wordAddress, std::span<const std::uint16_t> words) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t word : words) {
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return hexRecord(static_cast<std::uint16_t>(wordAddress * 2), kDataRecord, bytes);
}

// A record for each run of words that are not `erased`, from word address `base` on; a record
// never crosses a 16-byte boundary.
std::string programmedRuns(std::size_t base, std::span<const std::uint16_t> words,
                           std::uint16_t erased) {
    std::string hex;
    std::size_t first = 0;
    while (first < words.size()) {
        if (words[first] == erased) {
            ++first;
            continue;
        }
        std::size_t end = first + 1;
        while (end < words.size() && end % kWordsPerRecord != 0 && words[end] != erased) {
            ++end;
        }
        hex += wordRecord(base + first, words.subspan(first, end - first));
        first = end;
    }
    return hex;
}

[[noreturn]] void unreadable(std::size_t line, const std::string& why) {
    throw std::runtime_error("HEX de la puce, ligne " + std::to_string(line) + " : " + why);
}

// The bytes of one record line, its checksum checked.
std::vector<std::uint8_t> recordBytes(std::string_view text, std::size_t line) {
    if (text.size() < 11 || text[0] != ':' || text.size() % 2 == 0) {
        unreadable(line, "pas un enregistrement");
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t sum = 0;
    for (std::size_t at = 1; at < text.size(); at += 2) {
        const std::string digits(text.substr(at, 2));
        char* end = nullptr;
        const auto byte = static_cast<std::uint8_t>(std::strtoul(digits.c_str(), &end, 16));
        if (*end != '\0') {
            unreadable(line, "chiffre hexadécimal attendu");
        }
        bytes.push_back(byte);
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    if (sum != 0 || bytes[0] + 5u != bytes.size()) {
        unreadable(line, "somme de contrôle ou longueur fausse");
    }
    return bytes;
}

// Every byte the records give, by byte address.
std::map<std::uint32_t, std::uint8_t> fileBytes(std::string_view hex) {
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::size_t line = 0;
    while (!hex.empty()) {
        const std::size_t end = std::min(hex.find('\n'), hex.size());
        std::string_view text = hex.substr(0, end);
        hex.remove_prefix(std::min(end + 1, hex.size()));
        ++line;
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        if (text.empty()) {
            continue;
        }
        const std::vector<std::uint8_t> record = recordBytes(text, line);
        const std::uint8_t type = record[3];
        const std::span<const std::uint8_t> data(record.data() + 4, record[0]);
        if (type == kEndOfFileRecord) {
            break;
        }
        if (type == kExtendedLinearAddress && data.size() == 2 && data[0] == 0 && data[1] == 0) {
            continue;
        }
        if (type != kDataRecord) {
            unreadable(line, "type d'enregistrement non pris en charge");
        }
        const std::uint32_t address = record[1] << 8 | record[2];
        for (std::size_t i = 0; i < data.size(); ++i) {
            bytes[address + static_cast<std::uint32_t>(i)] = data[i];
        }
    }
    return bytes;
}

// The cell at word address `word` of `cells`, which start at word address `first`, if any.
template <typename Cell>
Cell* cellAt(std::span<Cell> cells, std::size_t first, std::size_t word) {
    return word >= first && word - first < cells.size() ? &cells[word - first] : nullptr;
}

}  // namespace

ChipMemory chipMemoryFromHex(std::string_view hex, ChipPart part) {
    ChipMemory memory = ChipMemory::erased(part);
    std::map<std::uint32_t, std::uint16_t> words;
    for (const auto& [address, byte] : fileBytes(hex)) {
        std::uint16_t& word = words.try_emplace(address / 2, 0xFFFF).first->second;
        word = address % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | byte)
                                : static_cast<std::uint16_t>((word & 0x00FF) | byte << 8);
    }
    for (const auto& [address, word] : words) {
        const auto value = static_cast<std::uint16_t>(word & chip::kErasedWord);
        if (auto* cell = cellAt(std::span(memory.program), 0, address)) {
            *cell = value;
        } else if (auto* id =
                       cellAt(std::span<std::uint16_t>(memory.id), chip::kConfigSpace, address)) {
            *id = value;
        } else if (address == chip::kConfigWordAddress) {
            memory.config = value;
        } else if (auto* byte = cellAt(std::span(memory.eeprom), kEepromWordAddress, address)) {
            *byte = static_cast<std::uint8_t>(word);
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "HEX de la puce : mot 0x%04X hors de la puce",
                          static_cast<unsigned>(address));
            throw std::runtime_error(text);
        }
    }
    return memory;
}

std::string hexRecord(std::uint16_t byteAddress, std::uint8_t type,
                      std::span<const std::uint8_t> data) {
    std::string line = ":";
    std::uint8_t sum = 0;
    appendByte(line, static_cast<std::uint8_t>(data.size()), sum);
    appendByte(line, static_cast<std::uint8_t>(byteAddress >> 8), sum);
    appendByte(line, static_cast<std::uint8_t>(byteAddress & 0xFF), sum);
    appendByte(line, type, sum);
    for (const std::uint8_t byte : data) {
        appendByte(line, byte, sum);
    }
    std::uint8_t ignored = 0;
    appendByte(line, static_cast<std::uint8_t>(-sum), ignored);
    return line + "\n";
}

std::string chipImageHex(const ChipMemory& memory) {
    std::string hex = programmedRuns(0, memory.program, chip::kErasedWord);
    hex += programmedRuns(chip::kConfigSpace, memory.id, chip::kErasedWord);
    hex += wordRecord(chip::kConfigWordAddress, std::span(&memory.config, 1));
    // Each EEPROM byte is the low byte of a word from 0x2100.
    const std::vector<std::uint16_t> eeprom(memory.eeprom.begin(), memory.eeprom.end());
    hex += programmedRuns(kEepromWordAddress, eeprom, chip::kErasedByte);
    return hex + hexRecord(0, kEndOfFileRecord, {});
}

}  // namespace varnok
