/*
 * Maps word addresses onto fixed columns of text rows and back: the address divided by eight gives
 * the row, the remainder the cell. Rebuild sets the fill and the blank rows, then Affichage
 * overwrites cells from the current address on, and reads decode the same text.
 */
#include "image/WordGrid.h"

#include <algorithm>

#include "image/HexText.h"

namespace varnok {
namespace {

// Text position of a cell's character (counted from 0 here).
constexpr std::size_t characterColumn(int cell) {
    // The eight cells end at 6 + 5 * 8 = 46, so the characters take positions 46 to 53 of the 54.
    return 46 + static_cast<std::size_t>(cell);
}

char upperDigit(char c) {
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Writes one word's four digits, the space after them and its character into a row's text.
void placeWord(std::string& text, int cell, std::string_view digits) {
    // Overwrites in place, so the text must already have its full length: cell 2 takes positions
    // 16 to 19.
    std::transform(digits.begin(), digits.end(), text.data() + WordGrid::cellStart(cell),
                   upperDigit);
    text[WordGrid::cellStart(cell) + 4] = ' ';
    // Only the low byte is shown: 3F41 gives "A".
    text[characterColumn(cell)] =
        gridCharacter(static_cast<std::uint8_t>(Hex_Byte(digits.substr(2))));
}

}  // namespace

// Bytes from 0x80 up pass unchanged, one per column, so a row need not be valid UTF-8.
char gridCharacter(std::uint8_t byte) {
    return byte < 0x20 ? '.' : static_cast<char>(byte);
}

WordGrid::WordGrid() {
    Rebuild(127, kFill0FFF);
}

// The current address is left as it was, so callers set it before placing words.
void WordGrid::Rebuild(int R, std::string_view fill) {
    fill_ = fill;
    endAddress_ = 0;
    rows_.Clear();
    growTo(R);
}

void WordGrid::growTo(int row) {
    for (int r = rows_.Count(); r <= row; ++r) {
        rows_.Add(blankRow(r));
    }
}

std::string WordGrid::blankRow(int i) const {
    return hexWordText(static_cast<std::uint16_t>(kWordsPerRow * i)) + fill_;
}

// Words going to the same row are written into one copy of its text, put back once.
void WordGrid::Affichage(std::string_view data) {
    std::size_t group = 0;
    // Each pass fills one row: ten words from address 6 put two in row 0 and eight in row 1.
    while (group + 4 <= data.size()) {
        const int rowIndex = curAddress_ / kWordsPerRow;
        growTo(rowIndex);
        std::string text = rows_.Get(rowIndex);
        for (int cell = curAddress_ % kWordsPerRow; cell < kWordsPerRow && group + 4 <= data.size();
             ++cell, group += 4) {
            placeWord(text, cell, data.substr(group, 4));
            ++curAddress_;
        }
        rows_.Put(rowIndex, std::move(text));
        // A later run may start lower, so the end never moves back.
        endAddress_ = std::max(endAddress_, curAddress_);
    }
}

std::string WordGrid::rowText(std::uint16_t address, std::span<const std::uint16_t> words) {
    std::string text = hexWordText(address) + ": ";
    text.resize(kRowLength, ' ');
    for (std::size_t cell = 0; cell < words.size(); ++cell) {
        placeWord(text, static_cast<int>(cell), hexWordText(words[cell]));
    }
    return text;
}

std::string WordGrid::row(int i) const {
    return i < rows_.Count() ? rows_.Get(i) : blankRow(i);
}

std::int32_t WordGrid::word(int i, int cell) const {
    return cellWord(row(i), cell);
}

std::string_view WordGrid::cellDigits(std::string_view rowText, int cell) {
    return rowText.substr(WordGrid::cellStart(cell), 4);
}

std::int32_t WordGrid::cellWord(std::string_view rowText, int cell) {
    const std::string_view digits = cellDigits(rowText, cell);
    // 3FFF reads as 63 * 256 + 255 = 16383.
    return Hex_Byte(digits.substr(0, 2)) * 256 + Hex_Byte(digits.substr(2, 2));
}

}  // namespace varnok
