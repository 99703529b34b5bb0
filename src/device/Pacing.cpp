/*
 * Supplies the waits that go around device commands, in two styles: fixed millisecond waits, and
 * short ones that leave the milliseconds to the chip's own cycles. The command sender calls
 * beforeCommand ahead of the six command bits, beforeFrame ahead of a data frame and afterCommand
 * at the end. It also asks cycleBegunBy which cycle a code starts, so that an interrupted run can
 * wait it out. The paces are shared constants reached through the accessors at the end.
 */
#include "device/Pacing.h"

#include <type_traits>

#include "device/CommandCodes.h"

namespace varnok {
namespace {

class FixedPacing final : public Pacing {
public:
    void beforeCommand(ParallelPort& port) const override { port.Wait_ms(5); }
    void beforeFrame(ParallelPort& port) const override { port.Wait_ms(5); }
    void afterCommand(ParallelPort& port, std::int32_t code) const override {
        // Code 24 has a 4 ms cycle and so waits 5 ms; code 6 has none and waits 1 ms.
        port.Wait_ms(selfTimedCycle(code).count() > 0 ? 5 : 1);
    }
    void afterEraseCycle(ParallelPort& port) const override { port.Wait_ms(20); }
    void afterEraseHandshake(ParallelPort& port) const override { port.Wait_ms(20); }
    void afterConfigurationCycle(ParallelPort& port) const override { port.Wait_ms(1000); }
};

// The chip needs microseconds between commands; only its cycles take milliseconds, and those are
// waited out right after the command that starts them.
class ChipPacing final : public Pacing {
public:
    // `programOnlyEndedByCommand`: Begin Programming Only lasts until End Programming, which may
    // come once `programOnlyMs` has passed.
    constexpr ChipPacing(std::int32_t programOnlyMs, bool programOnlyEndedByCommand)
        : programOnlyMs_(programOnlyMs), programOnlyEndedByCommand_(programOnlyEndedByCommand) {}

    void beforeCommand(ParallelPort& port) const override { port.Wait_us(1); }
    void beforeFrame(ParallelPort& port) const override { port.Wait_us(1); }
    void afterCommand(ParallelPort& port, std::int32_t code) const override {
        // Tested before selfTimedCycle, whose 4 ms for this code would override the 1 ms of
        // kChipPacingA.
        if (code == kBeginProgrammingOnly) {
            port.Wait_ms(programOnlyMs_);
            return;
        }
        const std::chrono::milliseconds cycle = selfTimedCycle(code);
        if (cycle.count() > 0) {
            port.Wait_ms(static_cast<std::int32_t>(cycle.count()));
        }
    }
    void afterEraseCycle(ParallelPort&) const override {}
    void afterEraseHandshake(ParallelPort&) const override {}
    void afterConfigurationCycle(ParallelPort&) const override {}
    Cycle cycleBegunBy(std::int32_t code) const override {
        if (code == kBeginProgrammingOnly && programOnlyEndedByCommand_) {
            // Naming the ending command lets holdResetAfterCycle send it if the run stops inside
            // the cycle.
            return {std::chrono::milliseconds(programOnlyMs_), kEndProgramming};
        }
        return Pacing::cycleBegunBy(code);
    }

private:
    std::int32_t programOnlyMs_;
    bool programOnlyEndedByCommand_;
};

// A pending CycleEnding keeps a pointer to its pace, so no destructor may run on these objects at
// exit.
static_assert(std::is_trivially_destructible_v<FixedPacing> &&
                  std::is_trivially_destructible_v<ChipPacing>,
              "exit() must leave the paces to a run that ends after it");

constexpr FixedPacing kFixedPacing;
// Here code 24 ends by itself after 4 ms; with kChipPacingA it waits 1 ms and then needs command
// 23.
constexpr ChipPacing kChipPacing(4, false);
constexpr ChipPacing kChipPacingA(1, true);

}  // namespace

std::chrono::milliseconds selfTimedCycle(std::int32_t code) {
    switch (code) {
        case kBeginEraseProgramming:
        case kChipErase:
            return kLongestSelfTimedCycle;
        case kBeginProgrammingOnly:
            return std::chrono::milliseconds(4);
        // Zero means that the code starts no self-timed cycle; callers test for a count above
        // zero.
        default:
            return std::chrono::milliseconds(0);
    }
}

const Pacing& fixedPacing() {
    return kFixedPacing;
}

const Pacing& chipPacing() {
    return kChipPacing;
}

const Pacing& chipPacingA() {
    return kChipPacingA;
}

}  // namespace varnok
