#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "device/ParallelPort.h"
#include "device/StatusInputs.h"
#include "image/ChipImage.h"
#include "platform/UserError.h"
#include "programming/ChipParts.h"

namespace varnok {

// What a read of a code-protected chip is worth.
inline constexpr std::string_view kProtectedChipRead =
    "puce protégée : sa mémoire de programme se lit comme des zéros, cette lecture n'en est pas "
    "une copie";
inline constexpr std::string_view kProtectedEeprom =
    "l'EEPROM de cette puce est protégée : elle ne peut pas être conservée";

// The configuration word protects some program memory from reads on a chip of the family: on a
// PIC16F87x either copy of CP1:CP0 below 11, on a PIC16F87xA CP at 0.
bool protectsProgramMemory(std::int32_t configWord, ChipFamily family);
// CPD at 0: the data EEPROM reads as zeros.
bool protectsEeprom(std::int32_t configWord);

// A command that reads the chip, refused before anything is written: the board has no return
// line, or the EEPROM to keep reads as zeros.
class ReadRefused : public UserError {
public:
    using UserError::UserError;
};

// Why a command that reads the chip is refused on a board that does not bring PGD back: `task`
// ("Lire la puce") needs the return line, and where the README shows it.
std::string returnLineNeeded(std::string_view task);

// Every cell of the part as the chip reads it on `line`, in one pass of the program words and
// EEPROM bytes, then the ID words (`stepDone` as passOverMemories says), then the configuration
// word; marked fromProtectedChip where that word protects program memory. Nothing is written.
ChipImage readChipImage(ParallelPort& port, const StatusInput& line, ChipPart part,
                        const std::function<void()>& stepDone);

// The chip's every EEPROM byte, for a run that programs them back after its erase; raises
// ReadRefused (kProtectedEeprom) on a chip whose configuration word protects them, which would
// read as zeros. `rehearsal`: the port goes nowhere, the EEPROM taken as unprotected.
std::vector<std::uint8_t> readKeptEeprom(ParallelPort& port, const StatusInput& line, ChipPart part,
                                         bool rehearsal = false);

}  // namespace varnok
