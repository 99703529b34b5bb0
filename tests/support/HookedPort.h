#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/PortChoice.h"

namespace varnok::testing {

// A port that calls `hook` on the caller's thread right after its claim (hookAt 0) or right after
// write number `hookAt`; from write number `lostAfter` + 1 on, it fails as a port gone away does.
class HookedPort final : public PortBackend {
public:
    explicit HookedPort(PortBackend& inner) : inner_(inner) {}

    void open(const PortChoice& port, const std::vector<ListedPort>& listed) override {
        inner_.open(port, listed);
        description_ = port.description();
        if (hookAt == 0 && hook) {
            hook();
        }
    }
    void write(std::uint16_t address, std::uint8_t value) override {
        if (writes_ == lostAfter) {
            throw PortLost(accessFailure(true, description_) + " : No such device");
        }
        inner_.write(address, value);
        if (++writes_ == hookAt && hook) {
            hook();
        }
    }
    std::uint8_t read(std::uint16_t address) override {
        if (writes_ == lostAfter) {
            throw PortLost(accessFailure(false, description_) + " : No such device");
        }
        return inner_.read(address);
    }
    void close() override { inner_.close(); }

    std::size_t hookAt = 0;
    std::function<void()> hook;
    std::size_t lostAfter = static_cast<std::size_t>(-1);

private:
    PortBackend& inner_;
    std::size_t writes_ = 0;
    std::string description_;
};

}  // namespace varnok::testing
