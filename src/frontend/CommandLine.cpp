/*
 * Sorts the arguments into flags, option values and one file name in a single pass from left to
 * right, then checks whether a file was needed. The program's own options are looked up before the
 * flags common to all programs. The first fault met throws, so a caller never receives a half-read
 * line.
 */
#include "frontend/CommandLine.h"

#include <algorithm>

#include "platform/UserError.h"

namespace varnok {
namespace {

const OptionSpec* findOption(const std::vector<OptionSpec>& options, std::string_view name) {
    for (const OptionSpec& option : options) {
        if (option.name == name || (!option.shortName.empty() && option.shortName == name)) {
            return &option;
        }
    }
    return nullptr;
}

// Every program's flags, besides its own.
std::string_view commonFlag(std::string_view argument) {
    if (argument == "-h" || argument == "--help") {
        return "--help";
    }
    return argument == "--version" ? "--version" : std::string_view();
}

}  // namespace

std::optional<std::string> CommandLine::value(std::string_view name) const {
    // Searching by string_view without building a string relies on the map's transparent
    // std::less<>.
    const auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::vector<OptionSpec>& options) {
    CommandLine read;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is too short to be an option and is taken as the file name, as is a name like
        // "-a.hex" once "--" has been seen.
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            if (!read.hexFile.empty()) {
                throw UserError("argument inattendu : " + argument);
            }
            read.hexFile = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        // Without "=", find gives npos and substr keeps the whole argument. The split is at the
        // first "=", so a value may contain others.
        const std::string name = argument.substr(0, equals);
        const bool joined = equals != std::string::npos;
        const OptionSpec* option = findOption(options, name);
        if (option != nullptr && option->takesValue) {
            // The unjoined form takes the next argument whatever it looks like, even one starting
            // with "-", and advances i so that the loop does not read it again. At the end of the
            // line the value is empty and is refused below, as is "--part=".
            std::string given = joined                     ? argument.substr(equals + 1)
                                : i + 1 < arguments.size() ? arguments[++i]
                                                           : std::string();
            if (given.empty()) {
                throw UserError("l'option " + name + " attend une valeur");
            }
            // Kept under the long name, which a short one given as well repeats.
            if (!read.values.emplace(option->name, std::move(given)).second) {
                throw UserError(std::string(option->name) + " donné deux fois");
            }
        } else if (!joined && option != nullptr) {
            read.flags.insert(argument);
        } else if (!joined && !commonFlag(argument).empty()) {
            read.flags.insert(std::string(commonFlag(argument)));
        } else {
            throw UserError("argument inattendu : " + argument);
        }
    }
    // The search follows the option table, so with several such options the message names the
    // first in the table, not the first typed. Finding one also lifts the need for a file.
    const auto withoutFile = std::ranges::find_if(options, [&read](const OptionSpec& option) {
        return option.withoutFile && (read.has(option.name) || read.value(option.name));
    });
    if (withoutFile != options.end()) {
        if (!read.hexFile.empty()) {
            throw UserError(std::string(withoutFile->name) +
                            " ne prend pas de fichier HEX : " + read.hexFile);
        }
    } else if (read.hexFile.empty() && !read.help() && !read.version()) {
        throw UserError("aucun fichier HEX donné");
    }
    return read;
}

}  // namespace varnok
