#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "device/ParallelPort.h"

namespace varnok {

// The longest the self-timed cycle that `code` begins may take, 0 for a command that begins none:
// 8 ms for Begin Erase/Programming and Chip Erase, 4 ms for Begin Programming Only.
std::chrono::milliseconds selfTimedCycle(std::int32_t code);
inline constexpr std::chrono::milliseconds kLongestSelfTimedCycle{8};

// The waits a run leaves between the steps of the protocol. The line operations keep their own
// millisecond waits whatever the pace.
// Every pace is a constant that lives as long as the program: the end of a run may use it from
// an exit hook, after the program's static objects are gone.
class Pacing {
public:
    // How a cycle a command begins ends at this pace: the longest it runs (0: the command begins
    // none) and, where the programmer times it, the command that ends it once that has passed.
    struct Cycle {
        std::chrono::milliseconds length{0};
        std::optional<std::int32_t> endedBy;
    };

    // Before the six bits of every command.
    virtual void beforeCommand(ParallelPort& port) const = 0;
    // Between a command's six bits and its data frame.
    virtual void beforeFrame(ParallelPort& port) const = 0;
    // After the last bit of a command the sender knows, its frame included.
    virtual void afterCommand(ParallelPort& port, std::int32_t code) const = 0;
    // In the bulk erase: after its Begin Erase/Programming Cycle, then after the Setup 1 and
    // Setup 2 that close it.
    virtual void afterEraseCycle(ParallelPort& port) const = 0;
    virtual void afterEraseHandshake(ParallelPort& port) const = 0;
    // After the Begin Erase/Programming Cycle that writes the configuration word.
    virtual void afterConfigurationCycle(ParallelPort& port) const = 0;
    // The chip ends its cycles by itself unless a pace says otherwise.
    virtual Cycle cycleBegunBy(std::int32_t code) const { return {selfTimedCycle(code), {}}; }

protected:
    // Never destroyed through the interface: each pace is a constant.
    ~Pacing() = default;
};

// Every run's fixed waits: 5 ms before each command and before a frame, 1 ms after it (5 ms
// after a Begin cycle or Chip Erase), 20 ms twice in the bulk erase, a second for the configuration
// word.
const Pacing& fixedPacing();

// The PIC16F87x's own pace, for "Programmation rapide": 1 µs between commands and before a
// frame, and each self-timed cycle waited out after its command: 8 ms after Begin
// Erase/Programming and Chip Erase, 4 ms after Begin Programming Only.
const Pacing& chipPacing();

// The PIC16F87xA's own pace: the same, but its Begin Programming Only is timed by the programmer,
// 1 ms at least before End Programming.
const Pacing& chipPacingA();

}  // namespace varnok
