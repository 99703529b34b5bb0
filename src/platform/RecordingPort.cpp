#include "platform/RecordingPort.h"

#include <algorithm>

#include "platform/PortChoice.h"

namespace varnok {

std::vector<ListedPort> RecordingPort::listedPorts() const {
    return inner_ != nullptr ? inner_->listedPorts() : listed_;
}

void RecordingPort::open(const PortChoice& port, const std::vector<ListedPort>& listed) {
    if (inner_ != nullptr) {
        inner_->open(port, listed);
    }
    events_.push_back({PortEvent::Kind::Open, port.base(), 0});
}

void RecordingPort::write(std::uint16_t address, std::uint8_t value) {
    if (inner_ != nullptr) {
        inner_->write(address, value);
    } else {
        registers_[address] = value;
    }
    events_.push_back({PortEvent::Kind::Write, address, value});
}

std::uint8_t RecordingPort::read(std::uint16_t address) {
    const std::uint8_t value = inner_ != nullptr ? inner_->read(address) : registers_[address];
    events_.push_back({PortEvent::Kind::Read, address, value});
    return value;
}

void RecordingPort::close() {
    if (inner_ != nullptr) {
        inner_->close();
    }
    events_.push_back({PortEvent::Kind::Close, 0, 0});
}

void RecordingPort::waited(std::int32_t ms) {
    events_.push_back({PortEvent::Kind::Wait, 0, ms});
}

void RecordingPort::waitedMicroseconds(std::int32_t us) {
    events_.push_back({PortEvent::Kind::WaitUs, 0, us});
}

std::vector<std::uint8_t> RecordingPort::writesTo(std::uint16_t address) const {
    std::vector<std::uint8_t> bytes;
    for (const PortEvent& event : events_) {
        if (event.kind == PortEvent::Kind::Write && event.address == address) {
            bytes.push_back(static_cast<std::uint8_t>(event.value));
        }
    }
    return bytes;
}

std::size_t RecordingPort::writeCount() const {
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(),
                      [](const PortEvent& e) { return e.kind == PortEvent::Kind::Write; }));
}

std::chrono::microseconds RecordingPort::waitsRecorded() const {
    std::chrono::microseconds total{0};
    for (const PortEvent& event : events_) {
        if (event.kind == PortEvent::Kind::Wait) {
            total += std::chrono::milliseconds(event.value);
        } else if (event.kind == PortEvent::Kind::WaitUs) {
            total += std::chrono::microseconds(event.value);
        }
    }
    return total;
}

}  // namespace varnok
