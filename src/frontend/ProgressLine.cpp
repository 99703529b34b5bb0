#include "frontend/ProgressLine.h"

#include <ostream>

#include "frontend/RunSummary.h"
#include "programming/RunTimeText.h"

namespace varnok {
namespace {

constexpr int kBarWidth = 30;

std::string bar(int done, int steps) {
    const int filled = done * kBarWidth / steps;
    return '[' + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + ']';
}

}  // namespace

// A device run starts once the user has put the jumper in place; a listing run, which has no
// jumper prompt, shows no progress.
void ProgressLine::closeJumperPicture() {
    if (!start_) {
        start_ = clock_.now();
    }
}

void ProgressLine::runPlanned(std::chrono::microseconds waits, bool readsBack) {
    countdown_.plan(waits);
    if (display_ != ProgressDisplay::None) {
        err_ << plannedDurationLine(waits, readsBack) << '\n' << std::flush;
    }
}

void ProgressLine::setProgressMaximum(int steps) {
    steps_ = steps;
    done_ = 0;
}

// Only an advance counts: the run's last call takes the window's bar back to its start.
void ProgressLine::setProgressPosition(int position) {
    const int done = std::min(position + 1, steps_);
    if (!start_ || done <= done_ || display_ == ProgressDisplay::None) {
        return;
    }
    done_ = done;
    const int percent = done * 100 / steps_;
    const bool last = done == steps_;
    if (display_ == ProgressDisplay::Redrawn) {
        const std::chrono::nanoseconds now = clock_.now();
        if (last || !lastDrawn_ || now - *lastDrawn_ >= kRedrawInterval) {
            lastDrawn_ = now;
            draw(done, percent);
        }
    } else if (last || percent / 10 > tenthsShown_) {
        tenthsShown_ = percent / 10;
        draw(done, percent);
    }
}

void ProgressLine::draw(int done, int percent) {
    const bool terminal = display_ == ProgressDisplay::Redrawn;
    std::string line = terminal ? "\r" : "progression : ";
    if (terminal) {
        line += bar(done, steps_) + ' ';
    }
    line += std::to_string(percent) + " %";
    if (!phase_.empty() && done != steps_) {
        line += " (" + phase_ + ")";
    }
    if (done == steps_) {
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(clock_.now() - *start_);
        line += ", durée : " + durationText(took);
    } else if (const std::string left = timeLeftWords(countdown_.remaining()); !left.empty()) {
        line += ", " + left;
    }
    // At a terminal the line is cleared to its end, as it may be shorter than the one before.
    lineOpen_ = terminal && done != steps_;
    err_ << line << (terminal ? "\x1B[K" : "") << (lineOpen_ ? "" : "\n") << std::flush;
}

void ProgressLine::endLine() {
    if (lineOpen_) {
        lineOpen_ = false;
        err_ << '\n' << std::flush;
    }
}

void ProgressLine::addListingLines(std::vector<std::string> lines) {
    for (const std::string& line : lines) {
        out_ << line << '\n';
    }
}

}  // namespace varnok
