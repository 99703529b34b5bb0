#pragma once

#include <filesystem>
#include <string>

#include "image/ChipImage.h"
#include "platform/AtomicFile.h"

namespace varnok {

// The chip image as an Intel HEX file in the INHX32 layout compilers write, LF-ended as the
// usual Linux assembler writes it: the extended linear address record of the upper address 0,
// then data records in ascending address order, 16 bytes at most and never across a 16-byte
// boundary, each word low byte first at twice its word address: the program words from byte 0,
// the ID words from byte 0x4000, the configuration word at 0x400E, the EEPROM bytes from 0x4200
// (one word each, high byte 00); then the end-of-file record. Erased program and ID words
// (0x3FFF) and erased EEPROM bytes (0xFF) are left out, as a compiler leaves out what a program
// does not set; the configuration word is always there, so that the file states the setting
// the chip runs with and a run programs it without asking about a missing one.
std::string chipHexText(const ChipImage& chip);

// Writes that text to the file at path as writeFileAtomically does: a failure never leaves a
// truncated file.
void saveChipHex(const ChipImage& chip, const std::filesystem::path& path, ExistingFile existing);

}  // namespace varnok
