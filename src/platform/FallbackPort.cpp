/*
 * Puts two ports behind one interface: open picks the one that serves, and reads and writes go to
 * it until close. While active_ is null, access throws.
 */
#include "platform/FallbackPort.h"

#include "platform/UserError.h"

namespace varnok {

void FallbackPort::open(const PortChoice& port, const std::vector<ListedPort>& listed) {
    close();
    try {
        first_.open(port, listed);
        active_ = &first_;
        return;
    } catch (const PortMissing& firstRefusal) {
        // Only PortMissing leads to the second port; any other failure of the first goes straight
        // to the caller, with active_ still null.
        try {
            second_.open(port, listed);
        } catch (const PortHeld&) {
            throw;
        } catch (const UserError&) {
            throw firstRefusal;
        }
        active_ = &second_;
    }
}

void FallbackPort::write(std::uint16_t address, std::uint8_t value) {
    if (active_ == nullptr) {
        throw registerOutsideTheClaim(address);
    }
    active_->write(address, value);
}

std::uint8_t FallbackPort::read(std::uint16_t address) {
    if (active_ == nullptr) {
        throw registerOutsideTheClaim(address);
    }
    return active_->read(address);
}

void FallbackPort::close() {
    if (active_ != nullptr) {
        active_->close();
        active_ = nullptr;
    }
}

}  // namespace varnok
