/*
 * Keeps a copy of the data and control registers as last read and drives one board line at a time
 * from it. The constructor claims the port and records the starting values; each change then
 * writes, reads back and samples the status inputs. Changes of PGD also feed a short history from
 * which the return line is judged. Restoring compares the copy with the starting values.
 */
#include "device/LineTest.h"

namespace varnok {

LineTest::LineTest(ParallelPort& port)
    : port_(port), claim_(port), portName_(port.choice().description()) {
    for (const PortRegister portRegister : {PortRegister::Data, PortRegister::Control}) {
        held_[index(portRegister)] = port_.Port_In(address(portRegister));
    }
    atClaim_ = held_;
    readStatus();
    notePgdReading();
}

std::uint8_t LineTest::held(PortRegister portRegister) const {
    return held_[index(portRegister)];
}

std::uint16_t LineTest::address(PortRegister portRegister) const {
    return portRegister == PortRegister::Data ? port_.Port_Data() : port_.Port_Ctrl();
}

void LineTest::set(const BoardLine& line, bool bit) {
    if (line.portRegister == PortRegister::Control) {
        port_.setControlBits(line.mask, bit);
    } else {
        // The other data bits come from the last reading: with 0x42 held, clearing mask 0x02
        // writes 0x40.
        const std::uint8_t data = held(PortRegister::Data);
        port_.Port_Out(port_.Port_Data(),
                       static_cast<std::uint8_t>(bit ? data | line.mask : data & ~line.mask));
    }
    held_[index(line.portRegister)] = port_.Port_In(address(line.portRegister));
    readStatus();
    // Compares addresses, so a copy of kPgdLine would not count as PGD.
    if (&line == &kPgdLine) {
        notePgdReading();
    }
}

void LineTest::notePgdReading() {
    // Pairs two stored values, so the register and the status must both be read beforehand.
    pgdReadings_.push_back({bit(kPgdLine), status_});
    if (pgdReadings_.size() > kReadingsJudged) {
        pgdReadings_.pop_front();
    }
}

void LineTest::readStatus() {
    status_ = port_.Port_In(port_.Port_Status());
}

ReturnLineFinding LineTest::returnLine() const {
    const std::vector<PgdReading> readings(pgdReadings_.begin(), pgdReadings_.end());
    return findReturnLine(readings);
}

bool LineTest::giveBack() noexcept {
    bool restored = true;
    try {
        restore();
    } catch (const std::exception&) {
        restored = false;
    }
    claim_.release();
    return restored;
}

void LineTest::restore() {
    for (const PortRegister portRegister : {PortRegister::Data, PortRegister::Control}) {
        if (held(portRegister) != atClaim_[index(portRegister)]) {
            port_.Port_Out(address(portRegister), atClaim_[index(portRegister)]);
            // Updated only once the write has returned, so a later call retries a register whose
            // write raised.
            held_[index(portRegister)] = atClaim_[index(portRegister)];
        }
    }
}

}  // namespace varnok
