/*
 * Asks questions on /dev/tty through its own descriptor, apart from the standard streams. ask
 * writes the question, then waits without a time limit on both the terminal and the wake
 * descriptor, and collects the answer byte by byte up to the line end. A failed write or wait, the
 * end of input or a wake-up gives no answer, which differs from the empty answer of a bare Enter.
 */
#include "frontend/Terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace varnok {

std::unique_ptr<ControllingTerminal> ControllingTerminal::open(int wakeDescriptor) {
    // O_NOCTTY keeps the open from changing the process's controlling terminal, and O_CLOEXEC
    // keeps the descriptor out of programs it executes.
    const int descriptor = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ControllingTerminal>(
        new ControllingTerminal(descriptor, wakeDescriptor));
}

// The wake descriptor is not closed here: it stays the caller's.
ControllingTerminal::~ControllingTerminal() {
    ::close(descriptor_);
}

bool ControllingTerminal::show(std::string_view text) {
    // write may take just part of the text, so the loop goes on from what was sent; an interrupted
    // call adds 0 and is tried again.
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t n = ::write(descriptor_, text.data() + sent, text.size() - sent);
        if (n < 0 && errno != EINTR) {
            return false;
        }
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return true;
}

// Ctrl+D and Ctrl+C leave the cursor after the question: what follows starts a line of its own.
std::optional<std::string> ControllingTerminal::noAnswer() {
    show("\n");
    return std::nullopt;
}

std::optional<std::string> ControllingTerminal::ask(const std::string& question) {
    if (!show(question)) {
        return std::nullopt;
    }
    std::string answer;
    for (;;) {
        std::array<pollfd, 2> waited{pollfd{descriptor_, POLLIN, 0},
                                     pollfd{wakeDescriptor_, POLLIN, 0}};
        if (::poll(waited.data(), waited.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        // Looked at before the terminal, so that a stop signal wins even when typed input is
        // waiting too.
        if (waited[1].revents != 0) {
            return noAnswer();
        }
        char byte = 0;
        // One byte at a time, so nothing past the line end is taken from the terminal and lost to
        // the next question.
        const ssize_t n = ::read(descriptor_, &byte, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The part of an answer already read is dropped here.
        if (n <= 0) {
            return noAnswer();
        }
        if (byte == '\n') {
            return answer;
        }
        answer += byte;
    }
}

}  // namespace varnok
