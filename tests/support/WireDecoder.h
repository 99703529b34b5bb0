#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PortBackend.h"
#include "platform/RecordingPort.h"

namespace varnok::testing {

// Reads back from a recording what went to the target: command codes, with their frame where
// they take one ("0=3FF2"; a read, "4", without it), line operations ("64"), direct writes of 0xC0
// ("C0"), and the waits that no command makes itself ("wait 20"; commands wait only 1 and 5 ms).
class WireDecoder {
public:
    explicit WireDecoder(PortPair pair) : pair_(pair) {}

    std::vector<std::string> decode(const std::vector<PortEvent>& events) {
        for (const PortEvent& event : events) {
            if (event.kind == PortEvent::Kind::Wait && event.value != 1 && event.value != 5) {
                tokens_.push_back("wait " + std::to_string(event.value));
            } else if (event.kind == PortEvent::Kind::Write && event.address == pair_.ctrl) {
                control(static_cast<std::uint8_t>(event.value));
            } else if (event.kind == PortEvent::Kind::Write && event.address == pair_.data) {
                data(static_cast<std::uint8_t>(event.value));
            }
        }
        return tokens_;
    }

private:
    void control(std::uint8_t value) {
        if (value & 0x01) {
            resetHeld_ = true;  // 64 or 66, told apart by the data byte that follows
        } else {
            tokens_.push_back("65");
        }
    }

    void data(std::uint8_t value) {
        const bool falling = (data_ & 0x08) && !(value & 0x08);
        data_ = value;
        if (resetHeld_) {
            tokens_.push_back(value == 0xC0 ? "66" : "64");
            resetHeld_ = false;
        } else if (falling) {
            bit((value >> 1) & 1);
        } else if (value == 0xC0) {
            tokens_.push_back("C0");
        }
    }

    void bit(std::uint32_t b) {
        shift_ |= b << bits_++;
        if (!framed_ && bits_ == 6) {
            const std::uint32_t code = std::exchange(shift_, 0);
            bits_ = 0;
            if (code == 0 || (code >= 2 && code <= 5)) {
                framed_ = code;
            } else {
                tokens_.push_back(std::to_string(code));
            }
        } else if (framed_ && bits_ == 16) {
            char text[16];
            std::snprintf(text, sizeof text, "%u=%04X", *framed_, (shift_ >> 1) & 0x3FFF);
            // A read's frame carries the chip's answer, not the port's.
            tokens_.push_back(*framed_ >= 4 ? std::to_string(*framed_) : std::string(text));
            framed_.reset();
            shift_ = 0;
            bits_ = 0;
        }
    }

    PortPair pair_;
    std::vector<std::string> tokens_;
    std::uint8_t data_ = 0;
    bool resetHeld_ = false;
    std::optional<std::uint32_t> framed_;
    std::uint32_t shift_ = 0;
    int bits_ = 0;
};

// One stretch of decoded wire after another.
inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace varnok::testing
