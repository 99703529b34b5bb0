#include "device/Pacing.h"

#include "device/CommandSender.h"

namespace varnok {
namespace {

// The commands that start a self-timed cycle.
bool isBeginCycle(std::int32_t code) {
    return code == kBeginEraseProgramming || code == kBeginProgrammingOnly || code == kChipErase;
}

class FixedPacing final : public Pacing {
public:
    void beforeCommand(ParallelPort& port) const override { port.Wait_ms(5); }
    void beforeFrame(ParallelPort& port) const override { port.Wait_ms(5); }
    void afterCommand(ParallelPort& port, std::int32_t code) const override {
        port.Wait_ms(isBeginCycle(code) ? 5 : 1);
    }
    void afterEraseCycle(ParallelPort& port) const override { port.Wait_ms(20); }
    void afterEraseHandshake(ParallelPort& port) const override { port.Wait_ms(20); }
    void afterConfigurationCycle(ParallelPort& port) const override { port.Wait_ms(1000); }
};

// The chip needs microseconds between commands; only its cycles take milliseconds, and those are
// waited out right after the command that starts them.
class ChipPacing final : public Pacing {
public:
    explicit ChipPacing(std::int32_t programOnlyMs) : programOnlyMs_(programOnlyMs) {}

    void beforeCommand(ParallelPort& port) const override { port.Wait_us(1); }
    void beforeFrame(ParallelPort& port) const override { port.Wait_us(1); }
    void afterCommand(ParallelPort& port, std::int32_t code) const override {
        if (code == kBeginEraseProgramming || code == kChipErase) {
            port.Wait_ms(8);
        } else if (code == kBeginProgrammingOnly) {
            port.Wait_ms(programOnlyMs_);
        }
    }
    void afterEraseCycle(ParallelPort&) const override {}
    void afterEraseHandshake(ParallelPort&) const override {}
    void afterConfigurationCycle(ParallelPort&) const override {}

private:
    std::int32_t programOnlyMs_;
};

}  // namespace

const Pacing& fixedPacing() {
    static const FixedPacing pacing;
    return pacing;
}

const Pacing& chipPacing() {
    static const ChipPacing pacing(4);
    return pacing;
}

const Pacing& chipPacingA() {
    static const ChipPacing pacing(1);
    return pacing;
}

}  // namespace varnok
