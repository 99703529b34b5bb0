#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "programming/ChipIdentity.h"

namespace varnok {

// Added to the system's reason when the port fails once the chip has changed.
inline constexpr std::string_view kPartlyProgrammed =
    "la puce est partiellement programmée ; relancez la programmation une fois le port rétabli";

// What a device run left behind: how far it got and, for one that did not finish, whether its end
// held the chip in reset. The run fills it in on its own thread; `settled` comes last, so that
// another thread that sees it set reads the rest as the run left it.
struct RunEnd {
    enum class Reached {
        Nothing,   // the port was never claimed
        Port,      // the port was claimed, the chip not changed
        Chip,      // the chip was partly programmed
        Done,      // every command was sent, the final message not answered
        Finished,  // the run ended as planned
    };

    Reached reached = Reached::Nothing;
    bool resetHeld = false;
    // The chip's device ID, where the board brings PGD back; its memories read back identical
    // (the configuration word not yet written: the chip unprotected); every word so.
    std::optional<ChipIdentity> chip;
    // The family a run with none given took: the chip's device ID's, or the user's answer to the
    // family question.
    std::optional<ChipFamily> family;
    bool memoriesReadBack = false;
    bool verified = false;
    std::atomic<bool> settled = false;
};

// What a run on a board that does not bring PGD back leaves unchecked.
inline constexpr std::string_view kNoReturnLine = "non vérifiée (aucune ligne de retour)";

// What a finished run read back: "vérifiée (PIC16F877A rév. 8)", "non vérifiée (PIC16F877A
// rév. 8, relecture désactivée)", or kNoReturnLine where the board does not bring PGD back.
std::string readBackState(const std::optional<ChipIdentity>& chip, bool verified);

// "signal SIGTERM reçu": the cause of a stop by signal, for runEndLine().
std::string stopSignalCause(std::string_view signalName);

// The one line that tells the user how a device run ended and in which state it left the chip
// and the port: "PROGRAM : CAUSE, programmation arrêtée, puce partiellement programmée et
// maintenue en reset, port libéré."
std::string runEndLine(std::string_view program, std::string_view cause, const RunEnd& end);

// "erreur : REASON", a failure as the cause of its run's end line: without the advice that the
// error report adds about the chip (kPartlyProgrammed), since the line says the chip's state.
std::string failureCause(std::string_view failure);

}  // namespace varnok
