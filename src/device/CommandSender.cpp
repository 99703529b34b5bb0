#include "device/CommandSender.h"

namespace varnok {
namespace {

constexpr std::uint8_t kClockLine = 0x08;
constexpr std::uint8_t kBoardLines = 0xC0;
constexpr std::uint8_t kResetLine = 0x01;
constexpr int kCommandBits = 6;
constexpr int kDataBits = 14;
constexpr std::int32_t kEepromByteMask = 0xFF;

// The data line set to the bit with the clock high, then the clock falls: the device takes the
// bit on that falling edge and the lines rest with the clock low.
void sendBit(ParallelPort& port, std::uint16_t dataPort, std::uint32_t bit) {
    const auto dataLine = static_cast<std::uint8_t>((bit & 1u) << 1);
    port.Port_Out(dataPort, dataLine | kClockLine);
    port.Port_Out(dataPort, dataLine);
}

void sendBits(ParallelPort& port, std::uint16_t dataPort, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        sendBit(port, dataPort, value >> i);
    }
}

// Start bit, 14 data bits least significant first, stop bit.
void sendFrame(ParallelPort& port, std::uint16_t dataPort, std::int32_t data) {
    sendBit(port, dataPort, 0);
    sendBits(port, dataPort, static_cast<std::uint32_t>(data), kDataBits);
    sendBit(port, dataPort, 0);
}

// The chip drives PGD from the 2nd rising edge of a read's frame to the 15th, bit 0 first.
constexpr int kReadClocks = 16;
constexpr int kFirstDataEdge = 2;
constexpr std::uint8_t kDataLineHigh = 0x02;

std::int32_t readFrame(ParallelPort& port, std::uint16_t dataPort, const StatusInput& line) {
    std::uint32_t word = 0;
    for (int edge = 1; edge <= kReadClocks; ++edge) {
        port.Port_Out(dataPort, kDataLineHigh | kClockLine);
        const int bit = edge - kFirstDataEdge;
        if (bit >= 0 && bit < kDataBits && pinHigh(line, port.Port_In(port.Port_Status()))) {
            word |= 1u << bit;
        }
        port.Port_Out(dataPort, kDataLineHigh);
    }
    return static_cast<std::int32_t>(word);
}

std::int32_t sendDeviceCommand(ParallelPort& port, const Pacing& pacing, std::int32_t code,
                               std::int32_t data) {
    const std::uint16_t dataPort = port.Port_Data();
    pacing.beforeCommand(port);
    sendBits(port, dataPort, static_cast<std::uint32_t>(code), kCommandBits);
    // The chip begins its cycle on the last falling edge; the run's end waits it out, and ends
    // one that the programmer times.
    if (const Pacing::Cycle cycle = pacing.cycleBegunBy(code); cycle.length.count() > 0) {
        port.cycleBegun(cycle.length, cycle.endedBy
                                          ? std::optional(CycleEnding{*cycle.endedBy, &pacing})
                                          : std::nullopt);
    } else if (port.cycleAwaitingEnd() && port.cycleAwaitingEnd()->command == code) {
        port.cycleEnded();
    }
    switch (code) {
        case kLoadConfiguration:
        case kLoadDataProgram:
        case kLoadDataData:
            pacing.beforeFrame(port);
            sendFrame(port, dataPort, data);
            break;
        case kBulkEraseSetup1:
        case kIncrementAddress:
        case kBulkEraseSetup2:
        case kBeginEraseProgramming:
        case kEndProgramming:
        case kBeginProgrammingOnly:
        case kChipErase:
            break;
        default:
            return kCommandWithoutHandling;
    }
    pacing.afterCommand(port, code);
    return kCommandSent;
}

void setResetLine(ParallelPort& port, bool held) {
    port.setControlBits(kResetLine, held);
    port.Wait_ms(1);
}

void holdResetWithLines(ParallelPort& port, std::uint8_t lines) {
    const std::uint16_t dataPort = port.Port_Data();
    setResetLine(port, true);
    port.Port_Out(dataPort, lines);
    port.Wait_ms(1);
}

// Lets waits run their full length while it stands, whatever the port's stop flag says.
class StopFlagSetAside {
public:
    explicit StopFlagSetAside(ParallelPort& port) : port_(port), flag_(port.stopFlag()) {
        port_.setStopFlag(nullptr);
    }
    ~StopFlagSetAside() { port_.setStopFlag(flag_); }
    StopFlagSetAside(const StopFlagSetAside&) = delete;
    StopFlagSetAside& operator=(const StopFlagSetAside&) = delete;

private:
    ParallelPort& port_;
    const std::atomic<bool>* flag_;
};

}  // namespace

std::int32_t readData(ParallelPort& port, const Pacing& pacing, std::int32_t code,
                      const StatusInput& line) {
    if (port.stopRequested()) {
        throw RunStopped();
    }
    const std::uint16_t dataPort = port.Port_Data();
    pacing.beforeCommand(port);
    sendBits(port, dataPort, static_cast<std::uint32_t>(code), kCommandBits);
    pacing.beforeFrame(port);
    const std::int32_t word = readFrame(port, dataPort, line);
    pacing.afterCommand(port, code);
    return code == kReadDataData ? word & kEepromByteMask : word;
}

void holdResetAfterCycle(ParallelPort& port) {
    const StopFlagSetAside fullWaits(port);
    port.waitOutCycle();
    if (const std::optional<CycleEnding> ending = port.cycleAwaitingEnd()) {
        // What the latches hold is written at the command that ends the cycle, which only the
        // programmer can send.
        sendDeviceCommand(port, *ending->pacing, ending->command, 0);
    }
    holdResetWithLines(port, 0x00);
}

std::int32_t Send_Command(ParallelPort& port, std::int32_t code, std::int32_t data) {
    return Send_Command(port, fixedPacing(), code, data);
}

std::int32_t Send_Command(ParallelPort& port, const Pacing& pacing, std::int32_t code,
                          std::int32_t data) {
    if (port.stopRequested()) {
        throw RunStopped();
    }
    switch (code) {
        case kHoldReset:
            holdResetWithLines(port, 0x00);
            return kCommandSent;
        case kReleaseReset:
            setResetLine(port, false);
            return kCommandSent;
        case kHoldResetParked:
            holdResetWithLines(port, kBoardLines);
            return kCommandSent;
        default:
            return code < kHoldReset ? sendDeviceCommand(port, pacing, code, data)
                                     : kUnknownLineOperation;
    }
}

}  // namespace varnok
