/*
 * Holds what the command-line programs share in answering for themselves: the help, the version,
 * the refusal of a bad command line, and the help lines of "--fast". The print functions return
 * the program's exit status, which toolMain hands back unchanged.
 */
#include "frontend/ToolMain.h"

#include <algorithm>
#include <iostream>

#include "frontend/TerminalText.h"
#include "programming/ProgrammingRun.h"

namespace varnok {
namespace {

// Counted in bytes, from the start of the line to where the texts begin.
constexpr std::size_t kOptionColumn = 23;
// Also in bytes: an accented letter counts for two, so a line holding some shows narrower than
// this.
constexpr std::size_t kHelpWidth = 91;

// The option and its text in the help's column, the text broken at spaces into lines no wider
// than the help.
std::string optionLines(std::string_view option, std::string_view text) {
    std::string line = "  " + std::string(option);
    // "  --fast" is 8 bytes and gets 15 spaces. An option of more than 21 bytes would be cut here.
    line.resize(kOptionColumn, ' ');
    std::string lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // At the last word find returns npos, which min brings back to the end of the text.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // A line longer than the column already holds a word, so the next one needs a space or a
        // new line. The first word goes straight in, however long it is; words are not split.
        if (line.size() > kOptionColumn) {
            if (line.size() + 1 + word.size() > kHelpWidth) {
                lines += line + '\n';
                line.assign(kOptionColumn, ' ');
            } else {
                line += ' ';
            }
        }
        line += word;
        start = end + 1;
    }
    return lines + line + '\n';
}

}  // namespace

std::string fastOptionHelp() {
    return optionLines("--fast", "programmation rapide : sur un PIC16F87x, " +
                                     std::string(fastRunDescription(ChipFamily::PIC16F87x)) +
                                     " ; sur un PIC16F87xA, " +
                                     std::string(fastRunDescription(ChipFamily::PIC16F87xA)));
}

int printHelp(const ToolTexts& tool) {
    std::cout << tool.usage << "\n\n" << tool.help;
    // The flush makes a failed write show now, so that output lost to a full disk gives status 1.
    return std::cout.flush() ? 0 : 1;
}

int printVersion(const ToolTexts& tool) {
    std::cout << tool.version << '\n';
    return std::cout.flush() ? 0 : 1;
}

int refuseCommandLine(const ToolTexts& tool, const UserError& refusal) {
    printError(std::cerr, refusal.what());
    std::cerr << tool.usage << '\n';
    return 1;
}

}  // namespace varnok
