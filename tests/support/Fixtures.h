#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace varnok::testing {

// The path of a HEX fixture of tests/fixtures.
inline std::string fixture(std::string_view name) {
    return std::string(VARNOK_FIXTURES) + "/" + std::string(name);
}

// A file's bytes as they stand.
inline std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace varnok::testing
