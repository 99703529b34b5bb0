#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "image/ProgramImage.h"
#include "platform/PortChoice.h"
#include "programming/ChipParts.h"
#include "programming/ProgrammingRun.h"

namespace varnok {

// What a device run is about to do, as the user asked for it.
struct RunPlan {
    std::string hexFile;
    ChipPart part = ChipPart::PIC16F877;
    PortChoice port = kLpt1Port;
    RunSpeed speed = RunSpeed::Standard;
    std::chrono::microseconds levelHold{0};  // --slow-clock
    bool keepEeprom = false;                 // the chip's EEPROM bytes programmed back
};

// "45 ms" under a second, "8,2 s" under a minute, "3 min 42 s" above.
std::string durationText(std::chrono::microseconds duration);

// What will be programmed, before anything touches the port, one line each: the file, the part
// and the port, how many program words (and the addresses the run walks), ID words and EEPROM
// bytes the file gives, and the configuration word decoded for the part's family.
std::vector<std::string> runSummary(const ProgramImage& image, const RunPlan& plan);

// The time a device run's waits take, once its search for the return line has told whether it
// reads the chip back: "durée : 4,8 s (les attentes de la programmation)", "… (les attentes de la
// programmation et de la relecture)".
std::string plannedDurationLine(std::chrono::microseconds waits, bool readsBack);

// What a command that only reads the chip ("Lire la puce") is about to do, before the port: the
// command and that nothing is erased or written, the file it writes or compares with
// (`fileRole`: "sortie", "fichier"; none without a file), the part and the port.
std::vector<std::string> chipReadSummary(std::string_view task, std::string_view fileRole,
                                         const RunPlan& plan);

}  // namespace varnok
