#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace varnok {

// Intel HEX record types.
inline constexpr std::int32_t kDataRecord = 0x00;
inline constexpr std::int32_t kEndOfFileRecord = 0x01;
inline constexpr std::int32_t kExtendedSegmentAddressRecord = 0x02;
inline constexpr std::int32_t kExtendedLinearAddressRecord = 0x04;
inline constexpr std::int32_t kLastRecordType = 0x05;

// Where a PIC16F87x file's words land (the file's byte address is twice the word address):
// program memory is words 0x0000 to 0x1FFF; above it the four ID words, the configuration word
// and the data EEPROM, one byte in the low byte of each word from 0x2100.
inline constexpr std::int32_t kProgramWords = 0x2000;
inline constexpr std::int32_t kIdWordAddress = 0x2000;
inline constexpr std::int32_t kIdWords = 4;
inline constexpr std::int32_t kConfigWordAddress = 0x2007;
inline constexpr std::int32_t kEepromWordAddress = 0x2100;
inline constexpr std::int32_t kEepromBytes = 256;

// Fields of a well-formed record line ":LLAAAATT" + data + "CC".
std::int32_t recordByteCount(std::string_view line);
std::int32_t recordByteAddress(std::string_view line);
std::int32_t recordType(std::string_view line);
// The data bytes' hex digits, as they stand in the line.
std::string_view recordData(std::string_view line);

// How many of count bytes from byte address start lie in program memory, and how many of them
// are the configuration word's two bytes.
std::int32_t programBytesIn(std::int32_t start, std::int32_t count);
std::int32_t configBytesIn(std::int32_t start, std::int32_t count);
// The same for the ID words' and the data EEPROM's regions of the file.
std::int32_t idBytesIn(std::int32_t start, std::int32_t count);
std::int32_t eepromBytesIn(std::int32_t start, std::int32_t count);

// A record line as it stands in the file, and its number there, counted from 1.
struct RecordLine {
    std::string_view text;
    int number;
    friend bool operator==(const RecordLine&, const RecordLine&) = default;
};

// The record lines of a HEX file's text up to and including the first end-of-file record,
// without their trailing spaces, tabs and CRs; blank lines are skipped and the lines after the
// end-of-file record ignored. Raises UserError naming the line (counted from 1) and the fault of
// the first malformed record, or the last record line of a text cut short before its end-of-file
// record, or when the text holds no record.
std::vector<RecordLine> checkedRecordLines(std::string_view text);

}  // namespace varnok
