/*
 * Finds which status input follows PGD by driving that line and comparing each input with the
 * level written. probeReturnLine collects the readings on a port already claimed, findReturnLine
 * judges them without touching the port, and describe words the verdict for the user. The readings
 * must stay in the order taken, because the judgement looks at neighbouring pairs.
 */
#include "device/ReturnLine.h"

#include <algorithm>

#include "device/CommandSender.h"

namespace varnok {
namespace {

constexpr std::uint8_t kPgdLine = 0x02;  // D1

struct Agreement {
    bool always = true;
    // On both sides of a change of PGD: the input moved with it at least once.
    bool acrossAChange = false;
};

// An input stuck high agrees with each high reading, yet never with two neighbours of different
// level, so it is not mistaken for an unstable line. For PGD low, high, low, an input reading
// high, high, high sets neither flag; one reading low, high, high agrees twice across the first
// change, then fails, so only acrossAChange is set.
Agreement agreementOf(const StatusInput& input, std::span<const PgdReading> readings) {
    Agreement agreement;
    bool previousAgrees = false;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const bool agrees = pinHigh(input, readings[i].status) == readings[i].pgdHigh;
        agreement.always = agreement.always && agrees;
        if (i > 0 && agrees && previousAgrees && readings[i].pgdHigh != readings[i - 1].pgdHigh) {
            agreement.acrossAChange = true;
        }
        previousAgrees = agrees;
    }
    return agreement;
}

// "broche 10", "broches 10 et 11", "broches 10, 11 et 13".
std::string pins(const std::vector<const StatusInput*>& inputs) {
    std::string text = inputs.size() == 1 ? "broche " : "broches ";
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (i > 0) {
            text += i + 1 == inputs.size() ? " et " : ", ";
        }
        text += std::to_string(inputs[i]->connectorPin);
    }
    return text;
}

}  // namespace

ReturnLineFinding findReturnLine(std::span<const PgdReading> readings) {
    const auto high = [](const PgdReading& reading) { return reading.pgdHigh; };
    // With a single level seen, a stuck input would look like a perfect follower. all_of is true
    // for an empty span, so no readings at all also end here as Undecided.
    if (std::ranges::all_of(readings, high) || std::ranges::none_of(readings, high)) {
        return {};
    }
    // The pointers lead into kStatusInputs, which has static storage, so they stay valid in the
    // returned finding.
    std::vector<const StatusInput*> followers;
    std::vector<const StatusInput*> sometimes;
    for (const StatusInput& input : kStatusInputs) {
        const Agreement agreement = agreementOf(input, readings);
        if (agreement.always) {
            followers.push_back(&input);
        } else if (agreement.acrossAChange) {
            sometimes.push_back(&input);
        }
    }
    using Verdict = ReturnLineFinding::Verdict;
    // Tested first: one input that follows only at times makes the verdict Unstable even if
    // another follows on every reading.
    if (!sometimes.empty()) {
        return {Verdict::Unstable, sometimes};
    }
    if (followers.size() > 1) {
        return {Verdict::Several, followers};
    }
    if (followers.size() == 1) {
        return {Verdict::Found, followers};
    }
    return {Verdict::None, {}};
}

ReturnLineFinding probeReturnLine(ParallelPort& port) {
    Send_Command(port, kHoldReset);
    // Recorded as low because the reset operation just sent leaves the data lines low. With 3
    // pulses the vector ends up with 1 + 3 * 2 = 7 readings.
    std::vector<PgdReading> readings{{false, port.Port_In(port.Port_Status())}};
    for (int pulse = 0; pulse < kProbePulses; ++pulse) {
        for (const bool high : {true, false}) {
            port.Port_Out(port.Port_Data(), high ? kPgdLine : 0x00);
            readings.push_back({high, port.Port_In(port.Port_Status())});
        }
    }
    return findReturnLine(readings);
}

std::string describe(const ReturnLineFinding& finding) {
    using Verdict = ReturnLineFinding::Verdict;
    switch (finding.verdict) {
        case Verdict::Undecided:
            return {};
        case Verdict::None:
            return "Aucune ligne de retour : aucune entrée ne suit PGD";
        case Verdict::Found:
            return "Ligne de retour : " + pins(finding.inputs) + " (" +
                   std::string(finding.line()->name) + ") suit PGD";
        case Verdict::Unstable:
            return "Ligne de retour instable : " + pins(finding.inputs) +
                   (finding.inputs.size() == 1 ? " ne suit" : " ne suivent") +
                   " pas PGD à chaque fois";
        case Verdict::Several:
            return "Plusieurs lignes de retour : " + pins(finding.inputs) + " suivent PGD";
    }
    return {};
}

}  // namespace varnok
