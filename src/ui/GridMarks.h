#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class QPlainTextEdit;

namespace varnok {

// A word of the grid that the chip read back otherwise than written: its address as HEX files
// give it (program words, then the ID words at 0x2000 and the EEPROM at 0x2100), and what its
// tooltip says.
struct MarkedCell {
    std::int32_t address;
    QString tip;
};

// Draws the marked words' digits yellow on red in the grid view, each with its tooltip, in place
// of the marks drawn before (none: the grid unmarked); a word the grid shows no digits of stays
// unmarked. The marks go with the grid's next text too.
void markGridCells(QPlainTextEdit& grid, const std::vector<MarkedCell>& cells);

}  // namespace varnok
