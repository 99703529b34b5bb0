#pragma once

#include <stdexcept>

namespace varnok {

// An error whose text is meant for the user as it stands (French, UTF-8).
// The shell shows it in the application's error report.
class UserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace varnok
