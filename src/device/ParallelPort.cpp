/*
 * Register accesses pass through claimedRegister, which throws unless open() has claimed the port
 * and the address belongs to it. Waits of every length end in busyWait on one shared clock, and
 * only Wait_ms lets a stop request cut it short. A chip cycle is merely recorded when it begins;
 * waiting it out is a separate call, left to the caller.
 */
#include "device/ParallelPort.h"

#include <stdexcept>

namespace varnok {

bool ParallelPort::Port_Out(std::uint16_t port, std::uint8_t value) {
    backend_.write(claimedRegister(port), value);
    if (levelHold_.count() > 0) {
        Wait_us(static_cast<std::int32_t>(levelHold_.count()));
    }
    return true;
}

std::uint8_t ParallelPort::Port_In(std::uint16_t port) {
    return backend_.read(claimedRegister(port));
}

std::uint16_t ParallelPort::claimedRegister(std::uint16_t address) const {
    if (!openBase_) {
        throw std::logic_error("accès au registre " + hexAddress(address) +
                               " d'un port qui n'est pas réservé");
    }
    // The subtraction is done in int, so an address below the base gives a negative difference
    // that passes the second test; only the base comparison can refuse it. From base 0x378, 0x37A
    // is 2 above and passes, 0x37B is 3 above and is refused.
    if (portBase(address) != *openBase_ || address - *openBase_ > 2) {
        throw std::logic_error("registre " + hexAddress(address) + " hors du port " +
                               hexAddress(*openBase_));
    }
    return address;
}

void ParallelPort::setControlBits(std::uint8_t mask, bool set) {
    const std::uint8_t control = Port_In(Port_Ctrl());
    Port_Out(Port_Ctrl(), static_cast<std::uint8_t>(set ? control | mask : control & ~mask));
}

void ParallelPort::Wait_ms(std::int32_t ms) {
    if (waitListener_ != nullptr) {
        waitListener_->waited(ms);
    }
    // The fixed waits run up to a second: a stop must not wait for them, and the run's end waits
    // out the chip's own cycle whatever it cut short.
    busyWait(std::chrono::milliseconds(ms), true);
    // busyWait returns alike for elapsed time and for a stop, so the flag is read again here.
    if (stopRequested()) {
        throw RunStopped();
    }
}

void ParallelPort::Wait_us(std::int32_t us) {
    if (waitListener_ != nullptr) {
        waitListener_->waitedMicroseconds(us);
    }
    busyWait(std::chrono::microseconds(us), false);
}

void ParallelPort::cycleBegun(std::chrono::milliseconds length, std::optional<CycleEnding> ending) {
    // Kept as a clock time, so work done meanwhile counts: 3 ms into an 8 ms cycle, waitOutCycle
    // waits only 5 more.
    cycleEnd_ = clock_.now() + length;
    cycleEnding_ = ending;
    ++cyclesBegun_;
}

void ParallelPort::waitOutCycle() {
    busyWait(cycleEnd_ - clock_.now(), false);
}

// Measured from one first reading of the clock; 0 or less returns after that reading.
void ParallelPort::busyWait(std::chrono::nanoseconds wanted, bool stoppable) {
    const std::chrono::nanoseconds start = clock_.now();
    for (std::chrono::nanoseconds waited{0}; waited < wanted && !(stoppable && stopRequested());
         waited = clock_.now() - start) {
        clock_.relax(wanted - waited);
    }
}

const std::vector<ListedPort>& ParallelPort::readPortList() {
    portList_ = backend_.listedPorts();
    choice_ = namedBy(choice_, portList_);
    return portList_;
}

void ParallelPort::open() {
    if (openBase_) {
        throw std::logic_error("port " + choice_.description() + " réservé une seconde fois");
    }
    backend_.open(choice_, portList_);
    // Set only after the backend has opened: if that throws, the port stays unclaimed and
    // release() does nothing.
    openBase_ = Port_Data();
    cyclesBegun_ = 0;
    cycleEnding_.reset();
}

void ParallelPort::release() {
    // The test lets PortClaim release early and again in its destructor.
    if (openBase_) {
        backend_.close();
        openBase_.reset();
    }
}

}  // namespace varnok
