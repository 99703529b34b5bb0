#pragma once

#include <string>

#include "platform/UserError.h"

namespace varnok::testing {

// The text of the UserError that action raises, or empty text when it raises none.
template <class Action>
std::string userErrorOf(Action&& action) {
    try {
        action();
    } catch (const UserError& error) {
        return error.what();
    }
    return {};
}

}  // namespace varnok::testing
