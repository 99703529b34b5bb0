#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varnok::bench {

double Samples::percentile(double p) const {
    if (values_.empty()) {
        return 0;
    }
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

void report(const std::string& figure, const std::string& value, const std::string& goal,
            bool met) {
    std::printf("  %-40s %16s   goal %-14s %s\n", figure.c_str(), value.c_str(), goal.c_str(),
                met ? "met" : "MISSED");
}

void inform(const std::string& figure, const std::string& value) {
    std::printf("  %-40s %16s\n", figure.c_str(), value.c_str());
}

void heading(const std::string& title) {
    std::printf("\n%s\n", title.c_str());
}

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace varnok::bench
