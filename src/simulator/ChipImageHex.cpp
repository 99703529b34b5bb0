#include "simulator/ChipImageHex.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace varnok {
namespace {

constexpr std::size_t kWordsPerRecord = 8;
constexpr std::uint8_t kDataRecord = 0x00;
constexpr std::uint8_t kEndOfFileRecord = 0x01;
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

}  // namespace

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
