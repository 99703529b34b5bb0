#include "varnok-prog/ChipProgramming.h"

#include <ostream>

#include "device/ParallelPort.h"
#include "frontend/CommandLine.h"
#include "frontend/PartFit.h"
#include "frontend/ProgressLine.h"
#include "frontend/RunSummary.h"
#include "frontend/TerminalDialogs.h"
#include "image/ProgramImage.h"
#include "platform/ErrorReport.h"
#include "platform/StopSignals.h"
#include "platform/VirtualTickClock.h"
#include "programming/RunWaits.h"

namespace varnok {
namespace {

constexpr const char* kProgram = "varnok-prog";

// How far a run got when it ended before its end.
enum class Reached {
    PortNotOpened,  // it ended at a notice
    PortClaimed,    // it ended at the jumper prompt: nothing written
    Stopped,        // stopped between two commands, the chip held in reset
    Finished,       // every command sent
};

// What a run's end left: the chip and the port.
std::string_view leftText(Reached reached) {
    switch (reached) {
        case Reached::PortNotOpened:
            return "port non ouvert";
        case Reached::PortClaimed:
            return "rien n'a été écrit, port libéré";
        case Reached::Stopped:
            return "composant maintenu en reset, port libéré";
        case Reached::Finished:
            return "port libéré";
    }
    return {};
}

std::string_view stoppedText(Reached reached) {
    switch (reached) {
        case Reached::PortNotOpened:
        case Reached::PortClaimed:
            return "programmation non commencée";
        case Reached::Stopped:
            return "programmation arrêtée";
        case Reached::Finished:
            return "programmation déjà terminée";
    }
    return {};
}

// The line that ends a run the user declined or a signal stopped, and its status.
int endedRun(std::ostream& err, Reached reached) {
    const int signal = StopSignals::caught();
    if (signal == 0) {
        err << kProgram << " : programmation annulée, " << leftText(reached) << ".\n";
        return kDeclined;
    }
    err << kProgram << " : signal " << StopSignals::name(signal) << " reçu, "
        << stoppedText(reached) << ", " << leftText(reached) << ".\n";
    return kSignalBase + signal;
}

int listingRun(ProgramImage& image, const ProgOptions& options, ProgServices& services,
               Dialogs& dialogs) {
    VirtualTickClock unused;
    const WaitCountdown noWaits;
    ProgressLine view(services.out, services.err, false, unused, noWaits);
    try {
        image.load(options.hexFile);
        ParallelPort untouched(services.port, services.clock);
        runProgramming(image, untouched, dialogs, view, RunMode::Listing);
        if (!services.out.flush()) {
            throw UserError("Impossible d'écrire la liste sur la sortie standard");
        }
    } catch (const std::exception& failure) {
        reportError(dialogs, failure);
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
    const RunPlan plan{options.hexFile, part, options.lpt2 ? kLpt2 : kLpt1,
                       options.fast ? RunSpeed::Fast : RunSpeed::Standard};
    std::chrono::microseconds asked{};
    try {
        image.load(options.hexFile);
        asked = askedWaits(image, RunMode::Device, plan.speed, familyOf(part));
        for (const std::string& line : runSummary(image, plan, asked)) {
            services.err << line << '\n';
        }
    } catch (const std::exception& failure) {
        reportError(dialogs, failure);
        return kRefused;
    }
    if (!partFitAccepted(image, part, dialogs)) {
        return endedRun(services.err, Reached::PortNotOpened);
    }

    ParallelPort port(services.port, services.clock);
    port.select(plan.port);
    port.setStopFlag(&StopSignals::requested());
    WaitCountdown countdown;
    countdown.plan(asked);
    port.setWaitListener(&countdown);
    ProgressLine view(services.out, services.err, services.errIsTerminal, services.clock,
                      countdown);
    try {
        runProgramming(image, port, dialogs, view, RunMode::Device, plan.speed, familyOf(part));
    } catch (const RunStopped&) {
        return endedRun(services.err, Reached::Stopped);
    } catch (const RunDeclined&) {
        return endedRun(services.err, Reached::PortClaimed);
    } catch (const std::exception& failure) {
        reportError(dialogs, failure);
        return kPortFailed;
    }
    if (dialogs.declined()) {
        return endedRun(services.err, Reached::PortNotOpened);
    }
    if (StopSignals::caught() != 0) {
        return endedRun(services.err, Reached::Finished);
    }
    return kProgrammed;
}

}  // namespace

ProgOptions parseProgArguments(const std::vector<std::string>& arguments) {
    const CommandLine read = parseCommandLine(
        arguments, {{"--part", true}, {"--lpt2"}, {"--fast"}, {"--yes"}, {"--listing"}});
    ProgOptions options;
    if (const std::optional<std::string> part = read.value("--part")) {
        options.part = partNamed(*part);
    }
    options.lpt2 = read.has("--lpt2");
    options.fast = read.has("--fast");
    options.yes = read.has("--yes");
    options.listing = read.has("--listing");
    options.hexFile = read.hexFile;
    options.help = read.help();
    options.version = read.version();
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
    ProgramImage image(dialogs);
    if (options.listing) {
        return listingRun(image, options, services, dialogs);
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
