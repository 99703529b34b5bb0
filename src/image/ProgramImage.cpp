#include "image/ProgramImage.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "image/HexCells.h"
#include "image/HexRecords.h"
#include "image/HexText.h"
#include "image/LineList.h"
#include "image/Rounding.h"

namespace varnok {
namespace {

// Sizing pass: walks the records' addresses until one lies past program memory. The rows reach
// the row of the record examined just before the last one.
int sizingPass(const std::vector<RecordLine>& records) {
    std::int32_t a = 0;
    std::int32_t prev = 0;
    for (std::size_t i = 0; a < kProgramWords && i < records.size(); ++i) {
        prev = a;
        a = Word_Address(records[i].text.substr(3, 4));
    }
    // The rounding may reach past the last row of program memory, which a row has no place past.
    constexpr std::int64_t kLastRow = kProgramWords / WordGrid::kWordsPerRow - 1;
    return static_cast<int>(std::min(roundedHalfToEven(prev, WordGrid::kWordsPerRow), kLastRow));
}

}  // namespace

ProgramImage::ProgramImage(Dialogs& dialogs) : dialogs_(dialogs) {}

void ProgramImage::load(const std::filesystem::path& path, const std::function<void()>& accepted) {
    loadFileText(path, readTextFile(path, kRawTextCapacity), accepted);
}

void ProgramImage::loadFileText(const std::filesystem::path& path, std::string text,
                                const std::function<void()>& accepted) {
    loadOwnText(std::move(text), accepted);
    sourcePath_ = path;
}

void ProgramImage::loadText(std::string_view text) {
    loadOwnText(std::string(text.substr(0, text.find('\0'))), {});
    sourcePath_.clear();
}

// The records are read straight from the text, line by line, so that blank lines cost nothing.
void ProgramImage::loadOwnText(std::string text, const std::function<void()>& accepted) {
    const std::vector<RecordLine> records = checkedRecordLines(text);
    const HexCells cells(records);

    // Every check has passed: only now does the state change.
    if (accepted) {
        accepted();
    }
    // Every cell no record sets stays erased, on the chip as in the grid.
    grid_.Rebuild(sizingPass(records), kFill3FFF);
    placeProgramWords(cells);
    takeIdAndEeprom(cells);
    configWord_ = cells.at(kConfigWordAddress);
    fileWords_ = {cells.wordsGiven(0, kProgramWords), cells.wordsGiven(kIdWordAddress, kIdWords),
                  cells.wordsGiven(kEepromWordAddress, kEepromBytes)};
    rawText_ = std::move(text);
    if (cells.leftOut()) {
        dialogs_.lineMessage(leftOutNotice(*cells.leftOut()));
    }
}

// Each run of consecutive words goes into the grid at once.
void ProgramImage::placeProgramWords(const HexCells& cells) {
    std::string run;
    for (std::int32_t address = 0; address <= kProgramWords; ++address) {
        const std::optional<std::int32_t> word =
            address < kProgramWords ? cells.at(address) : std::nullopt;
        if (word) {
            run += hexWordText(static_cast<std::uint16_t>(*word));
        } else if (!run.empty()) {
            grid_.setCur_Address(address - static_cast<std::int32_t>(run.size() / 4));
            grid_.Affichage(run);
            run.clear();
        }
    }
}

void ProgramImage::takeIdAndEeprom(const HexCells& cells) {
    idEeprom_.clear();
    for (std::int32_t i = 0; i < kIdWords; ++i) {
        if (const std::optional<std::int32_t> word = cells.at(kIdWordAddress + i)) {
            idEeprom_.setIdWord(i, static_cast<std::uint16_t>(*word));
        }
    }
    for (std::int32_t i = 0; i < kEepromBytes; ++i) {
        if (const std::optional<std::int32_t> byte = cells.at(kEepromWordAddress + i)) {
            idEeprom_.setEepromByte(i, static_cast<std::uint8_t>(*byte));
        }
    }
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

}  // namespace varnok
