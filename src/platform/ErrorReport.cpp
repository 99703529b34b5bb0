#include "platform/ErrorReport.h"

namespace varnok {

std::string errorReportText(std::string text) {
    // Any byte of a multi-byte UTF-8 character is above 0x7F, so the last byte decides.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

void reportError(Dialogs& dialogs, const std::exception& failure) {
    dialogs.error(errorReportText(failure.what()));
}

}  // namespace varnok
