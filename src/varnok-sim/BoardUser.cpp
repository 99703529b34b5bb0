#include "varnok-sim/BoardUser.h"

#include "programming/ProgrammingRun.h"

namespace varnok {

void BoardUser::message(const std::string& text) {
    shown_.message(text);
    if (text.starts_with(kJumperPrompt)) {
        board_.setJumper(Jumper::Prgm);
    }
}

void BoardUser::confirmation(const std::string& text) {
    shown_.confirmation(text);
    board_.setJumper(Jumper::Normal);
}

}  // namespace varnok
