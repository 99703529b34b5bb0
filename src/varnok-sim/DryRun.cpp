/*
 * Runs one programming session on a simulated board and turns it into text on two streams and an
 * exit status. The port drives the board directly, or through a recording when a trace is asked
 * for, and the board, the port and the progress view share one clock. The trace's temporary file
 * is created before the run, filled from the recording after it, and renamed into place before the
 * chip's HEX text is printed. In device mode the board's violations are read last and decide
 * between status 0 and 2, while an error gives 1.
 */
#include "varnok-sim/DryRun.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <utility>

#include "device/ParallelPort.h"
#include "frontend/ProgressLine.h"
#include "frontend/TerminalDialogs.h"
#include "image/ProgramImage.h"
#include "platform/ErrorReport.h"
#include "platform/RecordingPort.h"
#include "platform/UserError.h"
#include "platform/VirtualTickClock.h"
#include "programming/ConfigWordSummary.h"
#include "programming/PartFit.h"
#include "programming/ProgrammingRun.h"
#include "programming/RunWaits.h"
#include "simulator/ChipImageHex.h"
#include "simulator/SimulatedBoard.h"
#include "varnok-sim/BoardUser.h"

namespace varnok {
namespace {

UserError cannotWriteTrace(const std::string& path) {
    return UserError("Impossible d'écrire la trace " + path);
}

// Refused before anything is read: a trace written over the HEX file would destroy it.
void checkTracePath(const std::string& trace, const std::string& hexFile) {
    // The overload with an error code returns false when the trace does not exist yet, so a new
    // file name passes this check instead of throwing.
    std::error_code unknown;
    if (std::filesystem::equivalent(trace, hexFile, unknown)) {
        throw UserError("Impossible d'écrire la trace " + trace + " : c'est le fichier HEX lu");
    }
    // A file cannot be renamed over a directory, so a directory is refused here rather than after
    // the whole run.
    if (trace.empty() || std::filesystem::is_directory(trace, unknown)) {
        throw cannotWriteTrace(trace);
    }
}

// The trace goes to a new file of the trace's folder, created before the run so that a folder
// it cannot write fails at once, and renamed over the trace once complete: a run that fails
// leaves whatever the path held untouched.
class TraceFile {
public:
    explicit TraceFile(std::string path) : path_(std::move(path)) {
        const std::filesystem::path target(path_);
        // A bare file name has no parent path, hence ".". The temporary file shares the trace's
        // folder because a rename cannot cross file systems: for "out/t.txt" in process 42 the
        // first name tried is "out/.t.txt.42-0.tmp".
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        std::string stem = ".";
        stem += target.filename().string() + "." + std::to_string(::getpid());
        for (int attempt = 0; file_ == nullptr && attempt < 100; ++attempt) {
            temporary_ = folder / (stem + "-" + std::to_string(attempt) + ".tmp");
            // The "x" makes the creation exclusive, so a file that already has this name is
            // neither opened nor truncated. A taken name leads to the next attempt, while another
            // error ends the loop.
            file_ = std::fopen(temporary_.c_str(), "wx");
            if (file_ == nullptr && errno != EEXIST) {
                break;
            }
        }
        // A constructor that throws gets no destructor call, so the last name tried, which may
        // belong to another process's file, is not removed.
        if (file_ == nullptr) {
            throw cannotWriteTrace(path_);
        }
    }
    ~TraceFile() {
        // The stream is still open here when write() was not reached, for instance because the run
        // threw. Without complete_ the temporary file is removed, even when write() had closed it
        // before failing.
        if (file_ != nullptr) {
            std::fclose(file_);
        }
        if (!complete_) {
            std::error_code ignored;
            std::filesystem::remove(temporary_, ignored);
        }
    }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Prints one line per access or wait: a write of 0x0A to 0x378 gives "W 0378 0A", a wait of 5
    // ms "D 5" and one of 1 µs "U 1". Other events, such as opening and closing the port, leave no
    // line.
    void write(const RecordingPort& recording) {
        for (const PortEvent& event : recording.events()) {
            switch (event.kind) {
                case PortEvent::Kind::Write:
                case PortEvent::Kind::Read:
                    std::fprintf(
                        file_, "%c %04X %02X\n", event.kind == PortEvent::Kind::Write ? 'W' : 'R',
                        static_cast<unsigned>(event.address), static_cast<unsigned>(event.value));
                    break;
                case PortEvent::Kind::Wait:
                case PortEvent::Kind::WaitUs:
                    std::fprintf(file_, "%c %d\n", event.kind == PortEvent::Kind::Wait ? 'D' : 'U',
                                 static_cast<int>(event.value));
                    break;
                default:
                    break;
            }
        }
        // The stream's error flag stays set after a failed fprintf, so testing it once here covers
        // the whole loop.
        const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
        const bool closed = std::fclose(file_) == 0;
        // Cleared before the possible throw, because fclose ends the stream even when it fails and
        // the destructor must not close it again.
        file_ = nullptr;
        if (!written || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
            throw cannotWriteTrace(path_);
        }
        complete_ = true;
    }

private:
    std::string path_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
    bool complete_ = false;
};

// Repeated violations share one line with their count, and the count is left out when it is 1. The
// result is the exit status of a device run.
int reportViolations(const SimulatedBoard& board, std::ostream& err) {
    for (const Violation& violation : board.violations()) {
        err << "violation: " << violation.text;
        if (violation.times > 1) {
            err << " (" << violation.times << " fois)";
        }
        err << '\n';
    }
    return board.violations().empty() ? 0 : 2;
}

}  // namespace

DryRunOptions parseDryRunArguments(const std::vector<std::string>& arguments) {
    // The entries marked true are those that the usage text shows with a value after them.
    return readToolOptions(arguments, {{"--listing"},
                                       {"--port", true},
                                       {"--lpt2"},
                                       {"--slow-clock", true},
                                       {"--part", true, "-p"},
                                       {"--chip", true},
                                       {"--no-return-line"},
                                       {"--trace", true},
                                       {"--real-time"},
                                       {"--fast"}});
}

int dryRun(const DryRunOptions& options, std::ostream& out, std::ostream& err) {
    VirtualTickClock virtualClock;
    SteadyTickClock steadyClock;
    // The two clocks are unrelated types to the conditional operator, so one side is cast to the
    // base and the other then converts to it.
    TickClock& clock = options.realTime ? static_cast<TickClock&>(steadyClock) : virtualClock;
    PortChoice chosen = kLpt1Port;
    try {
        // No kernel behind a simulated board: /dev/parport0 and 1 are LPT1 and LPT2.
        chosen = resolvePort(options.port, {});
    } catch (const UserError& refused) {
        printError(err, refused.what());
        return 1;
    }

    const ChipPart part = options.part.value_or(ChipPart::PIC16F877);
    // The board is built at the base address of the port selected below, so the two meet at the
    // same registers. Its chip may differ from the part: with --part 877 --chip 877A the run still
    // follows the family of the 877.
    SimulatedBoard board(options.chip.value_or(part), clock, chosen.base());
    if (!options.returnLine) {
        board.setReturnLine(std::nullopt);
    }
    RecordingPort recording(&board);
    // The countdown takes the port's place for a wait listener, so with a trace it is handed the
    // recording, which must hold the waits that the trace prints.
    WaitCountdown countdown(options.traceFile ? &recording : nullptr);
    ParallelPort port(options.traceFile ? static_cast<PortBackend&>(recording) : board, clock);
    port.select(chosen);
    port.setLevelHold(options.levelHold);
    port.setWaitListener(&countdown);

    // No terminal to ask: the simulated user at the board answers every dialog.
    TerminalDialogs shown(nullptr, err);
    shown.readingFile(options.hexFile);
    BoardUser dialogs(shown, board);
    // Only a real-time run lasts long enough to watch, at a terminal.
    const bool progressShown = options.realTime && ::isatty(STDERR_FILENO) == 1;
    ProgressLine view(out, err, progressShown ? ProgressDisplay::Redrawn : ProgressDisplay::None,
                      clock, countdown);
    ProgramImage image(dialogs);
    std::chrono::duration<double, std::milli> elapsed{};
    try {
        if (options.traceFile) {
            checkTracePath(*options.traceFile, options.hexFile);
        }
        image.load(options.hexFile);
        // The user chooses the family that the part on the board belongs to.
        const ChipFamily family = familyOf(part);
        const RunMode mode = options.listing ? RunMode::Listing : RunMode::Device;
        const RunSpeed speed = options.fast ? RunSpeed::Fast : RunSpeed::Standard;
        const ChipChecks checks{part};
        if (!options.listing) {
            for (const std::string& warning : dataPastThePart(image, part)) {
                err << "avertissement: " << warning << '\n';
            }
        }
        // Lives inside the try block, so an exception from the run destroys it, and with it the
        // unfinished temporary file, before the handler reports the error.
        std::optional<TraceFile> trace;
        if (options.traceFile) {
            trace.emplace(*options.traceFile);
        }
        if (!options.listing) {
            // What the chip's configuration word will be, before the notices and the run.
            err << describeConfigWord(image.Config_Word(), family) << '\n';
        }
        const auto start = std::chrono::steady_clock::now();
        runProgramming(image, port, dialogs, view, mode, speed, family, nullptr, checks);
        elapsed = std::chrono::steady_clock::now() - start;
        if (trace) {
            trace->write(recording);
        }
        if (!options.listing) {
            out << chipImageHex(board.chip().memory());
        }
        // Output may sit in a buffer until now. Flushing here lets a full disk or a closed output
        // end in status 1 instead of passing for success.
        if (!out.flush()) {
            throw UserError("Impossible d'écrire le résultat sur la sortie standard");
        }
    } catch (const std::exception& failure) {
        view.endLine();
        shown.report(failure);
        return 1;
    }

    if (options.listing) {
        return 0;
    }
    if (options.realTime) {
        char timing[128];
        // The count of asked time is divided by 1e3 to give milliseconds, so 12500 prints as
        // asked_ms=12.500. The elapsed time covers runProgramming alone, not the loading or the
        // trace.
        std::snprintf(timing, sizeof timing, "timing: asked_ms=%.3f elapsed_ms=%.3f writes=%zu\n",
                      static_cast<double>(countdown.asked().count()) / 1e3, elapsed.count(),
                      board.writeCount());
        err << timing;
    }
    return reportViolations(board, err);
}

}  // namespace varnok
