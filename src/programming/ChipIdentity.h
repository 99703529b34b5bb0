#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device/ParallelPort.h"
#include "device/StatusInputs.h"
#include "platform/Dialogs.h"
#include "platform/UserError.h"
#include "programming/ChipParts.h"

namespace varnok {

// The chip a run expects: the part the user named, or any part of the run's family; with
// neither, any part (the device ID chooses the family).
struct ExpectedChip {
    std::optional<ChipFamily> family;
    std::optional<ChipPart> part;

    bool isMetBy(ChipPart found) const {
        return part ? found == *part : !family || familyOf(found) == *family;
    }
    // "PIC16F877", or the family: "PIC16F87xA"; empty for any part.
    std::string name() const;
};

// What the chip's device ID says it is.
struct ChipIdentity {
    ChipPart part;
    std::int32_t revision;
};

// The word read at 0x2006 is what a line that nothing drives reads (0x3FFF), or one held low: no
// chip answers in programming mode.
class ChipNotAnswering : public UserError {
public:
    explicit ChipNotAnswering(std::int32_t word);
};

// The chip answers, but is not the part the run expects: `found`, none for a device ID of no
// part here.
class OtherPart : public UserError {
public:
    OtherPart(std::int32_t word, std::optional<ChipPart> found, const ExpectedChip& expected);
    std::optional<ChipPart> found() const { return found_; }

private:
    std::optional<ChipPart> found_;
};

// Reads the device ID once the chip is in PRGM: programming mode entered, Load Configuration,
// six increments, Read Data from Program Memory at 0x2006, answered on `line`. A chip that does
// not answer is held in reset while the user is offered to try again (Dialogs::offerRetry), and
// then read again; raises ChipNotAnswering once the user gives up, OtherPart for a chip the run
// does not expect. `rehearsal`: the run is only played for its plan, the port goes nowhere, the
// chip taken for the one expected.
ChipIdentity identifyChip(ParallelPort& port, const StatusInput& line, const ExpectedChip& expected,
                          Dialogs& dialogs, bool rehearsal = false);

}  // namespace varnok
