#pragma once

#include <optional>
#include <string>

#include "platform/Dialogs.h"
#include "simulator/SimulatedBoard.h"

namespace varnok {

// The user at a simulated board: sees each dialog through `shown`, a prompt as a message, and
// moves the board's jumper as the run asks (to PRGM at the jumper prompt, back to NORMAL at a
// device run's last message).
class BoardUser final : public Dialogs {
public:
    BoardUser(Dialogs& shown, SimulatedBoard& board) : shown_(shown), board_(board) {}

    void message(const std::string& text) override;
    void lineMessage(const LineText& text) override { shown_.lineMessage(text); }
    void confirmation(const std::string& text) override;
    bool promptWithCancel(const std::string& text) override;
    bool acceptNotice(const std::string& text) override { return shown_.acceptNotice(text); }
    Answer question(const std::string& text) override { return shown_.question(text); }
    bool confirmGoOn(const std::string& text, const std::string& goText) override {
        return shown_.confirmGoOn(text, goText);
    }
    std::optional<std::size_t> choose(const std::string& text,
                                      const std::vector<std::string>& choices) override {
        return shown_.choose(text, choices);
    }
    bool offerRetry(const std::string& text) override { return shown_.offerRetry(text); }
    void error(const std::string& text) override { shown_.error(text); }
    std::optional<std::string> chooseHexFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> chooseListingFile(const std::string&) override {
        return std::nullopt;
    }

private:
    Dialogs& shown_;
    SimulatedBoard& board_;
};

}  // namespace varnok
