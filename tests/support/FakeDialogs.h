#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace varnok::testing {

// Answers every dialog at once and remembers what was shown, in order. A test that looks at
// the windows while a dialog is up sets onShown, which sees each message, confirmation and
// error as it comes.
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        enum class Kind { Message, Confirmation, Notice, Question, Retry, Error };
        Kind kind;
        std::string text;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    void message(const std::string& text) override { show({Shown::Kind::Message, text}); }
    void confirmation(const std::string& text) override { show({Shown::Kind::Confirmation, text}); }
    // Shown as a message, since it is one with a way out.
    bool promptWithCancel(const std::string& text) override {
        show({Shown::Kind::Message, text});
        return acceptsPrompts;
    }
    bool acceptNotice(const std::string& text) override {
        show({Shown::Kind::Notice, text});
        return acceptsNotices;
    }
    Answer question(const std::string& text) override {
        show({Shown::Kind::Question, text});
        return answer;
    }
    // Shown as a question, with the button that goes on.
    bool confirmGoOn(const std::string& text, const std::string& goText) override {
        show({Shown::Kind::Question, text + " [" + goText + "]"});
        return goesOn;
    }
    // "Réessayer" as many times as retriesAccepted says, then Annuler.
    bool offerRetry(const std::string& text) override {
        show({Shown::Kind::Retry, text});
        if (retriesAccepted == 0) {
            return false;
        }
        --retriesAccepted;
        return true;
    }
    // Kept apart from `shown`: the family a first run asks for comes before what the run shows.
    std::optional<std::size_t> choose(const std::string& text,
                                      const std::vector<std::string>& choices) override {
        choicesAsked.push_back({text, choices});
        return choice;
    }
    void error(const std::string& text) override { show({Shown::Kind::Error, text}); }
    std::optional<std::string> chooseHexFile(const std::string& lastPath) override {
        lastPathOffered = lastPath;
        return nextFile;
    }
    std::optional<std::string> chooseListingFile(const std::string& lastPath) override {
        lastPathOffered = lastPath;
        return nextListingFile;
    }
    std::optional<std::string> chooseChipHexFile(const std::string& proposedPath) override {
        lastPathOffered = proposedPath;
        return nextChipFile;
    }

    std::vector<std::string> errors() const { return textsOf(Shown::Kind::Error); }
    std::vector<std::string> messages() const { return textsOf(Shown::Kind::Message); }
    std::vector<std::string> notices() const { return textsOf(Shown::Kind::Notice); }

    std::vector<Shown> shown;
    std::optional<std::string> nextFile;  // what the open-file dialog answers; empty = cancel
    std::optional<std::string> nextListingFile;  // the same for the save-file dialog
    std::optional<std::string> nextChipFile;     // and for the chip's HEX file
    bool acceptsNotices = true;                  // "Programmer", or Annuler
    bool acceptsPrompts = true;                  // OK, or Annuler (Escape, the close box)
    Answer answer = Answer::Yes;                 // Oui, Non or Annuler
    bool goesOn = true;                          // the button that goes on, or Annuler
    int retriesAccepted = 0;                     // "Réessayer" before Annuler
    struct Choice {
        std::string text;
        std::vector<std::string> choices;
    };
    std::vector<Choice> choicesAsked;
    std::optional<std::size_t> choice = 0;  // the choice's index, or Annuler
    std::string lastPathOffered;
    std::function<void(const Shown&)> onShown;

private:
    void show(Shown dialog) {
        shown.push_back(dialog);
        if (onShown) {
            onShown(dialog);
        }
    }

    std::vector<std::string> textsOf(Shown::Kind kind) const {
        std::vector<std::string> texts;
        for (const Shown& s : shown) {
            if (s.kind == kind) {
                texts.push_back(s.text);
            }
        }
        return texts;
    }
};

}  // namespace varnok::testing
