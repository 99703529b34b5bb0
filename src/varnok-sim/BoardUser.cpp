#include "varnok-sim/BoardUser.h"

#include "programming/ProgrammingRun.h"

namespace varnok {

void BoardUser::message(const std::string& text) {
    shown_.message(text);
}

bool BoardUser::promptWithCancel(const std::string& text) {
    const bool goOn = shown_.promptWithCancel(text);
    if (goOn && text.starts_with(kJumperPrompt)) {
        board_.setJumper(Jumper::Prgm);
    }
    return goOn;
}

void BoardUser::confirmation(const std::string& text) {
    shown_.confirmation(text);
    board_.setJumper(Jumper::Normal);
}

}  // namespace varnok
