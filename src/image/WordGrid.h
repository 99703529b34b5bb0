#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "image/LineList.h"

namespace varnok {

// The two texts that follow a blank row's address: 0FFF only in the grid shown before any file,
// 3FFF, the chip's erased word, in every loaded image.
inline constexpr std::string_view kFill0FFF = ": 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF ........";
inline constexpr std::string_view kFill3FFF = ": 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF ........";

// The program image: one 54-character text row per eight consecutive words. The text is the
// storage; words are written into it and read back out of it at fixed positions.
class WordGrid {
public:
    static constexpr int kWordsPerRow = 8;
    static constexpr int kRowLength = 54;
    // Where the four digits of cell c begin in a row's text, counted from 0.
    static constexpr std::size_t cellStart(int cell) {
        return 6 + 5 * static_cast<std::size_t>(cell);
    }

    // 128 blank rows, 0000 to 03F8, with the 0FFF fill.
    WordGrid();

    // Clears the grid and, if R >= 0, adds the R + 1 blank rows 0 to R with the fill, which also
    // serves the rows that placing adds later. End_Address is 0 until a word is placed.
    void Rebuild(int R, std::string_view fill);
    // Places the words of data (4 hex digits each, high byte first; a trailing group of fewer
    // digits is dropped) from Cur_Address on, digits in uppercase. A word whose row lies past the
    // grid first adds blank rows of the current fill up to it.
    void Affichage(std::string_view data);

    // Row i (i >= 0); a row past the grid reads as a blank row of the current fill.
    std::string row(int i) const;
    // The word in cell c of row i, read back from the row's text.
    std::int32_t word(int i, int cell) const;
    // A row of up to eight words from word address `address`, in the grid's layout: the cells
    // after the last word, and their characters, are spaces.
    static std::string rowText(std::uint16_t address, std::span<const std::uint16_t> words);
    // The four digits of cell c in a row's text, and the word they give.
    static std::string_view cellDigits(std::string_view rowText, int cell);
    static std::int32_t cellWord(std::string_view rowText, int cell);

    const LineList& lines() const { return rows_; }
    std::string_view fill() const { return fill_; }

    // Where the next placed word goes.
    std::int32_t Cur_Address() const { return curAddress_; }
    void setCur_Address(std::int32_t address) { curAddress_ = address; }
    // One past the highest word placed since the last Rebuild, or 0 when none was.
    std::int32_t End_Address() const { return endAddress_; }

private:
    std::string blankRow(int i) const;
    void growTo(int row);

    LineList rows_;
    std::string fill_{kFill0FFF};
    std::int32_t curAddress_ = 0;
    std::int32_t endAddress_ = 0;
};

// The character-column entry for a byte: the byte itself, or "." below 0x20.
char gridCharacter(std::uint8_t byte);

}  // namespace varnok
