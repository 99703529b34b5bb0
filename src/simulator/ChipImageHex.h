#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "simulator/ChipMemory.h"

namespace varnok {

// The chip's program memory and configuration word as an Intel HEX file (INHX8M): a data record
// for each run of programmed words (not 0x3FFF), at most 16 bytes and never across a 16-byte
// boundary, in ascending order; the configuration word always, at byte address 0x400E; then the
// end-of-file record. Lines end with LF.
std::string chipImageHex(const ChipMemory& memory);

// One Intel HEX record line, LF-ended: byte count, address, type, data and checksum.
std::string hexRecord(std::uint16_t byteAddress, std::uint8_t type,
                      std::span<const std::uint8_t> data);

}  // namespace varnok
