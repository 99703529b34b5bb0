#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace varnok::bench {

// Durations measured in one benchmark, in microseconds.
class Samples {
public:
    void add(double microseconds) { values_.push_back(microseconds); }
    template <class Duration>
    void add(Duration d) {
        add(std::chrono::duration<double, std::micro>(d).count());
    }

    std::size_t size() const { return values_.size(); }
    // The smallest value at or above the fraction p (0 to 1) of the values (nearest rank).
    double percentile(double p) const;
    double median() const { return percentile(0.5); }
    double max() const { return percentile(1.0); }

private:
    std::vector<double> values_;
};

// Prints one figure with its goal beside it and whether it was met.
void report(const std::string& figure, const std::string& value, const std::string& goal, bool met);
// Prints one figure that has no goal of its own.
void inform(const std::string& figure, const std::string& value);
void heading(const std::string& title);

// The value with that many decimals.
std::string fixed(double value, int decimals);

}  // namespace varnok::bench
