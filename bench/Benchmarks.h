#pragma once

#include <filesystem>

namespace varnok::bench {

// Each prints its figures with their goals and returns whether every goal was met. Those that
// need a HEX file write it into `folder`.
bool waitAccuracy();
bool realTimeRun(const std::filesystem::path& folder);
bool realTimeRunA(const std::filesystem::path& folder);
bool loadAndListing(const std::filesystem::path& folder);
bool startUp();

}  // namespace varnok::bench
