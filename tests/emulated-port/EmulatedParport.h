#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/TickClock.h"
#include "simulator/SimulatedBoard.h"

namespace varnok::emulation {

// How the emulated kernel refuses the port, as a machine without it or with it taken does:
// Orphan is a node with no port behind it, which the kernel does not list; OrphanNoList the same
// where the kernel's list of ports cannot be read at all (no /proc/sys/dev/parport).
enum class Fault { None, NoNode, Denied, Busy, Held, Orphan, OrphanNoList, Vanish };

// When the emulation sends the program a signal, as a user or the desktop would at that moment:
// right after the claim (writes 0) or right after write number `afterWrites`.
struct SignalAt {
    int signal;
    std::size_t afterWrites;
};

// One /dev/parportN as the kernel's ppdev driver answers it, with the simulated target board
// on its lines: register calls need a claim, claiming writes the saved control value, control
// is bits 0-3, the status register is the board's, and a port that vanished (unplugged, driver
// gone) answers ENODEV.
class EmulatedParport {
public:
    EmulatedParport(std::uint16_t base, ChipPart part, Fault fault,
                    std::size_t writesBeforeVanishing, std::optional<SignalAt> signalAt);

    // The errno an open of the node fails with, or 0.
    int openError() const;
    // Carries out a ppdev request on the open node; returns 0 or the errno.
    int ioctl(unsigned long request, unsigned char* byte);
    // The node's last close: the kernel releases a claim left behind.
    void closed();

    // For the chip, its contents and faults, the jumper and the return line before the run.
    SimulatedBoard& board() { return board_; }
    // The board's chip as Intel HEX, what happened at the port as key=value lines, and every
    // claim, release and register access in order, one a line: the milliseconds since the port
    // was set up, then "claim", "release", "W PPPP VV" for a write or "R PPPP VV" for a read.
    void writeReport(const std::filesystem::path& hexFile, const std::filesystem::path& logFile,
                     const std::filesystem::path& traceFile);

private:
    void writeRegister(std::uint16_t offset, std::uint8_t value);
    void trace(const char* what, std::uint16_t offset = 0, std::uint8_t value = 0);
    void signalIfDue();

    std::uint16_t base_;
    Fault fault_;
    std::size_t writesBeforeVanishing_;
    std::optional<SignalAt> signalAt_;
    SteadyTickClock clock_;
    std::chrono::nanoseconds setUp_ = clock_.now();
    std::string trace_;
    SimulatedBoard board_;
    bool exclusive_ = false;
    bool claimed_ = false;
    std::uint8_t data_ = 0x00;
    std::uint8_t control_ = 0x0C;
    // What the next claim restores: a new claim's 0x0C, then what the last release left.
    std::uint8_t savedControl_ = 0x0C;
    std::size_t claims_ = 0;
    std::size_t releases_ = 0;
    std::size_t closes_ = 0;
    std::size_t writes_ = 0;
    std::size_t refusedWrites_ = 0;
    // The port vanished at the write after `writesBeforeVanishing_`: every later call fails.
    bool vanished_ = false;
    std::chrono::nanoseconds firstWrite_{0};
    std::chrono::nanoseconds lastWrite_{0};
    // When the signal was sent, on the system's clock, so that a test can time the process's end.
    std::optional<std::chrono::system_clock::time_point> signalSent_;
};

// "0x378" or "888": an address as the configuration gives it.
std::optional<std::uint16_t> parseAddress(const std::string& text);

}  // namespace varnok::emulation
