#pragma once

#include "device/ParallelPort.h"
#include "platform/Dialogs.h"

namespace varnok {

// The dialogs of a device run, which a stop request ends instead: a call made once the port's
// stop flag is set opens nothing, and one that the stop came during (it closed the dialog)
// gives no answer; both raise RunStopped.
class StopCheckedDialogs final : public Dialogs {
public:
    StopCheckedDialogs(Dialogs& dialogs, const ParallelPort& port)
        : dialogs_(dialogs), port_(port) {}

    void message(const std::string& text) override;
    void confirmation(const std::string& text) override;
    bool promptWithCancel(const std::string& text) override;
    bool acceptNotice(const std::string& text) override;
    Answer question(const std::string& text) override;
    bool confirmGoOn(const std::string& text, const std::string& goText) override;
    std::optional<std::size_t> choose(const std::string& text,
                                      const std::vector<std::string>& choices) override;
    bool offerRetry(const std::string& text) override;
    void error(const std::string& text) override;
    std::optional<std::string> chooseHexFile(const std::string& lastPath) override;
    std::optional<std::string> chooseListingFile(const std::string& lastPath) override;

private:
    template <class Call>
    auto unlessStopped(Call&& call);

    Dialogs& dialogs_;
    const ParallelPort& port_;
};

}  // namespace varnok
