#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/PortBackend.h"
#include "platform/WaitListener.h"

namespace varnok {

// One thing that happened on the port, in order.
struct PortEvent {
    enum class Kind { Open, Write, Read, Wait, WaitUs, Close };
    Kind kind;
    std::uint16_t address = 0;  // base for Open, register for Write and Read
    std::int32_t value = 0;     // byte written or read, ms for Wait, µs for WaitUs

    friend bool operator==(const PortEvent&, const PortEvent&) = default;
};

// Keeps every access and wait in order. On its own it behaves as a set of registers that read
// back their last written value, on a machine whose kernel lists the ports it is given; given an
// inner backend, it passes everything on and records it.
class RecordingPort final : public PortBackend, public WaitListener {
public:
    explicit RecordingPort(PortBackend* inner = nullptr) : inner_(inner) {}

    std::vector<ListedPort> listedPorts() const override;
    void setListedPorts(std::vector<ListedPort> ports) { listed_ = std::move(ports); }
    void open(const PortChoice& port, const std::vector<ListedPort>& listed) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t read(std::uint16_t address) override;
    void close() override;
    void waited(std::int32_t ms) override;
    void waitedMicroseconds(std::int32_t us) override;

    const std::vector<PortEvent>& events() const { return events_; }
    // The bytes written to one register, in order.
    std::vector<std::uint8_t> writesTo(std::uint16_t address) const;
    std::size_t writeCount() const;
    // The waits recorded, added up.
    std::chrono::microseconds waitsRecorded() const;
    void clear() { events_.clear(); }

private:
    PortBackend* inner_;
    std::map<std::uint16_t, std::uint8_t> registers_;
    std::vector<PortEvent> events_;
    std::vector<ListedPort> listed_;
};

}  // namespace varnok
