#pragma once

#include <filesystem>
#include <string>

namespace varnok {

// A path as the user's messages name it: absolute, without "." and ".." steps, or as given when
// it cannot be made absolute.
std::string shownPath(const std::filesystem::path& path);

}  // namespace varnok
