#pragma once

#include <exception>
#include <string>

#include "platform/Dialogs.h"

namespace varnok {

// The error's text with a period added when its last character has a higher code than the period.
std::string errorReportText(std::string text);

// Shows the application's error report for a failure that ended a handler.
void reportError(Dialogs& dialogs, const std::exception& failure);

// Runs one menu handler to its end; a failure ends it and goes to the error report,
// and the program keeps running with whatever state the handler had reached.
template <class Handler>
void runHandler(Dialogs& dialogs, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        reportError(dialogs, failure);
    }
}

}  // namespace varnok
