#include "programming/DeviceSession.h"

#include <optional>
#include <utility>

#include "device/CommandSender.h"
#include "device/ReturnLine.h"
#include "platform/UserError.h"

namespace varnok {
namespace {

// Runs `end` when the scope closes, however it closes.
template <class End>
class AtScopeEnd {
public:
    explicit AtScopeEnd(End end) : end_(std::move(end)) {}
    ~AtScopeEnd() { end_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    End end_;
};

// Shows the jumper picture while the user answers the dialog; it closes however that ends.
template <class Dialog>
void withJumperPicture(RunView& view, Dialog&& dialog) {
    view.showJumperPicture();
    const AtScopeEnd close([&view] { view.closeJumperPicture(); });
    dialog();
}

// The end of a session that did not finish: never raises, so that what ended it is what the
// caller gets.
void settleUnfinished(ParallelPort& port, std::optional<PortClaim>& claim, RunEnd& end) {
    if (claim) {
        if (end.reached != RunEnd::Reached::Done) {
            end.reached = port.chipChanged() ? RunEnd::Reached::Chip : RunEnd::Reached::Port;
        }
        try {
            holdResetAfterCycle(port);
            end.resetHeld = true;
        } catch (const std::exception&) {
            // The port failed: the line says the chip is not held.
        }
        claim.reset();
    }
    end.settled = true;
}

}  // namespace

bool jumperInPlace(Dialogs& dialogs, RunView& view, std::optional<ChipFamily> family) {
    const std::string_view prompt = !family                            ? kJumperPrompt
                                    : family == ChipFamily::PIC16F87xA ? kJumperPromptA
                                                                       : kJumperPrompt87x;
    bool goOn = false;
    withJumperPicture(view, [&] { goOn = dialogs.promptWithCancel(std::string(prompt)); });
    return goOn;
}

void confirmWithJumperPicture(Dialogs& dialogs, RunView& view, const std::string& text) {
    withJumperPicture(view, [&] { dialogs.confirmation(text); });
}

const StatusInput* returnLineOf(ParallelPort& port, ChipChecks::Rehearsal rehearsal) {
    const ReturnLineFinding finding = probeReturnLine(port);
    if (rehearsal != ChipChecks::Rehearsal::None) {
        return rehearsal == ChipChecks::Rehearsal::WithReturnLine ? &kStatusInputs.front()
                                                                  : nullptr;
    }
    using Verdict = ReturnLineFinding::Verdict;
    if (finding.verdict == Verdict::Unstable || finding.verdict == Verdict::Several) {
        throw UserError(describe(finding));
    }
    return finding.line();
}

bool onClaimedPort(ParallelPort& port, RunEnd& end, const std::function<bool()>& accepted,
                   const std::function<bool()>& session) {
    std::optional<PortClaim> claim;
    try {
        // A cancelled notice leaves even the port unclaimed: a claim sets its control lines.
        if (accepted()) {
            // A stop that came before the claim leaves the port alone: a claim sets its lines.
            if (port.stopRequested()) {
                throw RunStopped();
            }
            // Claimed before the jumper prompt, so that a refusal comes before anything is
            // written.
            claim.emplace(port);
            end.reached = RunEnd::Reached::Port;
            if (session()) {
                end.reached = RunEnd::Reached::Finished;
            }
        }
    } catch (const PortLost& lost) {
        const bool changed = port.chipChanged();
        settleUnfinished(port, claim, end);
        if (changed) {
            throw PortLost(std::string(lost.what()) + " : " + std::string(kPartlyProgrammed));
        }
        throw;
    } catch (...) {
        settleUnfinished(port, claim, end);
        throw;
    }
    // A finished session, or one cancelled at the jumper prompt, gives the port back with its
    // lines as the session left them.
    claim.reset();
    end.settled = true;
    return end.reached != RunEnd::Reached::Nothing;
}

}  // namespace varnok
