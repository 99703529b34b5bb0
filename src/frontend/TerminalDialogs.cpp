/*
 * Carries a run's dialogs to a terminal: text goes to `err_`, and questions go through
 * `terminal_`, which is null when nobody is to be asked. Without a terminal the questions that let
 * the run go on are accepted at once, but a retry is refused. A refused notice or jumper prompt
 * leaves its reason in `declined_` for the caller to read afterwards. The file name set by
 * readingFile heads the messages about a line, so it must be set before they come.
 */
#include "frontend/TerminalDialogs.h"

#include <algorithm>
#include <ostream>

#include "frontend/TerminalText.h"
#include "platform/ErrorReport.h"
#include "platform/UserError.h"
#include "programming/ProgrammingRun.h"

namespace varnok {
namespace {

// The window's "…appuyez sur OK !" prompt as a terminal asks it: "…appuyez sur Entrée", with
// whatever follows the window's text (the family).
std::string terminalJumperPrompt(const std::string& text) {
    // Cut by its length in bytes, not searched for, so kJumperPrompt must end with exactly this
    // text. `text` must begin with the whole prompt: a shorter one makes the substr below throw
    // std::out_of_range.
    constexpr std::string_view kWindowEnd = "OK !";
    const std::string_view prompt = kJumperPrompt;
    return std::string(prompt.substr(0, prompt.size() - kWindowEnd.size())) + "Entrée" +
           text.substr(prompt.size()) + " ";
}

// The whole answer must match: "Oui", "o " or an empty line counts as no, which agrees with the
// capital N in the choices shown.
bool isYes(const std::string& answer) {
    return answer == "o" || answer == "O" || answer == "oui" || answer == "OUI";
}

}  // namespace

void TerminalDialogs::message(const std::string& text) {
    err_ << "message: " << text << '\n' << std::flush;
}

bool TerminalDialogs::promptWithCancel(const std::string& text) {
    if (terminal_ == nullptr) {
        // A switch or a test jig holds the board's PGM line.
        err_ << "message: cavalier supposé en mode PRGM (--yes)"
             << text.substr(std::min(text.size(), kJumperPrompt.size())) << '\n'
             << std::flush;
        return true;
    }
    const std::optional<std::string> answer = terminal_->ask(terminalJumperPrompt(text));
    // A bare Enter is an answer that is empty; no answer at all fails the first test and declines.
    if (answer && answer->empty()) {
        return true;
    }
    declined_ = "invite du cavalier refusée";
    return false;
}

void TerminalDialogs::lineMessage(const LineText& text) {
    err_ << terminalText(file_) << ':' << text.line << ": avertissement: " << text.detail << '\n'
         << std::flush;
}

void TerminalDialogs::confirmation(const std::string& text) {
    if (terminal_ == nullptr) {
        message(text);
        return;
    }
    // The answer is ignored: the question serves to hold the text on screen until the user reacts.
    terminal_->ask(text + " (Entrée) ");
}

bool TerminalDialogs::acceptNotice(const std::string& text) {
    err_ << "avis: " << text << '\n' << std::flush;
    if (terminal_ == nullptr) {
        return true;
    }
    const std::optional<std::string> answer =
        terminal_->ask(text.ends_with('?') ? kAnswerChoices : kGoOnQuestion);
    if (answer && isYes(*answer)) {
        return true;
    }
    declined_ = "avis refusé";
    return false;
}

Answer TerminalDialogs::question(const std::string& text) {
    // The second argument is one that confirmGoOn does not use, so it can be left empty.
    return confirmGoOn(text, {}) ? Answer::Yes : Answer::No;
}

// Unlike acceptNotice, a no here does not set `declined_`; the caller learns it from the result
// alone.
bool TerminalDialogs::confirmGoOn(const std::string& text, const std::string& /*goText*/) {
    err_ << "question: " << terminalText(text) << '\n' << std::flush;
    if (terminal_ == nullptr) {
        return true;
    }
    const std::optional<std::string> answer = terminal_->ask(kAnswerChoices);
    return answer && isYes(*answer);
}

bool TerminalDialogs::offerRetry(const std::string& text) {
    // Tested before anything is printed, so a refused retry leaves the error text unshown here.
    if (terminal_ == nullptr) {
        return false;
    }
    printError(err_, text);
    const std::optional<std::string> answer = terminal_->ask(kRetryQuestion);
    return answer && isYes(*answer);
}

void TerminalDialogs::error(const std::string& text) {
    printError(err_, text);
}

void TerminalDialogs::report(const std::exception& failure) {
    // The specific failures are tried first, because they carry a line number or a system reason
    // that the plain what() of the last branch would not show separately.
    if (const auto* onLine = dynamic_cast<const LineError*>(&failure)) {
        err_ << terminalText(file_) << ':' << onLine->text().line
             << ": erreur: " << terminalText(errorReportText(onLine->text().detail)) << '\n';
    } else if (const auto* unopened = dynamic_cast<const FileOpenError*>(&failure)) {
        printError(err_, std::string(unopened->what()) + " : " + unopened->reason());
    } else {
        printError(err_, failure.what());
    }
}

}  // namespace varnok
