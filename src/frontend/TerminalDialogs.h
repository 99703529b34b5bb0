#pragma once

#include <exception>
#include <iosfwd>
#include <string>
#include <utility>

#include "frontend/Terminal.h"
#include "platform/Dialogs.h"

namespace varnok {

inline constexpr const char* kGoOnQuestion = "Continuer ? [o/N] ";
// For a notice that asks its own question ("… Programmer quand même ?"): only the choices.
inline constexpr const char* kAnswerChoices = "[o/N] ";
inline constexpr const char* kRetryQuestion = "Réessayer ? [o/N] ";

// The run's dialogs at a terminal: notices, errors and messages as lines on `err` ("avis: …",
// "erreur: …", "message: …"), the questions on `terminal`: a notice asks kGoOnQuestion, or
// only kAnswerChoices when it ends with its own question; the jumper prompt waits for Enter (any
// other answer, or the end of input, declines it), the final message too. Without a terminal
// (--yes) every question is answered yes at once, the jumper taken for in PRGM, and the prompts
// are lines on `err`.
class TerminalDialogs final : public Dialogs {
public:
    TerminalDialogs(Terminal* terminal, std::ostream& err) : terminal_(terminal), err_(err) {}

    void message(const std::string& text) override;
    // "FILE:LINE: avertissement: DETAIL", as compilers print it.
    void lineMessage(const LineText& text) override;
    void confirmation(const std::string& text) override;
    bool promptWithCancel(const std::string& text) override;
    bool acceptNotice(const std::string& text) override;
    // Asked of no terminal tool, which loads its file just before its run: as confirmGoOn, yes
    // or no.
    Answer question(const std::string& text) override;
    // "question: TEXT" on `err`, then "[o/N] " on the terminal, yes only for "o" or "oui".
    bool confirmGoOn(const std::string& text, const std::string& goText) override;
    // Asked of no terminal tool either, whose command line names what the window asks for (the
    // part): answered Annuler.
    std::optional<std::size_t> choose(const std::string&,
                                      const std::vector<std::string>&) override {
        return std::nullopt;
    }
    // "erreur: TEXT" on `err`, then "Réessayer ? [o/N] " on the terminal, yes only for "o" or
    // "oui". Without a terminal, no second try: nobody is there to mend anything.
    bool offerRetry(const std::string& text) override;
    void error(const std::string& text) override;
    std::optional<std::string> chooseHexFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> chooseListingFile(const std::string&) override {
        return std::nullopt;
    }

    // The file the messages and errors about a line refer to, as the user named it.
    void readingFile(std::string name) { file_ = std::move(name); }
    // The error report of a failure: "FILE:LINE: erreur: DETAIL." for a line of the file being
    // read, the system's reason after a file that cannot be opened, "erreur: TEXT." otherwise.
    void report(const std::exception& failure);

    // What the user declined ("avis refusé", "invite du cavalier refusée"), empty while nothing.
    const std::string& declined() const { return declined_; }

private:
    Terminal* terminal_;
    std::ostream& err_;
    std::string file_;
    std::string declined_;
};

}  // namespace varnok
