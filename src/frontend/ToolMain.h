#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/UserError.h"

namespace varnok {

// What a command-line program says about itself.
struct ToolTexts {
    const char* usage;    // "usage : varnok-sim [--listing] …"
    std::string help;     // the options, after the usage
    const char* version;  // "varnok-sim (VarnokLVP) 1.0.0"
};

// The lines of "--fast" in a program's help, the option's texts in their column.
std::string fastOptionHelp();

// Prints the usage and help, or the version, on stdout; the program's status.
int printHelp(const ToolTexts& tool);
int printVersion(const ToolTexts& tool);
// A refused command line: "erreur: TEXT." and the usage on stderr; status 1.
int refuseCommandLine(const ToolTexts& tool, const UserError& refusal);

// Every command-line program's entry: reads the arguments with `parse`, answers --help and
// --version, and otherwise returns what `run` returns.
template <class Options>
int toolMain(const ToolTexts& tool, int argc, char* argv[],
             Options (*parse)(const std::vector<std::string>&),
             const std::function<int(const Options&)>& run) {
    Options options;
    try {
        options = parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UserError& refusal) {
        return refuseCommandLine(tool, refusal);
    }
    if (options.help) {
        return printHelp(tool);
    }
    if (options.version) {
        return printVersion(tool);
    }
    return run(options);
}

}  // namespace varnok
