// A full read of a PIC16F877 on the simulated board ("Lire la puce"): the port accesses each cell
// costs, counted in virtual time, and the real time the whole read takes.

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "Benchmarks.h"
#include "Figures.h"
#include "platform/RecordingPort.h"
#include "platform/TickClock.h"
#include "platform/VirtualTickClock.h"
#include "programming/ChipSessions.h"
#include "simulator/SimulatedBoard.h"
#include "support/FakeDialogs.h"
#include "support/RecordingRunView.h"

namespace varnok::bench {
namespace {

// Reading a word: the command's 6 clocks and the frame's 16, two writes each, the 14 status
// readings of its bits, and the increment's 6 clocks.
constexpr double kGoalAccessesPerCell = 70;
constexpr int kRuns = 3;
constexpr ChipPart kPart = ChipPart::PIC16F877;

// The read on a board whose jumper is in PRGM, every port access recorded; none when it failed.
std::optional<ChipRead> readOnBoard(TickClock& clock, RecordingPort& recording,
                                    SimulatedBoard& board) {
    board.setJumper(Jumper::Prgm);
    testing::FakeDialogs dialogs;
    testing::RecordingRunView view(dialogs, recording);
    ParallelPort port(recording, clock);
    return readChip({port, dialogs, view, {familyOf(kPart), kPart}});
}

long long accesses(const RecordingPort& recording) {
    return std::ranges::count_if(recording.events(), [](const PortEvent& event) {
        return event.kind == PortEvent::Kind::Write || event.kind == PortEvent::Kind::Read;
    });
}

bool accessesPerCell() {
    VirtualTickClock clock;
    SimulatedBoard board(kPart, clock);
    RecordingPort recording(&board);
    const std::optional<ChipRead> read = readOnBoard(clock, recording, board);
    if (!read) {
        report("full read", "failed", "every cell", false);
        return false;
    }
    const ChipImage& image = read->image;
    // The program words, EEPROM bytes, ID words and configuration word, and the device ID.
    const auto cells =
        static_cast<double>(image.program.size() + image.eeprom.size() + image.id.size() + 2);
    const double perCell = static_cast<double>(accesses(recording)) / cells;
    inform("port accesses of a full read", std::to_string(accesses(recording)));
    report("port accesses a cell read", fixed(perCell, 2),
           "<= " + fixed(kGoalAccessesPerCell, 0) + " (floor)", perCell <= kGoalAccessesPerCell);
    return perCell <= kGoalAccessesPerCell;
}

void realTime() {
    double best = 0;
    for (int run = 1; run <= kRuns; ++run) {
        SteadyTickClock clock;
        SimulatedBoard board(kPart, clock);
        RecordingPort recording(&board);
        const auto start = std::chrono::steady_clock::now();
        readOnBoard(clock, recording, board);
        const double elapsedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        inform("run " + std::to_string(run) + ": elapsed", fixed(elapsedMs, 1) + " ms");
        best = run == 1 ? elapsedMs : std::min(best, elapsedMs);
    }
    inform("full read in real time, best of " + std::to_string(kRuns), fixed(best, 1) + " ms");
}

}  // namespace

bool chipRead() {
    heading("8. Full read of a PIC16F877 on the simulated board (Lire la puce)");
    const bool met = accessesPerCell();
    realTime();
    return met;
}

}  // namespace varnok::bench
