#pragma once

#include <string>

#include "platform/PortChoice.h"
#include "platform/UserError.h"

namespace varnok::testing {

// A port the system will not let the program claim. Every open raises its reason (by default
// "Port LPT1 (0x0378) inaccessible" for the port asked), as a final refusal or as a missing
// driver; writes are counted, and must stay at 0.
class RefusingPort final : public PortBackend {
public:
    enum class Refusal { Final, Missing };

    explicit RefusingPort(std::string reason = {}, Refusal refusal = Refusal::Final)
        : reason_(std::move(reason)), refusal_(refusal) {}

    void open(const PortChoice& port, const std::vector<ListedPort>&) override {
        const std::string text =
            reason_.empty() ? "Port " + port.description() + " inaccessible" : reason_;
        if (refusal_ == Refusal::Missing) {
            throw PortMissing(text);
        }
        throw UserError(text);
    }
    void write(std::uint16_t, std::uint8_t) override { ++writes; }
    std::uint8_t read(std::uint16_t) override { return 0; }
    void close() override {}

    int writes = 0;

private:
    std::string reason_;
    Refusal refusal_;
};

}  // namespace varnok::testing
