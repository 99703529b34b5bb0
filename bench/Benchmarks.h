#pragma once

#include <filesystem>

namespace varnok::bench {

// Each prints its figures with their goals and returns whether every goal was met. Those that
// need a HEX file write it into `folder`.
bool waitAccuracy();
bool realTimeRun(const std::filesystem::path& folder);
bool realTimeRunA(const std::filesystem::path& folder);
bool slowClockRun(const std::filesystem::path& folder);
bool loadAndListing(const std::filesystem::path& folder);
bool startUp();
bool fastRun(const std::filesystem::path& folder);
bool fastRunA(const std::filesystem::path& folder);
bool verifiedRun(const std::filesystem::path& folder);
bool chipRead();
bool largeFiles(const std::filesystem::path& folder);

// The child process of largeFiles: opens the large file, then the small one, in new windows, and
// prints the load's milliseconds, the peak resident megabytes during it and the resident
// megabytes kept after the small file.
inline constexpr const char* kLargeFileChild = "--open-large-file";
int openLargeFile(const std::filesystem::path& large, const std::filesystem::path& small);

}  // namespace varnok::bench
