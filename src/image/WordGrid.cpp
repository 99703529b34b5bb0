#include "image/WordGrid.h"

#include "image/HexText.h"

namespace varnok {
namespace {

// Text positions of a cell (counted from 0 here).
constexpr std::size_t cellStart(int cell) { return 6 + 5 * static_cast<std::size_t>(cell); }
constexpr std::size_t characterColumn(int cell) { return 46 + static_cast<std::size_t>(cell); }

}  // namespace

char gridCharacter(std::uint8_t byte) { return byte < 0x20 ? '.' : static_cast<char>(byte); }

WordGrid::WordGrid() { Rebuild(127, kFill0FFF); }

void WordGrid::Rebuild(int R, std::string_view fill) {
    fill_ = fill;
    rows_.Clear();
    growTo(R);
}

void WordGrid::growTo(int row) {
    for (int r = rows_.Count(); r <= row; ++r) {
        rows_.Add(blankRow(r));
    }
}

std::string WordGrid::blankRow(int i) const {
    return hexWordText(static_cast<std::uint16_t>(kWordsPerRow * i)) + std::string(fill_);
}

void WordGrid::Affichage(std::string_view data) {
    for (std::size_t group = 0; group + 4 <= data.size(); group += 4) {
        const std::string_view digits = data.substr(group, 4);
        const std::int32_t a = Cur_Address;
        const int rowIndex = a / kWordsPerRow;
        const int cell = a % kWordsPerRow;
        growTo(rowIndex);
        std::string text = rows_.Get(rowIndex);
        text.replace(cellStart(cell), 4, digits);
        text[cellStart(cell) + 4] = ' ';
        text[characterColumn(cell)] = gridCharacter(static_cast<std::uint8_t>(Hex_Byte(digits.substr(2))));
        Cur_Address = a + 1;
        End_Address = a + 1;
        rows_.Put(rowIndex, std::move(text));
    }
}

std::string WordGrid::row(int i) const {
    return i < rows_.Count() ? rows_.Get(i) : blankRow(i);
}

std::int32_t WordGrid::word(int i, int cell) const {
    const std::string text = row(i);
    const std::string_view digits = std::string_view(text).substr(cellStart(cell), 4);
    return Hex_Byte(digits.substr(0, 2)) * 256 + Hex_Byte(digits.substr(2, 2));
}

}  // namespace varnok
