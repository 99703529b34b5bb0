#include "frontend/ToolMain.h"

#include <iostream>

#include "frontend/TerminalText.h"

namespace varnok {

int printHelp(const ToolTexts& tool) {
    std::cout << tool.usage << "\n\n" << tool.help;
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
