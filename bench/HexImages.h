#pragma once

#include <filesystem>
#include <vector>

namespace varnok::bench {

// Writes an Intel HEX file of `words` program words from address 0 and the configuration word,
// as a compiler would: 16-byte data records, then the end-of-file record. With `everything`,
// the file also gives the four ID words and the 256 bytes of data EEPROM.
void writeHexImage(const std::filesystem::path& path, int words, bool everything);

// Program words from `start` on, none of them blank.
struct CodeBlock {
    int start;
    int count;
};

// The same with program words only in the blocks, as code at the bottom of memory and a runtime
// near its top leave them, and the configuration word.
void writeHexBlocks(const std::filesystem::path& path, const std::vector<CodeBlock>& blocks);

}  // namespace varnok::bench
