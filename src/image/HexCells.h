#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/HexRecords.h"
#include "platform/LineText.h"

namespace varnok {

// Data a file gives that the chip has no place for: the first line and word address that give
// some, and how many bytes in all.
struct LeftOutData {
    int line;
    std::int32_t address;
    std::int32_t bytes;
};

// The "Dépassement de capacité" notice for data left out.
LineText leftOutNotice(const LeftOutData& leftOut);

// What a HEX file's data records give each cell of the chip, by word address as the grid shows
// it: program words 0x0000-0x1FFF, ID words 0x2000-0x2003, the configuration word 0x2007 and the
// EEPROM bytes 0x2100-0x21FF.
class HexCells {
public:
    // Reads the data records of checked record lines. Raises UserError naming the line of a
    // program or ID word wider than 14 bits, and both lines when two records give one cell
    // different 14-bit values. 0xFFFF, the gap fill of tools that fill with FF bytes, is an
    // erased cell: a program or ID word reads as 0x3FFF, an EEPROM byte as 0xFF, and in the
    // reserved words 0x2004-0x2006, as 0x3FFF there, it loses nothing. The configuration word is
    // kept as first given (bits 14-15 included).
    explicit HexCells(const std::vector<RecordLine>& records);

    // The value the file gives the cell, none when no record sets it.
    std::optional<std::int32_t> at(std::int32_t address) const;
    // How many of the `count` cells from `first` the file gives a value: a cell only the 0xFFFF
    // fill gives is none.
    std::int32_t wordsGiven(std::int32_t first, std::int32_t count) const;
    const std::optional<LeftOutData>& leftOut() const { return leftOut_; }

private:
    struct Cell {
        std::int32_t value = 0;
        int line = 0;         // 0 while no record sets the cell
        bool filled = false;  // every record that sets it gives the 0xFFFF fill
    };

    void readRecord(const RecordLine& record);
    bool takeWord(std::int32_t address, std::int32_t word, int line);
    void set(std::int32_t address, std::int32_t value, int line, bool filled);
    void leaveOut(int line, std::int32_t byteAddress, std::int32_t bytes);

    std::vector<Cell> cells_;
    std::optional<LeftOutData> leftOut_;
};

}  // namespace varnok
