#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/LineText.h"

namespace varnok {

// The answer to a question that can also call off what it is asked before.
enum class Answer { Yes, No, Cancel };

// The modal dialogs the system shows. The shell answers them with real message boxes;
// tests and the command-line tools answer them in their own way.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Plain message box: application title, no icon, one OK button.
    virtual void message(const std::string& text) = 0;
    // A plain message about one line of the file being read.
    virtual void lineMessage(const LineText& text) { message(text.whole); }
    // Final message of a device run: caption "Confirmation", question-mark icon, one OK button.
    virtual void confirmation(const std::string& text) = 0;
    // The jumper prompt, the last chance before the erase: application title, no icon, OK (the
    // default) and Annuler; Escape and the close box answer Annuler. True on OK.
    virtual bool promptWithCancel(const std::string& text) = 0;
    // A notice before a run: application title, warning icon, "Programmer" and "Annuler" (the
    // default) buttons. True when the user goes on.
    virtual bool acceptNotice(const std::string& text) = 0;
    // A question: application title, question icon, "Oui" (the default), "Non" and "Annuler";
    // Escape and the close box answer Annuler.
    virtual Answer question(const std::string& text) = 0;
    // A question whose "yes" starts something: application title, question icon, a button named
    // goText and "Annuler" (the default); Escape and the close box answer Annuler. True when the
    // user goes on.
    virtual bool confirmGoOn(const std::string& text, const std::string& goText) = 0;
    // A question answered by one of a few choices: application title, question icon, a button
    // per choice in order (its text may mark its shortcut with "&"), then "Annuler" (the
    // default); Escape and the close box answer Annuler. The index of the choice, none on
    // Annuler.
    virtual std::optional<std::size_t> choose(const std::string& text,
                                              const std::vector<std::string>& choices) = 0;
    // A failure the user may mend and try again (a jumper left on NORMAL): application title,
    // stop icon, "Réessayer" and "Annuler" (the default). True to try again. Where a front end
    // offers no second try, the error report alone.
    virtual bool offerRetry(const std::string& text) {
        error(text);
        return false;
    }
    // The application's error report: application title, stop icon, one OK button.
    // The text arrives already completed by errorReportText().
    virtual void error(const std::string& text) = 0;
    // Open-file dialog for HEX files, starting on the last path; empty when cancelled.
    virtual std::optional<std::string> chooseHexFile(const std::string& lastPath) = 0;
    // Save-file dialog for a listing's text file, starting on the last path (a replaced file is
    // confirmed first); empty when cancelled.
    virtual std::optional<std::string> chooseListingFile(const std::string& lastPath) = 0;
    // Save-file dialog for the HEX file of a chip read, starting on the proposed path (a replaced
    // file is confirmed first); empty when cancelled. The terminal tools take the file from their
    // command line instead, and offer none.
    virtual std::optional<std::string> chooseChipHexFile(const std::string& /*proposedPath*/) {
        return std::nullopt;
    }
};

}  // namespace varnok
