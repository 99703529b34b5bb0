#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/UserError.h"

namespace varnok {

// I/O addresses of a parallel port's data and control registers.
struct PortPair {
    std::uint16_t data;
    std::uint16_t ctrl;

    friend bool operator==(const PortPair&, const PortPair&) = default;
};

inline constexpr PortPair kLpt1{0x0378, 0x037A};
inline constexpr PortPair kLpt2{0x0278, 0x027A};

// The base address of the port that owns a register address (data at base, control at base + 2).
constexpr std::uint16_t portBase(std::uint16_t address) {
    return static_cast<std::uint16_t>(address & ~0x3u);
}

// "0x0378", the way texts show an I/O address.
std::string hexAddress(std::uint16_t address);

// "Écriture impossible sur le port parport0 (0xD010)" and "Lecture impossible …": a failed
// access to the port as PortChoice::description() names it, before the system's reason.
std::string accessFailure(bool write, const std::string& port);

// A programming error, never a port gone away: an access to a register outside the claimed port,
// or with no port claimed. Every backend raises it; the core checks its registers against its
// claim first.
std::logic_error registerOutsideTheClaim(std::uint16_t address);

struct PortChoice;

// A refusal because no driver of this kind serves the port on this machine: another way of
// reaching the port may still serve it. Any other refusal (permission, port busy) is final.
class PortMissing : public UserError {
public:
    using UserError::UserError;
};

// An access to an open port that the system refused: the port went away during the run (driver
// unloaded, adapter unplugged). The text ends with the system's reason.
class PortLost : public UserError {
public:
    using UserError::UserError;
};

// A port that another driver holds (the printer driver lp): nothing may reach it behind that
// driver's back, whatever other way there is to the port.
class PortHeld : public UserError {
public:
    using UserError::UserError;
};

// A parallel port as the kernel lists it (/proc/sys/dev/parport/parportN): its name, its base,
// the card's second range where the kernel gives one (the extended control register lives
// there), and whether the port has that register (ECP among its modes).
struct ListedPort {
    std::string name;
    std::uint16_t base = 0;
    std::optional<std::uint16_t> extendedBase;
    bool ecp = false;

    friend bool operator==(const ListedPort&, const ListedPort&) = default;
};

// The control register at the claim, as the kernel's claim sets it for ppdev and as every backend
// that reaches the registers itself sets it: direction out (bit 5 clear, so that a PS/2 port drives
// its data lines), interrupts off, the strobe (MCLR) released.
inline constexpr std::uint8_t kClaimedControl = 0x0C;

// Byte access to parallel-port registers, one implementation per way of reaching them.
class PortBackend {
public:
    virtual ~PortBackend() = default;

    // The ports the machine has, in the kernel's order; none where it cannot tell.
    virtual std::vector<ListedPort> listedPorts() const { return {}; }

    // Claims `port`, resolved from `listed`, the one reading of the kernel's list its run made;
    // raises UserError naming the port as port.description() does, the cause and its remedy.
    // Nothing is written to the port's registers by a refused open.
    virtual void open(const PortChoice& port, const std::vector<ListedPort>& listed) = 0;
    // One write of the whole byte to the register at `address` of the open port; a port that
    // went away raises PortLost, a register outside it registerOutsideTheClaim().
    virtual void write(std::uint16_t address, std::uint8_t value) = 0;
    virtual std::uint8_t read(std::uint16_t address) = 0;
    // Gives the port back to the system; the registers keep their values.
    virtual void close() = 0;
};

}  // namespace varnok
