#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace varnok::emulation {

// The environment variable's value, or `fallback` where it is not set.
inline std::string setting(const char* name, const char* fallback = "") {
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

// Stops the program at a value it cannot take: a test that set it wrong must not go on as if it
// had not.
[[noreturn]] inline void badSetting(const char* name, const std::string& value) {
    std::fprintf(stderr, "%s illisible : %s\n", name, value.c_str());
    std::abort();
}

// What `named` maps the variable's value to.
template <typename Value>
Value namedSetting(const char* name, const std::map<std::string, Value>& named,
                   const char* fallback = "") {
    const std::string value = setting(name, fallback);
    const auto found = named.find(value);
    if (found == named.end()) {
        badSetting(name, value);
    }
    return found->second;
}

}  // namespace varnok::emulation
