#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/RecordingPort.h"
#include "programming/ProgrammingRun.h"
#include "support/FakeDialogs.h"

namespace varnok::testing {

// A run's view that keeps the listing lines it is given and writes a journal of the whole run:
// each call to the view in order ("picture shown", "maximum 4", "position 0", "16 listing lines",
// "listing shown"), preceded by the dialogs shown ("message: TEXT", "confirmation: TEXT",
// "notice: TEXT") and the port traffic ("port opened", "port traffic", "port closed") that came
// since the call before.
class RecordingRunView final : public RunView {
public:
    RecordingRunView(const FakeDialogs& dialogs, const RecordingPort& port)
        : dialogs_(dialogs), port_(port) {}

    void showJumperPicture() override { note("picture shown"); }
    void closeJumperPicture() override { note("picture closed"); }
    void setProgressMaximum(int rows) override { note("maximum " + std::to_string(rows)); }
    void setProgressPosition(int position) override {
        note("position " + std::to_string(position));
    }
    void addListingLines(std::vector<std::string> lines) override {
        note(std::to_string(lines.size()) + " listing lines");
        listing.insert(listing.end(), lines.begin(), lines.end());
    }
    void showListing() override { note("listing shown"); }
    void runPlanned(std::chrono::microseconds waits, bool readsBack) override {
        planned = waits;
        plannedReadBack = readsBack;
    }

    // The journal up to now, with what happened after the last call to the view.
    const std::vector<std::string>& journal() {
        catchUp();
        return journal_;
    }

    // Every listing line given so far, as a listing window keeps them.
    std::vector<std::string> listing;
    // The plan the run gave, and whether it said it reads the chip back.
    std::optional<std::chrono::microseconds> planned;
    bool plannedReadBack = false;

private:
    void note(std::string entry) {
        catchUp();
        journal_.push_back(std::move(entry));
    }

    void catchUp() {
        for (; dialogsSeen_ < dialogs_.shown.size(); ++dialogsSeen_) {
            const FakeDialogs::Shown& shown = dialogs_.shown[dialogsSeen_];
            journal_.push_back(dialogKind(shown.kind) + ": " + shown.text);
        }
        for (; portEventsSeen_ < port_.events().size(); ++portEventsSeen_) {
            std::string entry = portEntry(port_.events()[portEventsSeen_].kind);
            if (journal_.empty() || journal_.back() != entry) {
                journal_.push_back(std::move(entry));
            }
        }
    }

    static std::string dialogKind(FakeDialogs::Shown::Kind kind) {
        switch (kind) {
            case FakeDialogs::Shown::Kind::Message:
                return "message";
            case FakeDialogs::Shown::Kind::Confirmation:
                return "confirmation";
            case FakeDialogs::Shown::Kind::Notice:
                return "notice";
            case FakeDialogs::Shown::Kind::Question:
                return "question";
            case FakeDialogs::Shown::Kind::Retry:
                return "retry";
            case FakeDialogs::Shown::Kind::Error:
                return "error";
        }
        return {};
    }

    static std::string portEntry(PortEvent::Kind kind) {
        switch (kind) {
            case PortEvent::Kind::Open:
                return "port opened";
            case PortEvent::Kind::Close:
                return "port closed";
            default:
                return "port traffic";
        }
    }

    const FakeDialogs& dialogs_;
    const RecordingPort& port_;
    std::size_t dialogsSeen_ = 0;
    std::size_t portEventsSeen_ = 0;
    std::vector<std::string> journal_;
};

}  // namespace varnok::testing
