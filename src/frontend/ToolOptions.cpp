/*
 * Turns a command line into one ToolOptions. parseCommandLine first checks the arguments against
 * the options the program takes, then each result is copied or converted into its field. An option
 * that was not given reads as absent, which leaves the field at its default or sets it to the same
 * value, so the code need not know which program is asking.
 */
#include "frontend/ToolOptions.h"

namespace varnok {

ToolOptions readToolOptions(const std::vector<std::string>& arguments,
                            const std::vector<OptionSpec>& taken) {
    const CommandLine read = parseCommandLine(arguments, taken);
    ToolOptions options;
    // Left empty when the option is absent, so the caller can tell "not given" from a named part.
    if (const std::optional<std::string> part = read.value("--part")) {
        options.part = partNamed(*part);
    }
    options.port = portOption(read);
    if (const std::optional<std::string> hold = read.value("--slow-clock")) {
        options.levelHold = parseSlowClockOption(*hold);
    }
    options.fast = read.has("--fast");
    options.listing = read.has("--listing");
    options.yes = read.has("--yes");
    // The option is a negative one, so its presence turns the field off; --no-return-line below
    // works alike.
    options.verify = !read.has("--no-verify");
    options.readFile = read.value("--read");
    options.verifyOnly = read.has("--verify-only");
    options.blankCheck = read.has("--blank-check");
    options.keepEeprom = read.has("--keep-eeprom");
    options.force = read.has("--force");
    options.traceFile = read.value("--trace");
    options.realTime = read.has("--real-time");
    if (const std::optional<std::string> chip = read.value("--chip")) {
        options.chip = partNamed(*chip);
    }
    options.returnLine = !read.has("--no-return-line");
    options.hexFile = read.hexFile;
    // Help and version are plain fields here; acting on them, before anything else is run, is left
    // to the caller.
    options.help = read.help();
    options.version = read.version();
    return options;
}

}  // namespace varnok
