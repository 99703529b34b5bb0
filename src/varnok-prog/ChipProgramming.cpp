/*
 * Turns the parsed options into one run of the chip programmer and an exit status. programChip
 * loads the HEX file when the command uses one, turns away what can be refused before the port is
 * touched, then goes to the listing, to deviceRun or to chipReadCommand. The last two share a
 * path: choose the port, print the summary, run a session inside onDevice, then word the result. A
 * RunEnd filled in during the session tells the closing line how far the run got. A caught signal
 * or the dialogs' declined text is what marks a session as ended early when it did not fail.
 */
#include "varnok-prog/ChipProgramming.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

#include "device/ParallelPort.h"
#include "frontend/ProgressLine.h"
#include "frontend/RunSummary.h"
#include "frontend/TerminalDialogs.h"
#include "frontend/TerminalText.h"
#include "image/ChipHexFile.h"
#include "image/ProgramImage.h"
#include "platform/ErrorReport.h"
#include "platform/StopSignals.h"
#include "programming/ChipReading.h"
#include "programming/ChipSessions.h"
#include "programming/PartFit.h"
#include "programming/RunEnd.h"
#include "programming/RunWaits.h"
#include "programming/Verification.h"

namespace varnok {
namespace {

constexpr const char* kProgram = "varnok-prog";

// The line that ends a device run the user declined or a stop signal ended, and its status.
int endedRun(std::ostream& err, const std::string& declined, const RunEnd& end) {
    // A signal outranks a declined question: when both are present, the cause and the status below
    // are the signal's.
    const int signal = StopSignals::caught();
    if (signal == 0 && end.reached == RunEnd::Reached::Port) {
        // The jumper prompt declined: the port given back as claimed.
        err << kProgram << " : " << declined
            << ", programmation non commencée, rien n'a été écrit, port libéré.\n";
        return kDeclined;
    }
    const std::string cause = signal != 0 ? stopSignalCause(StopSignals::name(signal)) : declined;
    err << runEndLine(kProgram, cause, end) << '\n';
    // Signal 15, for example, gives 128 + 15 = 143, the shell's own convention for a process ended
    // by a signal.
    return signal != 0 ? kSignalBase + signal : kDeclined;
}

// How many differences are listed one to a line before their count.
constexpr std::size_t kDifferencesListed = 20;

// A run that failed: its reason, and once the port was claimed, what the run left.
int failedRun(std::ostream& err, const std::string& failure, const RunEnd& end, int status) {
    if (end.reached == RunEnd::Reached::Nothing) {
        printError(err, failure);
    } else {
        err << runEndLine(kProgram, terminalText(failureCause(failure)), end) << '\n';
    }
    return status;
}

// Each difference on a line of its own, the first ones, then how many more.
void listDifferences(std::ostream& err, const std::vector<Difference>& differences) {
    // With 25 differences, 20 lines are written and then "et 5 autres"; with exactly 20, the count
    // line is left out.
    const std::size_t listed = std::min(differences.size(), kDifferencesListed);
    for (std::size_t i = 0; i < listed; ++i) {
        err << "différence: " << differenceLine(differences[i]) << '\n';
    }
    if (differences.size() > listed) {
        err << "… et " << differences.size() - listed << " autres différences\n";
    }
}

// "la puce est un PIC16F877A (…), pas un PIC16F877 : relancez avec --part 877A".
std::string otherPartAdvice(const OtherPart& other) {
    std::string text = other.what();
    // Without a recognised part there is no number to advise, so the text stays as the exception
    // worded it.
    if (other.found()) {
        text += " : relancez avec --part " + std::string(chipPartNumber(*other.found()));
    }
    return text;
}

// The run's failure and the status it ends with.
int failedRun(std::ostream& err, const std::exception& failure, const RunEnd& end) {
    // The type of the exception chooses the status, and a type not tested here ends as
    // kPortFailed. A new kind of failure thrown by a session needs its own test to get another
    // status.
    if (const auto* different = dynamic_cast<const VerificationFailed*>(&failure)) {
        // Listed before the closing line, so that the run's outcome stays the last thing on the
        // terminal.
        listDifferences(err, different->differences());
        return failedRun(err, different->what(), end, kNotVerified);
    }
    if (const auto* other = dynamic_cast<const OtherPart*>(&failure)) {
        return failedRun(err, otherPartAdvice(*other), end, kWrongChip);
    }
    if (dynamic_cast<const ReadRefused*>(&failure) != nullptr) {
        return failedRun(err, failure.what(), end, kRefused);
    }
    const bool silent = dynamic_cast<const ChipNotAnswering*>(&failure) != nullptr;
    return failedRun(err, failure.what(), end, silent ? kWrongChip : kPortFailed);
}

// Goes through the same runProgramming as a device run, in Listing mode. The port object is there
// because the call requires one; no port is chosen or selected for it. A failure of any kind is a
// refusal here, since no device takes part.
int listingRun(ProgramImage& image, ProgServices& services, TerminalDialogs& dialogs) {
    WaitCountdown noWaits;
    ProgressLine view(services.out, services.err, ProgressDisplay::None, services.clock, noWaits);
    try {
        ParallelPort untouched(services.port, services.clock);
        runProgramming(image, untouched, dialogs, view, RunMode::Listing);
        // Output is buffered, so a full disk or a closed pipe may show only once the buffer is
        // written out. Without this flush a truncated list could still end with status 0.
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
    // Stops at the first notice declined, leaving the later ones unasked; an image that raises no
    // notice is accepted without a question.
    for (const std::string& notice : dataPastThePart(image, part)) {
        if (!dialogs.acceptNotice(notice)) {
            return false;
        }
    }
    return true;
}

// The port the options name, among those the kernel lists; none once its refusal is reported.
std::optional<PortChoice> chosenPort(ParallelPort& port, const ProgOptions& options,
                                     TerminalDialogs& dialogs) {
    try {
        // The kernel's list is read inside the try as well, so a UserError from either step is
        // reported the same way. Other exceptions pass through to the caller.
        return resolvePort(options.port, port.readPortList());
    } catch (const UserError& refused) {
        dialogs.report(refused);
        return std::nullopt;
    }
}

// Runs `session` on the chosen port with the progress on `err`, the waits a run plans counted
// down; the exit status of one that fails or is stopped, none otherwise.
std::optional<int> onDevice(ParallelPort& port, const RunPlan& plan, ProgServices& services,
                            TerminalDialogs& dialogs, RunEnd& end,
                            const std::function<void(RunView&)>& session) {
    // The port is fully set up before the session starts: which port, how long levels are held,
    // which flag announces a stop and who hears of the waits.
    port.select(plan.port);
    port.setLevelHold(plan.levelHold);
    port.setStopFlag(&StopSignals::requested());
    WaitCountdown countdown;
    port.setWaitListener(&countdown);
    // The same countdown is given to the port and to the progress line, which is how planned waits
    // reach the display. When errors go to a file or a pipe, the line is not redrawn in place but
    // reported in tenths.
    ProgressLine view(services.out, services.err,
                      services.errIsTerminal ? ProgressDisplay::Redrawn : ProgressDisplay::Tenths,
                      services.clock, countdown);
    try {
        session(view);
    } catch (const RunStopped&) {
        // A stop signal: told below, as one that came after the last command.
    } catch (const std::exception& failed) {
        // Closes the progress line first, so that the failure starts on a line of its own.
        view.endLine();
        // A failure outranks a signal: this returns without looking at StopSignals, so the status
        // is the failure's even if a signal came too.
        return failedRun(services.err, failed, end);
    }
    view.endLine();
    // A session can also return normally after a declined prompt or a late signal, so returning
    // without an exception is not enough to call it complete.
    if (StopSignals::caught() != 0 || !dialogs.declined().empty()) {
        return endedRun(services.err, dialogs.declined(), end);
    }
    return std::nullopt;
}

// Needs options.part to be set: parseProgArguments ensures it for every command but the listing,
// which makes no plan. The port given here is only a starting value; both callers overwrite it
// with the chosen one before the summary or onDevice uses the plan.
RunPlan planOf(const ProgOptions& options, const std::string& file) {
    return {file,
            *options.part,
            kLpt1Port,
            options.fast ? RunSpeed::Fast : RunSpeed::Standard,
            options.levelHold,
            options.keepEeprom};
}

// Programs the chip from an image already loaded. Notices are asked between the summary and
// onDevice, so a refusal there comes before any session on the port.
int deviceRun(ProgramImage& image, const ProgOptions& options, ProgServices& services,
              TerminalDialogs& dialogs) {
    const ChipPart part = *options.part;
    const ChipChecks checks{part, options.verify, options.keepEeprom};
    RunPlan plan = planOf(options, options.hexFile);
    // The kernel's list read once: the port's name in the texts and its node at the claim.
    ParallelPort port(services.port, services.clock);
    const std::optional<PortChoice> chosen = chosenPort(port, options, dialogs);
    if (!chosen) {
        return kPortFailed;
    }
    plan.port = *chosen;
    for (const std::string& line : runSummary(image, plan)) {
        services.err << line << '\n';
    }
    RunEnd end;
    if (!partFitAccepted(image, part, dialogs)) {
        // No session has run to fill in `end`, so it is marked settled by hand before endedRun
        // words the refusal.
        end.settled = true;
        return endedRun(services.err, dialogs.declined(), end);
    }
    // The session writes its progress into `end` by pointer; onDevice reads it if the run stops or
    // fails, and the success line below reads it otherwise.
    if (const std::optional<int> ended =
            onDevice(port, plan, services, dialogs, end, [&](RunView& view) {
                runProgramming(image, port, dialogs, view, RunMode::Device, plan.speed,
                               familyOf(part), &end, checks);
            })) {
        return *ended;
    }
    // Worded from what the run recorded about the chip, not from the options asked for.
    services.err << kProgram << " : programmation " << readBackState(end.chip, end.verified)
                 << '\n';
    return kProgrammed;
}

// The chip read into the file the option names.
int savedRead(const ChipRead& read, const ProgOptions& options, ProgServices& services) {
    // The session on the port is over by now, so a failure here concerns the file and ends as
    // kRefused, not kPortFailed.
    try {
        // programChip already looked for an existing file before the chip was read; Refuse covers
        // one that appeared during the read.
        saveChipHex(read.image, *options.readFile,
                    options.force ? ExistingFile::Replace : ExistingFile::Refuse);
    } catch (const std::exception& failure) {
        printError(services.err, failure.what());
        return kRefused;
    }
    services.err << kProgram << " : puce lue dans " << terminalText(*options.readFile)
                 << (read.image.fromProtectedChip ? " (" + std::string(kProtectedChipRead) + ")"
                                                  : std::string())
                 << '\n';
    return kProgrammed;
}

// "Lire la puce", "Vérifier la puce" or "Vérifier vierge": the summary, then the session on the
// port; nothing erased or written.
int chipReadCommand(const ProgramImage& image, const ProgOptions& options, ProgServices& services,
                    TerminalDialogs& dialogs) {
    // Read, then verify, else blank check: the same order of tests is repeated for the file's role
    // and inside the session, and the three must stay in step. parseProgArguments lets through at
    // most one of these commands.
    const std::string_view task = options.readFile     ? kReadChip
                                  : options.verifyOnly ? kVerifyChip
                                                       : kBlankCheckChip;
    const std::string_view fileRole = options.readFile     ? "sortie"
                                      : options.verifyOnly ? "fichier"
                                                           : "";
    RunPlan plan = planOf(options, options.readFile.value_or(options.hexFile));
    ParallelPort port(services.port, services.clock);
    const std::optional<PortChoice> chosen = chosenPort(port, options, dialogs);
    if (!chosen) {
        return kPortFailed;
    }
    plan.port = *chosen;
    for (const std::string& line : chipReadSummary(task, fileRole, plan)) {
        services.err << line << '\n';
    }
    RunEnd end;
    // These carry the result out of the session's lambda. A verification fills neither: what it
    // finds wrong can leave only as an exception, which onDevice turns into a status.
    std::optional<ChipRead> read;
    std::optional<BlankCheck> blank;
    if (const std::optional<int> ended =
            onDevice(port, plan, services, dialogs, end, [&](RunView& view) {
                const ChipSession session{
                    port, dialogs, view, {familyOf(*options.part), options.part}, &end};
                if (options.readFile) {
                    read = readChip(session);
                } else if (options.verifyOnly) {
                    verifyChip(image, session);
                } else {
                    blank = blankCheckChip(session);
                }
            })) {
        return *ended;
    }
    if (read) {
        return savedRead(*read, options, services);
    }
    // A chip that is not blank is a completed check rather than an exception, so its status is
    // chosen here. A verification that passed arrives with `blank` unset and ends as kProgrammed.
    return blank && !blank->blank() ? kNotVerified : kProgrammed;
}

}  // namespace

// The first `true` marks an option that takes a value; the last one marks --read and
// --blank-check, the two commands that take no input HEX file.
ProgOptions parseProgArguments(const std::vector<std::string>& arguments) {
    const ProgOptions options = readToolOptions(arguments, {{"--part", true, "-p"},
                                                            {"--port", true},
                                                            {"--lpt2"},
                                                            {"--slow-clock", true},
                                                            {"--fast"},
                                                            {"--no-verify"},
                                                            {"--yes"},
                                                            {"--listing"},
                                                            {"--read", true, {}, true},
                                                            {"--force"},
                                                            {"--verify-only"},
                                                            {"--blank-check", false, {}, true},
                                                            {"--keep-eeprom"}});
    // Returned before the checks below, so that --help works without --part.
    if (options.help || options.version) {
        return options;
    }
    // Plain programming counts 0, a single command 1; "--listing --blank-check" counts 2 and is
    // refused.
    const int commands = (options.listing ? 1 : 0) + (options.readFile ? 1 : 0) +
                         (options.verifyOnly ? 1 : 0) + (options.blankCheck ? 1 : 0);
    if (commands > 1) {
        throw UserError("--listing, --read, --verify-only et --blank-check s'excluent");
    }
    if (options.keepEeprom && commands > 0) {
        throw UserError(
            "--keep-eeprom va avec une programmation, sans --listing, --read, "
            "--verify-only ni --blank-check");
    }
    if (options.force && !options.readFile) {
        throw UserError("--force va avec --read");
    }
    // The device paths dereference options.part without testing it and rely on this check.
    if (!options.part && !options.listing) {
        throw UserError("l'option --part est obligatoire : " + partChoices() +
                        " ; l'algorithme dépend du composant, et un mauvais choix donne une puce "
                        "fausse sans aucune erreur");
    }
    return options;
}

int programChip(const ProgOptions& options, ProgServices& services) {
    // With --yes the terminal is dropped even if there is one, so a null pointer has two meanings
    // and the test further down must look at options.yes as well.
    Terminal* terminal = options.yes ? nullptr : services.terminal;
    TerminalDialogs dialogs(terminal, services.err);
    ProgramImage image(dialogs);
    // True for programming, --listing and --verify-only; for the other two commands the image
    // stays as constructed.
    const bool withFile = !options.readFile && !options.blankCheck;
    if (withFile) {
        dialogs.readingFile(options.hexFile);
        // The file first: what is wrong with it matters before any question could be asked.
        try {
            image.load(options.hexFile);
        } catch (const std::exception& failure) {
            dialogs.report(failure);
            return kRefused;
        }
    }
    // Leaves before the terminal check: a listing asks no jumper question and can run where there
    // is no terminal.
    if (options.listing) {
        return listingRun(image, services, dialogs);
    }
    // Refused before the chip is read rather than after.
    if (options.readFile && !options.force && std::filesystem::exists(*options.readFile)) {
        dialogs.error(errorReportText("le fichier " + terminalText(*options.readFile) +
                                      " existe déjà : relancez avec --force pour le remplacer"));
        return kRefused;
    }
    if (terminal == nullptr && !options.yes) {
        dialogs.error(errorReportText(
            "aucun terminal pour les questions de la programmation (cavalier, avis) : avec un "
            "cavalier tenu par un interrupteur ou un montage de test, relancez avec --yes"));
        return kRefused;
    }
    // The listing has already returned, so a file without --verify-only means programming;
    // reading, verifying and blank checking go to chipReadCommand.
    if (withFile && !options.verifyOnly) {
        return deviceRun(image, options, services, dialogs);
    }
    return chipReadCommand(image, options, services, dialogs);
}

}  // namespace varnok
