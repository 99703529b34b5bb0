#include "varnok-sim/BoardUser.h"

#include "programming/ProgrammingRun.h"

namespace varnok {

void BoardUser::message(const std::string& text) {
    shown_.message(text);
}

// The user at the board reads the prompt as the window shows it, and answers OK.
bool BoardUser::promptWithCancel(const std::string& text) {
    shown_.message(text);
    if (text.starts_with(kJumperPrompt)) {
        board_.setJumper(Jumper::Prgm);
    }
    return true;
}

void BoardUser::confirmation(const std::string& text) {
    shown_.confirmation(text);
    board_.setJumper(Jumper::Normal);
}

}  // namespace varnok
