#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "simulator/SimulatedChip.h"

namespace varnok {

// A PIC16F873A/874A/876A/877A: the pins and serial decoding of the PIC16F87x, with the A parts'
// own command set. Program memory is written by 8-word blocks from eight write latches, the
// whole chip is erased by Chip Erase, and its configuration word protects all program memory
// with bit 13 and the data EEPROM with bit 8.
class SimulatedChipA final : public SimulatedChip {
public:
    static constexpr std::size_t kLatches = 8;

    SimulatedChipA(ChipPart part, ViolationLog& log) : SimulatedChip(part, log) {}

    const std::array<std::uint16_t, kLatches>& latches() const { return latches_; }

private:
    void programmingEntered() override;
    void commandReceived(int code, Time now) override;
    void frameReceived(int command, std::uint16_t data) override;

    void loadLatch(std::size_t latch, std::uint16_t data);
    void beginCycle(bool eraseFirst, Time now);
    void writeProgramBlock(bool eraseFirst, Time now);
    void writeConfigurationBlock(Time now);
    void writeEeprom(Time now);
    void bulkErase(Time now);
    void chipErase();
    void poisonLatches();
    bool codeProtected() const;
    // " par le mot de configuration 0x1E72", for a refused erase.
    std::string byConfigWord() const;

    enum class BulkErase { None, Program, Data };

    std::array<std::uint16_t, kLatches> latches_{};
    // One bit per latch loaded since the last cycle.
    std::uint8_t loaded_ = 0;
    std::uint8_t eepromLatch_ = chip::kErasedByte;
    BulkErase armed_ = BulkErase::None;
};

}  // namespace varnok
