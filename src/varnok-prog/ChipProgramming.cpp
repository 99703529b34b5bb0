#include "varnok-prog/ChipProgramming.h"

#include <optional>
#include <ostream>

#include "device/ParallelPort.h"
#include "frontend/PartFit.h"
#include "frontend/ProgressLine.h"
#include "frontend/RunSummary.h"
#include "frontend/TerminalDialogs.h"
#include "frontend/TerminalText.h"
#include "image/ProgramImage.h"
#include "platform/ErrorReport.h"
#include "platform/StopSignals.h"
#include "programming/RunEnd.h"
#include "programming/RunWaits.h"

namespace varnok {
namespace {

constexpr const char* kProgram = "varnok-prog";

// The line that ends a device run the user declined or a stop signal ended, and its status.
int endedRun(std::ostream& err, const std::string& declined, const RunEnd& end) {
    const int signal = StopSignals::caught();
    if (signal == 0 && end.reached == RunEnd::Reached::Port) {
        // The jumper prompt declined: the port given back as claimed.
        err << kProgram << " : " << declined
            << ", programmation non commencée, rien n'a été écrit, port libéré.\n";
        return kDeclined;
    }
    const std::string cause = signal != 0 ? stopSignalCause(StopSignals::name(signal)) : declined;
    err << runEndLine(kProgram, cause, end) << '\n';
    return signal != 0 ? kSignalBase + signal : kDeclined;
}

// A run that failed: its reason, and once the port was claimed, what the run left.
int failedRun(std::ostream& err, const std::string& failure, const RunEnd& end) {
    if (end.reached == RunEnd::Reached::Nothing) {
        printError(err, failure);
    } else {
        err << runEndLine(kProgram, terminalText(failure), end) << '\n';
    }
    return kPortFailed;
}

int listingRun(ProgramImage& image, ProgServices& services, TerminalDialogs& dialogs) {
    const WaitCountdown noWaits;
    ProgressLine view(services.out, services.err, ProgressDisplay::None, services.clock, noWaits);
    try {
        ParallelPort untouched(services.port, services.clock);
        runProgramming(image, untouched, dialogs, view, RunMode::Listing);
        if (!services.out.flush()) {
            throw UserError("Impossible d'écrire la liste sur la sortie standard");
        }
    } catch (const std::exception& failure) {
        dialogs.report(failure);
        return kRefused;
    }
    return kProgrammed;
}

// The run's notices before its own: what it writes past a 4K part's memory.
bool partFitAccepted(const ProgramImage& image, ChipPart part, Dialogs& dialogs) {
    for (const std::string& notice : dataPastThePart(image, part)) {
        if (!dialogs.acceptNotice(notice)) {
            return false;
        }
    }
    return true;
}

int deviceRun(ProgramImage& image, const ProgOptions& options, ProgServices& services,
              TerminalDialogs& dialogs) {
    const ChipPart part = *options.part;
    RunPlan plan{options.hexFile, part, kLpt1Port,
                 options.fast ? RunSpeed::Fast : RunSpeed::Standard, options.levelHold};
    // The kernel's list read once: the port's name in the texts and its node at the claim.
    ParallelPort port(services.port, services.clock);
    try {
        plan.port = resolvePort(options.port, port.readPortList());
    } catch (const UserError& refused) {
        dialogs.report(refused);
        return kPortFailed;
    }
    const std::chrono::microseconds asked =
        askedWaits(image, RunMode::Device, plan.speed, familyOf(part), plan.levelHold);
    for (const std::string& line : runSummary(image, plan, asked)) {
        services.err << line << '\n';
    }
    RunEnd end;
    if (!partFitAccepted(image, part, dialogs)) {
        end.settled = true;
        return endedRun(services.err, dialogs.declined(), end);
    }

    port.select(plan.port);
    port.setLevelHold(plan.levelHold);
    port.setStopFlag(&StopSignals::requested());
    WaitCountdown countdown;
    countdown.plan(asked);
    port.setWaitListener(&countdown);
    ProgressLine view(services.out, services.err,
                      services.errIsTerminal ? ProgressDisplay::Redrawn : ProgressDisplay::Tenths,
                      services.clock, countdown);
    std::optional<std::string> failure;
    try {
        runProgramming(image, port, dialogs, view, RunMode::Device, plan.speed, familyOf(part),
                       &end);
    } catch (const RunStopped&) {
        // A stop signal: told below, as one that came after the last command.
    } catch (const std::exception& failed) {
        failure = failed.what();
    }
    view.endLine();
    if (failure) {
        return failedRun(services.err, *failure, end);
    }
    if (StopSignals::caught() != 0 || !dialogs.declined().empty()) {
        return endedRun(services.err, dialogs.declined(), end);
    }
    return kProgrammed;
}

}  // namespace

ProgOptions parseProgArguments(const std::vector<std::string>& arguments) {
    const ProgOptions options = readToolOptions(arguments, {{"--part", true, "-p"},
                                                            {"--port", true},
                                                            {"--lpt2"},
                                                            {"--slow-clock", true},
                                                            {"--fast"},
                                                            {"--yes"},
                                                            {"--listing"}});
    if (!options.part && !options.listing && !options.help && !options.version) {
        throw UserError("l'option --part est obligatoire : " + partChoices() +
                        " ; l'algorithme dépend du composant, et un mauvais choix donne une puce "
                        "fausse sans aucune erreur");
    }
    return options;
}

int programChip(const ProgOptions& options, ProgServices& services) {
    Terminal* terminal = options.yes ? nullptr : services.terminal;
    TerminalDialogs dialogs(terminal, services.err);
    dialogs.readingFile(options.hexFile);
    ProgramImage image(dialogs);
    // The file first: what is wrong with it matters before any question could be asked.
    try {
        image.load(options.hexFile);
    } catch (const std::exception& failure) {
        dialogs.report(failure);
        return kRefused;
    }
    if (options.listing) {
        return listingRun(image, services, dialogs);
    }
    if (terminal == nullptr && !options.yes) {
        dialogs.error(errorReportText(
            "aucun terminal pour les questions de la programmation (cavalier, avis) : avec un "
            "cavalier tenu par un interrupteur ou un montage de test, relancez avec --yes"));
        return kRefused;
    }
    return deviceRun(image, options, services, dialogs);
}

}  // namespace varnok
