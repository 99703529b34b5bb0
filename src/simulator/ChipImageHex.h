#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "simulator/ChipMemory.h"

namespace varnok {

// The chip's memory as an Intel HEX file (INHX8M), in ascending address order: a data record for
// each run of programmed words (not 0x3FFF), at most 16 bytes and never across a 16-byte
// boundary, first in program memory, then in the ID words (byte address 0x4000); the
// configuration word always, at byte address 0x400E; the data EEPROM's programmed bytes (not
// 0xFF), each as a word 00xx from byte address 0x4200, in records of the same kind; then the
// end-of-file record. Lines end with LF.
std::string chipImageHex(const ChipMemory& memory);

// The memory of a chip of `part` that holds what an Intel HEX file (INHX8M, or INHX32 within
// the first 64 KiB) gives, erased elsewhere: the chip a test puts on the board before a run.
// Raises std::runtime_error, in French, on a line that is no record, a wrong checksum or an
// address the part does not have.
ChipMemory chipMemoryFromHex(std::string_view hex, ChipPart part);

// One Intel HEX record line, LF-ended: byte count, address, type, data and checksum.
std::string hexRecord(std::uint16_t byteAddress, std::uint8_t type,
                      std::span<const std::uint8_t> data);

}  // namespace varnok
