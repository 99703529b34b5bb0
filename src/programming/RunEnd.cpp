/*
 * Turns the record a device run leaves in RunEnd into the French words shown to the user.
 * runEndLine() joins the program, the cause and outcome(), which builds its clauses with
 * runState() and chipState(); stopSignalCause() and failureCause() word a cause to pass in. The
 * clauses carry no final full stop, because runEndLine() adds it.
 */
#include "programming/RunEnd.h"

namespace varnok {
namespace {

std::string_view runState(RunEnd::Reached reached) {
    switch (reached) {
        case RunEnd::Reached::Nothing:
        case RunEnd::Reached::Port:
            return "programmation non commencée";
        case RunEnd::Reached::Chip:
            return "programmation arrêtée";
        case RunEnd::Reached::Done:
        case RunEnd::Reached::Finished:
            return "programmation terminée";
    }
    return {};
}

std::string_view chipState(const RunEnd& end) {
    switch (end.reached) {
        case RunEnd::Reached::Nothing:
        case RunEnd::Reached::Port:
            return "puce inchangée";
        case RunEnd::Reached::Chip:
            return end.memoriesReadBack
                       ? "puce relue identique mais sans mot de configuration (non protégée)"
                       : "puce partiellement programmée";
        case RunEnd::Reached::Done:
        case RunEnd::Reached::Finished:
            return "puce programmée";
    }
    return {};
}

std::string outcome(const RunEnd& end) {
    // The flag is atomic and set last by the run's thread, so it must be tested before the plain
    // fields are read; until then they may still be changing.
    if (!end.settled) {
        return "programmation interrompue, état de la puce et du port inconnu";
    }
    std::string text(runState(end.reached));
    if (end.reached == RunEnd::Reached::Nothing) {
        return text + ", port non ouvert";
    }
    if (end.reached == RunEnd::Reached::Finished) {
        return text + ", port libéré";
    }
    // Done without the reset held goes on to the long form: "programmation terminée, puce
    // programmée, pas maintenue en reset (port inaccessible), port libéré".
    if (end.reached == RunEnd::Reached::Done && end.resetHeld) {
        return text + ", puce maintenue en reset, port libéré";
    }
    text += ", ";
    text += chipState(end);
    text +=
        end.resetHeld ? " et maintenue en reset" : ", pas maintenue en reset (port inaccessible)";
    return text + ", port libéré";
}

}  // namespace

std::string readBackState(const std::optional<ChipIdentity>& chip, bool verified) {
    if (!chip) {
        return std::string(kNoReturnLine);
    }
    const std::string part = partName(chip->part) + " rév. " + std::to_string(chip->revision);
    return verified ? "vérifiée (" + part + ")"
                    : "non vérifiée (" + part + ", relecture désactivée)";
}

std::string stopSignalCause(std::string_view signalName) {
    return "signal " + std::string(signalName) + " reçu";
}

std::string runEndLine(std::string_view program, std::string_view cause, const RunEnd& end) {
    return std::string(program) + " : " + std::string(cause) + ", " + outcome(end) + ".";
}

std::string failureCause(std::string_view failure) {
    const std::string advice = " : " + std::string(kPartlyProgrammed);
    // The advice has to go first: it follows the reason, so a full stop closing the reason is at
    // the end of the text only once the advice is cut.
    if (failure.ends_with(advice)) {
        failure.remove_suffix(advice.size());
    }
    // The line goes on after the cause: a sentence's full stop would end it half-way.
    if (failure.ends_with('.')) {
        failure.remove_suffix(1);
    }
    return "erreur : " + std::string(failure);
}

}  // namespace varnok
