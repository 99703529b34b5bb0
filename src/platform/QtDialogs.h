#pragma once

#include <QString>

#include "platform/Dialogs.h"

class QWidget;

namespace varnok {

// The system's dialogs as Qt message boxes and file dialog, centred on the screen,
// captioned with the application title.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QString title) : title_(std::move(title)) {}

    void message(const std::string& text) override;
    void confirmation(const std::string& text) override;
    bool promptWithCancel(const std::string& text) override;
    bool acceptNotice(const std::string& text) override;
    Answer question(const std::string& text) override;
    bool confirmGoOn(const std::string& text, const std::string& goText) override;
    void error(const std::string& text) override;
    std::optional<std::string> chooseHexFile(const std::string& lastPath) override;
    std::optional<std::string> chooseListingFile(const std::string& lastPath) override;

private:
    QString title_;
};

}  // namespace varnok
