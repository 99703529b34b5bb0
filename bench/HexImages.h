#pragma once

#include <filesystem>

namespace varnok::bench {

// Writes an Intel HEX file of `words` program words from address 0 and the configuration word,
// as a compiler would: 16-byte data records, then the end-of-file record. With `everything`,
// the file also gives the four ID words and the 256 bytes of data EEPROM.
void writeHexImage(const std::filesystem::path& path, int words, bool everything);

}  // namespace varnok::bench
