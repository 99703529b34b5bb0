#include "EmulatedParport.h"

#include <linux/ppdev.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "simulator/ChipImageHex.h"

namespace varnok::emulation {
namespace {

constexpr std::uint8_t kControlLines = 0x0F;

}  // namespace

EmulatedParport::EmulatedParport(std::uint16_t base, ChipPart part, Fault fault,
                                 std::size_t writesBeforeVanishing,
                                 std::optional<SignalAt> signalAt)
    : base_(base),
      fault_(fault),
      writesBeforeVanishing_(writesBeforeVanishing),
      signalAt_(signalAt),
      board_(part, clock_, base) {}

int EmulatedParport::openError() const {
    switch (fault_) {
        case Fault::NoNode:
            return ENOENT;
        case Fault::Denied:
            return EACCES;
        default:
            return 0;
    }
}

int EmulatedParport::ioctl(unsigned long request, unsigned char* byte) {
    switch (request) {
        case PPEXCL:
            // Only a flag for the claim's registration, asked for before it.
            if (claimed_) {
                return exclusive_ ? 0 : EINVAL;
            }
            exclusive_ = true;
            return 0;
        case PPCLAIM:
            if (claimed_) {
                return EINVAL;
            }
            // No port behind the node; or an exclusive registration beside the printer driver's
            // (held) or another program's (busy): the kernel answers ENXIO to all three.
            if (fault_ == Fault::Orphan || fault_ == Fault::OrphanNoList ||
                (exclusive_ && (fault_ == Fault::Held || fault_ == Fault::Busy))) {
                return ENXIO;
            }
            ++claims_;
            claimed_ = true;
            trace("claim");
            control_ = savedControl_;
            board_.write(base_ + 2, control_);
            signalIfDue();
            return 0;
        case PPRELEASE:
            if (!claimed_) {
                return EINVAL;
            }
            claimed_ = false;
            savedControl_ = control_;
            ++releases_;
            trace("release");
            return 0;
        default:
            break;
    }
    if (!claimed_) {
        return EINVAL;
    }
    // Gone for every register call once its count of writes is reached.
    vanished_ = vanished_ || (fault_ == Fault::Vanish && writes_ == writesBeforeVanishing_);
    switch (request) {
        case PPWDATA:
        case PPWCONTROL:
            if (vanished_) {
                ++refusedWrites_;
                return ENODEV;
            }
            writeRegister(request == PPWDATA ? 0 : 2, *byte);
            signalIfDue();
            return 0;
        case PPRDATA:
        case PPRCONTROL:
        case PPRSTATUS:
            if (vanished_) {
                return ENODEV;
            }
            *byte = request == PPRDATA      ? data_
                    : request == PPRCONTROL ? control_
                                            : board_.read(base_ + 1);
            trace("R", request == PPRDATA ? 0 : request == PPRCONTROL ? 2 : 1, *byte);
            return 0;
        default:
            return ENOTTY;
    }
}

void EmulatedParport::writeRegister(std::uint16_t offset, std::uint8_t value) {
    if (writes_++ == 0) {
        firstWrite_ = clock_.now();
    }
    lastWrite_ = clock_.now();
    if (offset == 0) {
        data_ = value;
    } else {
        control_ = value & kControlLines;
        value = control_;
    }
    trace("W", offset, value);
    board_.write(base_ + offset, value);
}

void EmulatedParport::signalIfDue() {
    if (signalAt_ && writes_ == signalAt_->afterWrites) {
        signalSent_ = std::chrono::system_clock::now();
        // To the thread that made the access, so that the handler runs as the access returns,
        // as a signal that came just then would: sent to the process, it may wait for another
        // thread to be scheduled, a whole block later on a loaded machine.
        ::tgkill(::getpid(), ::gettid(), signalAt_->signal);
        signalAt_.reset();
    }
}

void EmulatedParport::trace(const char* what, std::uint16_t offset, std::uint8_t value) {
    // Milliseconds to the microsecond: a slow clock's holds are a tenth of a millisecond.
    const auto us = static_cast<long long>(
        std::chrono::duration_cast<std::chrono::microseconds>(clock_.now() - setUp_).count());
    char time[32];
    std::snprintf(time, sizeof time, "%lld.%03lld", us / 1000, us % 1000);
    char line[64];
    if (what[1] == '\0' && (what[0] == 'W' || what[0] == 'R')) {
        std::snprintf(line, sizeof line, "%s %s %04X %02X\n", time, what,
                      static_cast<unsigned>(base_ + offset), static_cast<unsigned>(value));
    } else {
        std::snprintf(line, sizeof line, "%s %s\n", time, what);
    }
    trace_ += line;
}

void EmulatedParport::closed() {
    ++closes_;
    if (claimed_) {
        claimed_ = false;
        savedControl_ = control_;
    }
    exclusive_ = false;
}

void EmulatedParport::writeReport(const std::filesystem::path& hexFile,
                                  const std::filesystem::path& logFile,
                                  const std::filesystem::path& traceFile) {
    std::ofstream(hexFile) << chipImageHex(board_.chip().memory());
    std::ofstream(traceFile) << trace_;
    std::ofstream log(logFile);
    log << "claims=" << claims_ << "\nreleases=" << releases_ << "\ncloses=" << closes_
        << "\nclaimed=" << claimed_ << "\nwrites=" << writes_
        << "\nrefused_writes=" << refusedWrites_ << "\nwrite_span_ms="
        << std::chrono::duration_cast<std::chrono::milliseconds>(lastWrite_ - firstWrite_).count()
        << "\nchip_in_programming_mode=" << board_.chip().inProgrammingMode()
        << "\nviolations=" << board_.violations().size() << '\n';
    // The lines as the port holds them now: what the chip was left with.
    char lines[32];
    std::snprintf(lines, sizeof lines, "data=0x%02X\ncontrol=0x%02X\n", data_, control_);
    log << lines;
    for (const Violation& violation : board_.violations()) {
        log << "violation: " << violation.text << '\n';
    }
    if (signalSent_) {
        log << "signal_sent_ns="
            << std::chrono::duration_cast<std::chrono::nanoseconds>(signalSent_->time_since_epoch())
                   .count()
            << '\n';
    }
}

std::optional<std::uint16_t> parseAddress(const std::string& text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace varnok::emulation
