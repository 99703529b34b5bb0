#pragma once

#include <QMessageBox>
#include <QRect>
#include <QString>
#include <functional>

#include "platform/Dialogs.h"

class QWidget;

namespace varnok {

// The system's dialogs as Qt message boxes and file dialog, centred on the screen,
// captioned with the application title.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QString title) : title_(std::move(title)) {}

    // The area the boxes keep clear of where they can (the jumper picture a prompt speaks of), as
    // it is when a box is shown; none by default.
    void setKeepClear(std::function<QRect()> area) { keepClear_ = std::move(area); }

    void message(const std::string& text) override;
    void confirmation(const std::string& text) override;
    bool promptWithCancel(const std::string& text) override;
    bool acceptNotice(const std::string& text) override;
    Answer question(const std::string& text) override;
    bool confirmGoOn(const std::string& text, const std::string& goText) override;
    bool offerRetry(const std::string& text) override;
    std::optional<std::size_t> choose(const std::string& text,
                                      const std::vector<std::string>& choices) override;
    void error(const std::string& text) override;
    std::optional<std::string> chooseHexFile(const std::string& lastPath) override;
    std::optional<std::string> chooseListingFile(const std::string& lastPath) override;
    std::optional<std::string> chooseChipHexFile(const std::string& proposedPath) override;

private:
    void showBox(QMessageBox::Icon icon, const QString& caption, const std::string& text) const;
    bool askOkOrCancel(QMessageBox::Icon icon, const std::string& text, const QString& okText,
                       QMessageBox::StandardButton defaultButton) const;

    QString title_;
    std::function<QRect()> keepClear_;
};

}  // namespace varnok
