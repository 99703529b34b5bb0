// Feeds arbitrary bytes through the whole load of "&Ouvrir Fichier" (line splitting, record
// checks, sizing and read passes, grid, state) and checks what a load promises: a refused file
// names the faulty line, or is refused whole, and changes nothing; a loaded one fits the grid.

#include <algorithm>
#include <charconv>
#include <string>

#include "FuzzCheck.h"
#include "image/HexRecords.h"
#include "image/HexText.h"
#include "image/ProgramImage.h"
#include "platform/UserError.h"
#include "support/FakeDialogs.h"
#include "support/ImageState.h"

namespace varnok {
namespace {

using fuzz::require;
using Shown = testing::FakeDialogs::Shown;

constexpr int kMostRows = kProgramWords / WordGrid::kWordsPerRow;
constexpr std::string_view kNoRecord = "Le fichier ne contient aucun enregistrement Intel HEX";

// A file loaded before, so that a refusal has something to keep.
constexpr std::string_view kEarlierFile =
    ":100000000528000000000000090083168601831205\n:02400E00F23F7F\n:00000001FF\n";

using testing::ImageState;
using testing::stateOf;

// Takes a line number of the text from the front of `text`: false when there is none.
bool takeLineNumber(std::string_view& text, int lineCount) {
    int line = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), line);
    const bool named =
        fault == std::errc{} && text.front() != '0' && line >= 1 && line <= lineCount;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return named;
}

// "Ligne N : fault", or "Lignes N et M : fault", N and M being lines of the text.
bool namesALine(std::string_view error, int lineCount) {
    constexpr std::string_view kLine = "Ligne ";
    constexpr std::string_view kLines = "Lignes ";
    constexpr std::string_view kAnd = " et ";
    constexpr std::string_view kSeparator = " : ";
    const bool two = error.starts_with(kLines);
    if (!two && !error.starts_with(kLine)) {
        return false;
    }
    error.remove_prefix(two ? kLines.size() : kLine.size());
    if (!takeLineNumber(error, lineCount)) {
        return false;
    }
    if (two) {
        if (!error.starts_with(kAnd)) {
            return false;
        }
        error.remove_prefix(kAnd.size());
        if (!takeLineNumber(error, lineCount)) {
            return false;
        }
    }
    return error.starts_with(kSeparator) && error.size() > kSeparator.size();
}

bool isUpperHexDigit(char c) {
    return isHexDigit(c) && !(c >= 'a' && c <= 'f');
}

// "AAAA: " then eight groups of four uppercase digits and a space, then eight characters.
bool isWellFormedRow(std::string_view row, int index) {
    if (row.size() != WordGrid::kRowLength ||
        row.substr(0, 6) != hexWordText(static_cast<std::uint16_t>(8 * index)) + ": ") {
        return false;
    }
    for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
        const std::string_view digits = WordGrid::cellDigits(row, cell);
        if (!std::all_of(digits.begin(), digits.end(), isUpperHexDigit) ||
            row[10 + 5 * cell] != ' ') {
            return false;
        }
    }
    return true;
}

void checkRefused(const UserError& error, const LineList& lines, const ImageState& before,
                  const ProgramImage& image, const testing::FakeDialogs& dialogs) {
    require(namesALine(error.what(), lines.Count()) || error.what() == kNoRecord,
            "a refusal names the faulty line, or has no record to read");
    require(stateOf(image) == before, "a refused file changes nothing");
    require(dialogs.shown.empty(), "a refused file shows nothing but its error");
}

void checkLoaded(std::string_view text, const ProgramImage& image,
                 const testing::FakeDialogs& dialogs) {
    const LineList& rows = image.grid().lines();
    require(rows.Count() >= 1 && rows.Count() <= kMostRows, "the grid has 1 to 1024 rows");
    for (int i = 0; i < rows.Count(); ++i) {
        require(isWellFormedRow(rows.Get(i), i), "every row is its address and eight words");
    }
    require(image.grid().fill() == kFill3FFF, "cells no record sets are erased");
    require(image.End_Address() >= 0 && image.End_Address() <= kProgramWords,
            "the end address lies within program memory");
    require(image.rawText() == text.substr(0, text.find('\0')),
            "the raw text is the file's text up to its first NUL byte");
    const bool noNotice = dialogs.shown.empty();
    const bool oneOverflow = dialogs.shown.size() == 1 &&
                             dialogs.shown.front().kind == Shown::Kind::Message &&
                             dialogs.shown.front().text.starts_with(kOverflowMessage);
    require(noNotice || oneOverflow, "a load shows at most the overflow notice, once");
}

}  // namespace
}  // namespace varnok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varnok;
    static testing::FakeDialogs dialogs;
    static const ProgramImage earlier = [] {
        ProgramImage image(dialogs);
        image.loadText(kEarlierFile);
        return image;
    }();

    const std::string_view text = fuzz::textOf(data, size);
    const LineList lines = LineList::fromText(text);
    ProgramImage image = earlier;
    const ImageState before = stateOf(image);
    dialogs.shown.clear();
    try {
        image.loadText(text);
    } catch (const UserError& error) {
        checkRefused(error, lines, before, image, dialogs);
        return 0;
    }
    checkLoaded(text, image, dialogs);
    return 0;
}
