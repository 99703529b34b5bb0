#pragma once

#include <filesystem>

namespace varnok::bench {

// Where the benchmarks write their generated HEX files.
struct BenchFolder {
    std::filesystem::path path;
};

// Each prints its figures with their goals; each returns whether every goal was met.
bool waitAccuracy();
bool realTimeRun(const BenchFolder& folder);
bool loadAndListing(const BenchFolder& folder);
bool startUp();

}  // namespace varnok::bench
