#include "programming/StopCheckedDialogs.h"

namespace varnok {

template <class Call>
auto StopCheckedDialogs::unlessStopped(Call&& call) {
    if (port_.stopRequested()) {
        throw RunStopped();
    }
    auto answer = call();
    if (port_.stopRequested()) {
        throw RunStopped();
    }
    return answer;
}

void StopCheckedDialogs::message(const std::string& text) {
    unlessStopped([&] {
        dialogs_.message(text);
        return true;
    });
}

void StopCheckedDialogs::confirmation(const std::string& text) {
    unlessStopped([&] {
        dialogs_.confirmation(text);
        return true;
    });
}

bool StopCheckedDialogs::promptWithCancel(const std::string& text) {
    return unlessStopped([&] { return dialogs_.promptWithCancel(text); });
}

bool StopCheckedDialogs::acceptNotice(const std::string& text) {
    return unlessStopped([&] { return dialogs_.acceptNotice(text); });
}

Answer StopCheckedDialogs::question(const std::string& text) {
    return unlessStopped([&] { return dialogs_.question(text); });
}

bool StopCheckedDialogs::confirmGoOn(const std::string& text, const std::string& goText) {
    return unlessStopped([&] { return dialogs_.confirmGoOn(text, goText); });
}

std::optional<std::size_t> StopCheckedDialogs::choose(const std::string& text,
                                                      const std::vector<std::string>& choices) {
    return unlessStopped([&] { return dialogs_.choose(text, choices); });
}

bool StopCheckedDialogs::offerRetry(const std::string& text) {
    return unlessStopped([&] { return dialogs_.offerRetry(text); });
}

void StopCheckedDialogs::error(const std::string& text) {
    unlessStopped([&] {
        dialogs_.error(text);
        return true;
    });
}

std::optional<std::string> StopCheckedDialogs::chooseHexFile(const std::string& lastPath) {
    return unlessStopped([&] { return dialogs_.chooseHexFile(lastPath); });
}

std::optional<std::string> StopCheckedDialogs::chooseListingFile(const std::string& lastPath) {
    return unlessStopped([&] { return dialogs_.chooseListingFile(lastPath); });
}

}  // namespace varnok
