#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace varnok {

enum class PortRegister { Data, Control };

// A line the system drives on the target board: one bit of one of the port's registers, the
// connector pin it leaves by and what it reaches on the board.
struct BoardLine {
    std::string_view name;
    PortRegister portRegister;
    std::uint8_t mask;
    int connectorPin;  // on the PC's DB-25 connector
    std::string_view portSignal;
    std::string_view onBoard;
    bool invertedByPort;  // the PC's hardware inverts it: bit 1 gives 0 V at the pin
    // What the user measures at the pin, high and low.
    std::string_view whenHigh;
    std::string_view whenLow;
};

// Every line the system drives, in the order the line test shows them. The PIC's pins are given
// for the 40-pin parts (874, 877) and then the 28-pin ones (873, 876).
inline constexpr std::array<BoardLine, 5> kBoardLines{{
    {"MCLR", PortRegister::Control, 0x01, 1, "Strobe, contrôle bit 0",
     "MCLR/Vpp (broche 1) : le reset", true, "5 V : PIC libéré", "0 V : PIC en reset"},
    {"PGC", PortRegister::Data, 0x08, 5, "D3, données bit 3",
     "RB6/PGC (broche 39 ou 27) : l'horloge", false, "5 V (4 V au moins)", "0 V"},
    {"PGD", PortRegister::Data, 0x02, 3, "D1, données bit 1",
     "RB7/PGD (broche 40 ou 28) : les données", false, "5 V (4 V au moins)", "0 V"},
    {"D6", PortRegister::Data, 0x40, 8, "D6, données bit 6",
     "hors du PIC ; à 1 en fin de programmation", false, "5 V", "0 V"},
    {"D7", PortRegister::Data, 0x80, 9, "D7, données bit 7",
     "hors du PIC ; à 1 en fin de programmation", false, "5 V", "0 V"},
}};

// The data line, which a board's return line brings back to a status input.
inline constexpr const BoardLine& kPgdLine = kBoardLines[2];
static_assert(kPgdLine.name == "PGD");

// Whether the line's connector pin is high while its register bit is `bit`.
constexpr bool pinHigh(const BoardLine& line, bool bit) {
    return bit != line.invertedByPort;
}

}  // namespace varnok
