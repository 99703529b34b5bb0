#include "simulator/DryRun.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "device/ParallelPort.h"
#include "image/ProgramImage.h"
#include "platform/ErrorReport.h"
#include "platform/RecordingPort.h"
#include "platform/UserError.h"
#include "programming/ProgrammingRun.h"
#include "simulator/ChipImageHex.h"
#include "simulator/SimulatedBoard.h"

namespace varnok {
namespace {

ChipPart partNamed(const std::string& name) {
    const std::optional<ChipPart> part = chipPartNamed(name);
    if (!part) {
        throw UserError("composant inconnu : " + name +
                        " (873, 874, 876, 877, 873A, 874A, 876A ou 877A)");
    }
    return *part;
}

// The user at the console: reads each dialog on stderr and moves the board's jumper as told.
class ConsoleDialogs final : public Dialogs {
public:
    ConsoleDialogs(std::ostream& err, SimulatedBoard& board) : err_(err), board_(board) {}

    void message(const std::string& text) override {
        err_ << "message: " << text << '\n';
        if (text.starts_with(kJumperPrompt)) {
            board_.setJumper(Jumper::Prgm);
        }
    }
    void confirmation(const std::string& text) override {
        err_ << "message: " << text << '\n';
        board_.setJumper(Jumper::Normal);
    }
    // The run goes on, so that the chip shows what the notice means.
    bool acceptNotice(const std::string& text) override {
        err_ << "avis: " << text << '\n';
        return true;
    }
    void error(const std::string& text) override { err_ << "erreur: " << text << '\n'; }
    std::optional<std::string> chooseHexFile(const std::string&) override { return std::nullopt; }

private:
    std::ostream& err_;
    SimulatedBoard& board_;
};

// The run's progress and listing at the console.
class ConsoleRunView final : public RunView {
public:
    ConsoleRunView(std::ostream& out, std::ostream& err, bool progressBar)
        : out_(out), err_(err), progressBar_(progressBar) {}

    void showJumperPicture() override {}
    void closeJumperPicture() override {}
    void setProgressMaximum(int rows) override {
        rows_ = rows;
        drawn_ = 0;
    }
    // Draws only as the bar advances: the run's last call takes the window's bar back to its
    // start, which would redraw a finished bar after the final message.
    void setProgressPosition(int position) override {
        const int done = std::min(position + 1, rows_);
        if (!progressBar_ || done <= drawn_) {
            return;
        }
        drawn_ = done;
        const int width = 40;
        const int filled = done * width / rows_;
        err_ << '\r' << '[' << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(width - filled), '-') << "] " << done << '/'
             << rows_ << (done == rows_ ? "\n" : "") << std::flush;
    }
    void addListingLines(std::vector<std::string> lines) override {
        for (const std::string& line : lines) {
            out_ << line << '\n';
        }
    }
    void showListing() override {}

private:
    std::ostream& out_;
    std::ostream& err_;
    bool progressBar_;
    int rows_ = 0;
    int drawn_ = 0;
};

// Adds up the waits asked and passes them on to the trace, if any.
class WaitTally final : public WaitListener {
public:
    explicit WaitTally(WaitListener* next) : next_(next) {}
    void waited(std::int32_t ms) override {
        asked_ms += ms > 0 ? ms : 0;
        if (next_ != nullptr) {
            next_->waited(ms);
        }
    }
    std::int64_t asked_ms = 0;

private:
    WaitListener* next_;
};

UserError cannotWriteTrace(const std::string& path) {
    return UserError("Impossible d'écrire la trace " + path);
}

// Opened before the run, so that a path it cannot write fails at once.
std::ofstream openTrace(const std::optional<std::string>& path) {
    std::ofstream trace;
    if (path) {
        trace.open(*path);
        if (!trace) {
            throw cannotWriteTrace(*path);
        }
    }
    return trace;
}

void writeTrace(std::ofstream& trace, const std::string& path, const RecordingPort& recording) {
    char line[32];
    for (const PortEvent& event : recording.events()) {
        switch (event.kind) {
            case PortEvent::Kind::Write:
            case PortEvent::Kind::Read:
                std::snprintf(line, sizeof line, "%c %04X %02X\n",
                              event.kind == PortEvent::Kind::Write ? 'W' : 'R',
                              static_cast<unsigned>(event.address),
                              static_cast<unsigned>(event.value));
                break;
            case PortEvent::Kind::Wait:
                std::snprintf(line, sizeof line, "D %d\n", static_cast<int>(event.value));
                break;
            default:
                continue;
        }
        trace << line;
    }
    if (!trace.flush()) {
        throw cannotWriteTrace(path);
    }
}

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
    DryRunOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UserError("l'option " + argument + " attend une valeur");
            }
            return arguments[++i];
        };
        if (argument == "--listing") {
            options.listing = true;
        } else if (argument == "--lpt2") {
            options.lpt2 = true;
        } else if (argument == "--real-time") {
            options.realTime = true;
        } else if (argument == "--part") {
            options.part = partNamed(value());
        } else if (argument == "--trace") {
            options.traceFile = value();
        } else if (argument.starts_with("--") || !options.hexFile.empty()) {
            throw UserError("argument inattendu : " + argument);
        } else {
            options.hexFile = argument;
        }
    }
    if (options.hexFile.empty()) {
        throw UserError("aucun fichier HEX donné");
    }
    return options;
}

int dryRun(const DryRunOptions& options, std::ostream& out, std::ostream& err) {
    VirtualTickClock virtualClock;
    SteadyTickClock steadyClock;
    TickClock& clock = options.realTime ? static_cast<TickClock&>(steadyClock) : virtualClock;
    const PortPair pair = options.lpt2 ? kLpt2 : kLpt1;

    SimulatedBoard board(options.part, clock, pair.data);
    RecordingPort recording(&board);
    WaitTally tally(options.traceFile ? &recording : nullptr);
    ParallelPort port(options.traceFile ? static_cast<PortBackend&>(recording) : board, clock);
    port.select(pair);
    port.setWaitListener(&tally);

    ConsoleDialogs dialogs(err, board);
    ConsoleRunView view(out, err, options.realTime && ::isatty(STDERR_FILENO) == 1);
    ProgramImage image(dialogs);
    std::chrono::duration<double, std::milli> elapsed{};
    try {
        std::ofstream trace = openTrace(options.traceFile);
        image.load(options.hexFile);
        const auto start = std::chrono::steady_clock::now();
        // The user chooses the family that the part on the board belongs to.
        runProgramming(image, port, dialogs, view,
                       options.listing ? RunMode::Listing : RunMode::Device,
                       isPartA(options.part) ? ChipFamily::PIC16F87xA : ChipFamily::PIC16F87x);
        elapsed = std::chrono::steady_clock::now() - start;
        if (options.traceFile) {
            writeTrace(trace, *options.traceFile, recording);
        }
        if (!options.listing) {
            out << chipImageHex(board.chip().memory());
        }
        if (!out.flush()) {
            throw UserError("Impossible d'écrire le résultat sur la sortie standard");
        }
    } catch (const std::exception& failure) {
        reportError(dialogs, failure);
        return 1;
    }

    if (options.listing) {
        return 0;
    }
    if (options.realTime) {
        char timing[128];
        std::snprintf(timing, sizeof timing, "timing: asked_ms=%lld elapsed_ms=%.3f writes=%zu\n",
                      static_cast<long long>(tally.asked_ms), elapsed.count(), board.writeCount());
        err << timing;
    }
    return reportViolations(board, err);
}

}  // namespace varnok
