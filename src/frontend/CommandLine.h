#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// An option a program takes: a flag ("--fast") or one with a value ("--part 877").
struct OptionSpec {
    std::string_view name;
    bool takesValue = false;
    std::string_view shortName = {};  // "-p" for "--part"
    bool withoutFile = false;         // given, the command line takes no HEX file ("--read")
};

// A command line as read: the flags given, the options' values and the HEX file.
struct CommandLine {
    std::set<std::string, std::less<>> flags;
    std::map<std::string, std::string, std::less<>> values;
    std::string hexFile;

    bool has(std::string_view flag) const { return flags.contains(flag); }
    std::optional<std::string> value(std::string_view name) const;
    bool help() const { return has("--help"); }
    bool version() const { return has("--version"); }
};

// Reads a command line (without the program name) against the program's options; "-h",
// "--help" and "--version" are every program's. Raises UserError on a bad one, in French. An
// option's value follows it or is joined to it by "=" ("--part=873"), once: a second value
// is refused rather than one of them silently taken ("--part donné deux fois"); "--" ends the
// options; one HEX file is required unless help or the version is asked for, and refused after
// an option that takes none.
CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::vector<OptionSpec>& options);

}  // namespace varnok
