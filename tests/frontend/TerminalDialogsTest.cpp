#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/TerminalDialogs.h"
#include "programming/ProgrammingRun.h"

namespace varnok {
namespace {

// A user at a terminal who gives the answers in order; nothing once they run out (Ctrl+D).
class ScriptedTerminal final : public Terminal {
public:
    explicit ScriptedTerminal(std::deque<std::string> answers) : answers_(std::move(answers)) {}

    std::optional<std::string> ask(const std::string& question) override {
        questions.push_back(question);
        if (answers_.empty()) {
            return std::nullopt;
        }
        std::string answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::vector<std::string> questions;

private:
    std::deque<std::string> answers_;
};

const std::string kNotice =
    "les mots du fichier vont jusqu'à 0x17FF, au-delà des 4096 mots du PIC16F873 (0x0000 à "
    "0x0FFF) : la programmation écrit ses mots 0x1000 à 0x17FF par-dessus 0x0000 à 0x07FF";

TEST(TerminalDialogs, AsksEachNoticeOnTheTerminalAndGoesOnOnlyOnYes) {
    for (const auto& [answer, accepted] : std::vector<std::pair<std::string, bool>>{
             {"o", true}, {"oui", true}, {"O", true}, {"", false}, {"n", false}, {"yes", false}}) {
        ScriptedTerminal terminal({answer});
        std::ostringstream err;
        TerminalDialogs dialogs(&terminal, err);
        EXPECT_EQ(dialogs.acceptNotice(kNotice), accepted) << answer;
        EXPECT_EQ(err.str(), "avis: " + kNotice + "\n");
        EXPECT_EQ(terminal.questions, std::vector<std::string>{kGoOnQuestion});
        EXPECT_EQ(dialogs.declined(), accepted ? "" : "avis refusé") << answer;
    }
}

TEST(TerminalDialogs, AQuestionIsYesOnlyForYesAndAlwaysYesWithoutATerminal) {
    const std::string text = "Le fichier p.hex a été modifié depuis son ouverture.\n ?";
    const std::string shown =
        "question: Le fichier p.hex a été modifié depuis son ouverture.\\n ?\n";
    for (const auto& [answer, yes] : std::vector<std::pair<std::string, bool>>{
             {"o", true}, {"oui", true}, {"", false}, {"n", false}, {"a", false}}) {
        ScriptedTerminal terminal({answer});
        std::ostringstream err;
        TerminalDialogs dialogs(&terminal, err);
        EXPECT_EQ(dialogs.question(text), yes ? Answer::Yes : Answer::No) << answer;
        EXPECT_EQ(dialogs.confirmGoOn(text, "Programmer"), false) << "no answer left";
        EXPECT_EQ(err.str(), shown + shown);
        EXPECT_EQ(terminal.questions, (std::vector<std::string>{"[o/N] ", "[o/N] "}));
    }
    std::ostringstream err;
    TerminalDialogs unattended(nullptr, err);
    EXPECT_EQ(unattended.question(text), Answer::Yes);
    EXPECT_TRUE(unattended.confirmGoOn(text, "Programmer"));
    EXPECT_EQ(err.str(), shown + shown);
}

TEST(TerminalDialogs, ANoticeThatAsksItsOwnQuestionGetsOnlyTheChoices) {
    ScriptedTerminal terminal({"o"});
    std::ostringstream err;
    TerminalDialogs dialogs(&terminal, err);
    EXPECT_TRUE(dialogs.acceptNotice(std::string(kNoConfigWordNotice)));
    EXPECT_EQ(err.str(), "avis: " + std::string(kNoConfigWordNotice) + "\n");
    EXPECT_EQ(terminal.questions, std::vector<std::string>{"[o/N] "});
}

TEST(TerminalDialogs, TheJumperPromptWaitsForEnterAndAnythingElseDeclinesIt) {
    ScriptedTerminal terminal({"", "", "n"});
    std::ostringstream err;
    TerminalDialogs dialogs(&terminal, err);
    EXPECT_TRUE(dialogs.promptWithCancel(std::string(kJumperPrompt87x)));
    EXPECT_TRUE(dialogs.promptWithCancel(std::string(kJumperPromptA)));
    EXPECT_FALSE(dialogs.promptWithCancel(std::string(kJumperPrompt87x)));
    EXPECT_EQ(dialogs.declined(), "invite du cavalier refusée");
    EXPECT_EQ(terminal.questions[0],
              "Placer le cavalier en mode PRGM et appuyez sur Entrée (PIC16F87x) ");
    EXPECT_EQ(terminal.questions[1],
              "Placer le cavalier en mode PRGM et appuyez sur Entrée (PIC16F87xA) ");
    EXPECT_EQ(err.str(), "");
}

TEST(TerminalDialogs, TheEndOfInputDeclinesTheJumperPromptButNotTheFinalMessage) {
    ScriptedTerminal terminal({});
    std::ostringstream err;
    TerminalDialogs dialogs(&terminal, err);
    dialogs.confirmation(std::string(kDeviceRunDone));
    EXPECT_EQ(terminal.questions.back(), std::string(kDeviceRunDone) + " (Entrée) ");
    EXPECT_FALSE(dialogs.promptWithCancel(std::string(kJumperPrompt87x)));
}

// A chip that does not answer: the reason, then "Réessayer ?"; without a terminal nobody is there
// to move the jumper, so no second try and nothing said (the run's end line says it).
TEST(TerminalDialogs, ASecondTryIsOfferedOnTheTerminalOnly) {
    const std::string silent = "La puce ne répond pas (identifiant lu 0x3FFF)";
    for (const auto& [answer, again] : std::vector<std::pair<std::string, bool>>{
             {"o", true}, {"oui", true}, {"", false}, {"n", false}}) {
        ScriptedTerminal terminal({answer});
        std::ostringstream err;
        TerminalDialogs dialogs(&terminal, err);
        EXPECT_EQ(dialogs.offerRetry(silent), again) << answer;
        EXPECT_EQ(err.str(), "erreur: " + silent + "\n");
        EXPECT_EQ(terminal.questions, std::vector<std::string>{kRetryQuestion});
    }
    std::ostringstream err;
    TerminalDialogs unattended(nullptr, err);
    EXPECT_FALSE(unattended.offerRetry(silent));
    EXPECT_EQ(err.str(), "");
}

TEST(TerminalDialogs, WithoutATerminalEverythingIsAnsweredYesOnTheStandardError) {
    std::ostringstream err;
    TerminalDialogs dialogs(nullptr, err);
    EXPECT_TRUE(dialogs.acceptNotice(kNotice));
    EXPECT_TRUE(dialogs.promptWithCancel(std::string(kJumperPromptA)));
    dialogs.confirmation(std::string(kDeviceRunDone));
    dialogs.error("Port LPT1 (0x0378) occupé\x1B[2J.");
    EXPECT_EQ(err.str(), "avis: " + kNotice +
                             "\nmessage: cavalier supposé en mode PRGM (--yes) (PIC16F87xA)\n"
                             "message: " +
                             std::string(kDeviceRunDone) +
                             "\nerreur: Port LPT1 (0x0378) occupé\\x1B[2J.\n");
    EXPECT_EQ(dialogs.declined(), "");
}

}  // namespace
}  // namespace varnok
