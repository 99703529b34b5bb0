#include "image/ProgramImage.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "image/HexRecords.h"
#include "image/HexText.h"
#include "image/LineList.h"
#include "image/Rounding.h"

namespace varnok {
namespace {

// Blank rows show 0FFF when the last address the sizing pass examined is below this, else 3FFF.
constexpr std::int32_t kFill3FFFFrom = 0x03FF;

struct GridSize {
    int R;
    std::string_view fill;
};

// Sizing pass: walks the records' addresses until one lies past program memory. The rows reach
// the row of the record examined just before the last one.
GridSize sizingPass(const std::vector<std::string_view>& records) {
    std::int32_t a = 0;
    std::int32_t prev = 0;
    for (std::size_t i = 0; a < kProgramWords && i < records.size(); ++i) {
        prev = a;
        a = Word_Address(records[i].substr(3, 4));
    }
    // The rounding may reach past the last row of program memory, which a row has no place past.
    constexpr std::int64_t kLastRow = kProgramWords / WordGrid::kWordsPerRow - 1;
    return {static_cast<int>(std::min(roundedHalfToEven(prev, WordGrid::kWordsPerRow), kLastRow)),
            a < kFill3FFFFrom ? kFill0FFF : kFill3FFF};
}

// The word at byte address `at` of a record from byte address `start`: low byte first.
std::int32_t wordAt(std::string_view data, std::int32_t start, std::int32_t at) {
    const std::size_t digit = 2 * static_cast<std::size_t>(at - start);
    return Hex_Byte(data.substr(digit, 2)) + 256 * Hex_Byte(data.substr(digit + 2, 2));
}

}  // namespace

ProgramImage::ProgramImage(Dialogs& dialogs) : dialogs_(dialogs) {}

void ProgramImage::load(const std::filesystem::path& path, const std::function<void()>& accepted) {
    loadOwnText(readTextFile(path, kRawTextCapacity), accepted);
    sourcePath_ = path;
}

void ProgramImage::loadText(std::string_view text) {
    loadOwnText(std::string(text.substr(0, text.find('\0'))), {});
    sourcePath_.clear();
}

// The records are read straight from the text, line by line, so that blank lines cost nothing.
void ProgramImage::loadOwnText(std::string text, const std::function<void()>& accepted) {
    const std::vector<std::string_view> records = checkedRecordLines(text);

    // Every check has passed: only now does the state change.
    if (accepted) {
        accepted();
    }
    const GridSize size = sizingPass(records);
    grid_.Rebuild(size.R, size.fill);
    idEeprom_.clear();
    configWord_.reset();
    overflowShown_ = false;
    bool Reading = true;
    for (std::size_t j = 0; Reading && j < records.size(); ++j) {
        Reading = Read_HexFile(records[j]);
    }
    rawText_ = std::move(text);
}

// Handles one checked record line; false once it is the end-of-file record, after which
// nothing is read. Address and start records carry no words.
bool ProgramImage::Read_HexFile(std::string_view line) {
    const std::int32_t type = recordType(line);
    if (type != kDataRecord) {
        return type != kEndOfFileRecord;
    }
    const std::int32_t start = recordByteAddress(line);
    const std::int32_t count = recordByteCount(line);
    const std::string_view data = recordData(line);
    // Such a record is out of step with the words: none of its bytes can be trusted.
    const bool idOrEeprom = idBytesIn(start, count) + eepromBytesIn(start, count) > 0;
    if (idOrEeprom && (start % 2 != 0 || count % 2 != 0)) {
        showOverflowOnce();
        return true;
    }

    const std::int32_t programBytes = programBytesIn(start, count);
    if (programBytes > 0) {
        grid_.setCur_Address(start / 2);
        grid_.Affichage(Swap_Bytes(data.substr(0, 2 * static_cast<std::size_t>(programBytes))));
    }
    const std::int32_t configBytes = configBytesIn(start, count);
    if (configBytes > 0) {
        const auto offset = static_cast<std::size_t>(2 * kConfigWordAddress - start);
        configWord_ = Hex_Word(Swap_Bytes(data.substr(2 * offset, 4)), dialogs_);
    }
    const std::int32_t idEepromBytes = idOrEeprom ? takeIdAndEeprom(start, count, data) : 0;
    if (count > programBytes + configBytes + idEepromBytes) {
        showOverflowOnce();
    }
    return true;
}

// Takes a record's ID words and EEPROM bytes and gives how many of its bytes they used. An
// EEPROM word whose high byte is not 0 has no place in the chip and is left out.
std::int32_t ProgramImage::takeIdAndEeprom(std::int32_t start, std::int32_t count,
                                           std::string_view data) {
    std::int32_t used = 0;
    for (std::int32_t at = start; at < start + count; at += 2) {
        const std::int32_t address = at / 2;
        const std::int32_t word = wordAt(data, start, at);
        if (address >= kIdWordAddress && address < kIdWordAddress + kIdWords) {
            idEeprom_.setIdWord(address - kIdWordAddress, static_cast<std::uint16_t>(word));
            used += 2;
        } else if (address >= kEepromWordAddress && address < kEepromWordAddress + kEepromBytes &&
                   word <= 0xFF) {
            idEeprom_.setEepromByte(address - kEepromWordAddress, static_cast<std::uint8_t>(word));
            used += 2;
        }
    }
    return used;
}

LineList ProgramImage::shownRows() const {
    LineList shown = grid_.lines();
    const std::vector<std::string> rows = idEeprom_.rows();
    if (!rows.empty()) {
        shown.Add({});
    }
    for (const std::string& row : rows) {
        shown.Add(row);
    }
    return shown;
}

// Data the chip has no place for is left out; one notice per load is enough.
void ProgramImage::showOverflowOnce() {
    if (!overflowShown_) {
        overflowShown_ = true;
        dialogs_.message(std::string(kOverflowMessage));
    }
}

}  // namespace varnok
