#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/ParallelPort.h"
#include "device/StatusInputs.h"
#include "image/ProgramImage.h"
#include "platform/UserError.h"
#include "programming/ChipParts.h"
#include "programming/ChipPass.h"

namespace varnok {

// A cell that did not read back as the run wrote it, at its address as HEX files give it.
struct Difference {
    std::int32_t address;
    std::int32_t read;      // the first reading
    std::int32_t expected;  // what the run wrote
    bool unstable = false;  // a second reading disagreed with the first: the line, not the chip

    friend bool operator==(const Difference&, const Difference&) = default;
};

// "0x0012 : lu 0x3FFF, attendu 0x2805", "… (lecture instable)", an EEPROM byte as "0xFF".
std::string differenceLine(const Difference& difference);

// What the chip is compared with: what a run has just written (the configuration word waits on
// the comparison), or a file, the chip as it is.
enum class ReadBack { AfterRun, ChipAsItIs };

// The chip did not read back as expected: a run stopped, before the configuration word unless
// the word itself is the only difference.
class VerificationFailed : public UserError {
public:
    explicit VerificationFailed(std::vector<Difference> differences,
                                ReadBack readBack = ReadBack::AfterRun);
    const std::vector<Difference>& differences() const { return differences_; }

private:
    std::vector<Difference> differences_;
};

// What the chip holds after a run of an image, each cell as the run writes it: the program words
// of the rows it programs (on the part's memory), every EEPROM byte of the part (0xFF where the
// file gives none) and the four ID words.
struct ExpectedMemories {
    std::vector<std::int32_t> program;
    std::vector<std::int32_t> eeprom;
    std::vector<std::int32_t> id;

    static ExpectedMemories of(const ProgramImage& image, int rows, ChipPart part);
    PassSizes sizes() const { return {program.size(), eeprom.size(), id.size()}; }
    // How many steps of the progress bar reading them back takes: a step for each eight program
    // words, one for what follows them (the EEPROM bytes past them, the ID words).
    int steps() const;
};

// "Programmation terminée et vérifiée : 1024 mots, 256 octets d'EEPROM, 4 mots ID et la
// configuration relus identiques."
std::string verifiedText(const ExpectedMemories& expected);

// Reads the chip back at its own pace, on the return line `line`: every cell compared with what
// the run wrote, a cell found different read once more. `rehearsal`: the run is only played for
// its plan, the port goes nowhere, every cell taken as read back identical.
class Verifier {
public:
    Verifier(ParallelPort& port, const StatusInput& line, bool rehearsal = false,
             ReadBack readBack = ReadBack::AfterRun)
        : port_(port), line_(line), rehearsal_(rehearsal), readBack_(readBack) {}

    // Enters programming mode, reads the program words and the EEPROM bytes in one pass of the
    // address counter they share (`stepDone` after each eight program words), then the ID words
    // (`stepDone` once more).
    // Raises VerificationFailed naming every difference: the configuration word is not written.
    void readMemories(const ExpectedMemories& expected, const std::function<void()>& stepDone);
    // Reads back the configuration word written, compared under the bits the family implements;
    // raises VerificationFailed on a difference. Ends with the data register at 0xC0.
    void readConfiguration(std::int32_t written, ChipFamily family);

private:
    // One Read Data of the cell, compared under `mask`; read once more when different.
    void check(const ChipCell& cell, std::int32_t expected, std::int32_t mask);
    void raiseOnDifferences();

    ParallelPort& port_;
    const StatusInput& line_;
    bool rehearsal_;
    ReadBack readBack_;
    std::vector<Difference> differences_;
};

}  // namespace varnok
