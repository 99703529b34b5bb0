#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace varnok {

// The user's terminal, for the questions a run asks.
class Terminal {
public:
    virtual ~Terminal() = default;

    // Shows the question and reads one line of answer, without its line end; nothing at the end
    // of input or once a stop signal has come.
    virtual std::optional<std::string> ask(const std::string& question) = 0;
};

// The controlling terminal (/dev/tty), whatever stdin and stdout are. A question gives no
// answer once `wakeDescriptor` (a stop signal's) becomes readable.
class ControllingTerminal final : public Terminal {
public:
    // Nothing when the process has no controlling terminal.
    static std::unique_ptr<ControllingTerminal> open(int wakeDescriptor);
    ~ControllingTerminal() override;
    ControllingTerminal(const ControllingTerminal&) = delete;
    ControllingTerminal& operator=(const ControllingTerminal&) = delete;

    std::optional<std::string> ask(const std::string& question) override;

private:
    ControllingTerminal(int descriptor, int wakeDescriptor)
        : descriptor_(descriptor), wakeDescriptor_(wakeDescriptor) {}
    bool show(std::string_view text);
    std::optional<std::string> noAnswer();

    int descriptor_;
    int wakeDescriptor_;
};

}  // namespace varnok
