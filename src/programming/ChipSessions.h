#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/ParallelPort.h"
#include "image/BlankCheck.h"
#include "image/ChipImage.h"
#include "image/ProgramImage.h"
#include "platform/Dialogs.h"
#include "programming/ChipIdentity.h"
#include "programming/ProgrammingRun.h"
#include "programming/RunEnd.h"
#include "programming/Verification.h"

namespace varnok {

// The commands that read the chip and write nothing, as the menu names them.
inline constexpr std::string_view kReadChip = "Lire la puce";
inline constexpr std::string_view kVerifyChip = "Vérifier la puce";
inline constexpr std::string_view kBlankCheckChip = "Vérifier vierge";

// Where a session that reads the chip runs, and what it expects there.
struct ChipSession {
    ParallelPort& port;
    Dialogs& dialogs;
    RunView& view;
    ExpectedChip expected;
    RunEnd* end = nullptr;  // how far it got, when given
};

// A chip read whole, and what its device ID says it is.
struct ChipRead {
    ChipIdentity identity;
    ChipImage image;
};

// Each session claims the port, finds the return line with the chip in reset (refused before
// anything is written where there is none: returnLineNeeded), prompts for the jumper, checks the
// device ID as a run does (identifyChip), then reads the chip without erasing or writing anything
// and leaves programming mode with MCLR released as a run does; its final message, with the
// jumper picture, says what it found. A session ended early ends as a run does (onClaimedPort).
// None, or false, when the user cancels at the jumper prompt.

// "Lire la puce": every cell of the part (readChipImage); the final message names the chip and
// says when it is protected (kProtectedChipRead).
std::optional<ChipRead> readChip(const ChipSession& session);

// "Vérifier la puce": the chip compared with the image as a run's verification compares it, the
// configuration word under its mask; raises VerificationFailed naming the differences.
bool verifyChip(const ProgramImage& image, const ChipSession& session);

// "Vérifier vierge": what the chip holds that an erased chip does not (checkBlank), also in its
// final message (blankCheckText).
std::optional<BlankCheck> blankCheckChip(const ChipSession& session);

// "Puce lue : PIC16F877A rév. 8 : 8192 mots, 256 octets d'EEPROM, 4 mots ID et la
// configuration", then kProtectedChipRead after " ; " for a protected chip's read.
std::string chipReadText(const ChipRead& read);

// "Puce identique au fichier : 1024 mots, 256 octets d'EEPROM, 4 mots ID et la configuration
// relus."
std::string chipMatchesText(const ExpectedMemories& compared);

}  // namespace varnok
