#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <thread>

namespace varnok::testing {

// A FIFO that nothing writes to: a program that opens it for reading waits for a writer forever.
// So that such a program fails its test instead of hanging it, a writer opens and closes the
// FIFO once a few seconds have passed, until the FIFO is destroyed.
class UnwrittenFifo {
public:
    explicit UnwrittenFifo(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make the FIFO " + path_.string());
        }
        rescuer_ = std::jthread([this](std::stop_token stop) { releaseReaders(stop); });
    }
    ~UnwrittenFifo() {
        rescuer_.request_stop();
        rescuer_.join();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    UnwrittenFifo(const UnwrittenFifo&) = delete;
    UnwrittenFifo& operator=(const UnwrittenFifo&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    void releaseReaders(std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any stopped;
        std::unique_lock lock(mutex);
        std::chrono::milliseconds wait = std::chrono::seconds(5);
        while (!stopped.wait_for(lock, stop, wait, [&stop] { return stop.stop_requested(); })) {
            // Without a reader waiting, this fails at once and nothing happens.
            if (const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) {
                ::close(writer);
            }
            wait = std::chrono::milliseconds(100);
        }
    }

    std::filesystem::path path_;
    std::jthread rescuer_;
};

}  // namespace varnok::testing
