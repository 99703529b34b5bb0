#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/LineText.h"

namespace varnok {

// An error whose text is meant for the user as it stands (French, UTF-8).
// The shell shows it in the application's error report.
class UserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An error about one line of the file being read.
class LineError : public UserError {
public:
    explicit LineError(LineText text) : UserError(text.whole), text_(std::move(text)) {}
    const LineText& text() const { return text_; }

private:
    LineText text_;
};

// A file that cannot be opened: what() names it, reason() says why, as the system tells it.
class FileOpenError : public UserError {
public:
    FileOpenError(const std::string& text, std::string reason)
        : UserError(text), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// A file to write that is already there, refused: a front end says how to replace it.
class FileExistsError : public UserError {
public:
    using UserError::UserError;
};

}  // namespace varnok
