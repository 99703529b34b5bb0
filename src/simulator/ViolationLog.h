#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace varnok {

// A breach of the programming protocol seen by the simulated board.
struct Violation {
    std::chrono::nanoseconds at;  // time of the first occurrence
    std::string text;
    int times = 1;  // the same breach repeated back to back is kept once, with its count

    friend bool operator==(const Violation&, const Violation&) = default;
};

// The breaches in the order they happened.
class ViolationLog {
public:
    void record(std::chrono::nanoseconds at, std::string text) {
        if (!entries_.empty() && entries_.back().text == text) {
            ++entries_.back().times;
            return;
        }
        entries_.push_back({at, std::move(text)});
    }

    const std::vector<Violation>& entries() const { return entries_; }

private:
    std::vector<Violation> entries_;
};

}  // namespace varnok
