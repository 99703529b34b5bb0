#include "HexImages.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "simulator/ChipImageHex.h"

namespace varnok::bench {
namespace {

constexpr int kRecordBytes = 16;
constexpr std::uint16_t kIdBytes = 0x4000;
constexpr std::uint16_t kConfigBytes = 0x400E;
constexpr std::uint16_t kEepromBytes = 0x4200;

// Little-endian words, split into records.
void writeWords(std::ofstream& out, std::uint16_t byteAddress, const std::vector<int>& words) {
    std::vector<std::uint8_t> bytes;
    for (const int word : words) {
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    for (std::size_t i = 0; i < bytes.size(); i += kRecordBytes) {
        const std::size_t end = std::min(bytes.size(), i + kRecordBytes);
        out << hexRecord(static_cast<std::uint16_t>(byteAddress + i), 0x00,
                         std::span(bytes).subspan(i, end - i));
    }
}

std::vector<int> programWords(CodeBlock block) {
    std::vector<int> program;
    for (int i = block.start; i < block.start + block.count; ++i) {
        program.push_back(0x3400 | ((i * 37 + 0x20) & 0xFF));  // retlw: a table of varied bytes
    }
    return program;
}

}  // namespace

void writeHexImage(const std::filesystem::path& path, int words, bool everything) {
    std::ofstream out(path, std::ios::binary);
    writeWords(out, 0, programWords({0, words}));
    if (everything) {
        writeWords(out, kIdBytes, {0x0001, 0x0002, 0x0003, 0x0004});
    }
    writeWords(out, kConfigBytes, {0x3F72});
    if (everything) {
        std::vector<int> eeprom;  // one byte per word, as compilers give data EEPROM
        for (int i = 0; i < 256; ++i) {
            eeprom.push_back(i);
        }
        writeWords(out, kEepromBytes, eeprom);
    }
    out << hexRecord(0, 0x01, {});
}

void writeHexBlocks(const std::filesystem::path& path, const std::vector<CodeBlock>& blocks) {
    std::ofstream out(path, std::ios::binary);
    for (const CodeBlock& block : blocks) {
        writeWords(out, static_cast<std::uint16_t>(2 * block.start), programWords(block));
    }
    writeWords(out, kConfigBytes, {0x3F72});
    out << hexRecord(0, 0x01, {});
}

}  // namespace varnok::bench
