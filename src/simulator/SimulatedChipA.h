#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "simulator/SimulatedChip.h"

namespace varnok {

// A PIC16F873A/874A/876A/877A: the pins and serial decoding of the PIC16F87x, with the A parts'
// own command set. Program memory is written by 8-word blocks from eight write latches, the
// ID words by one cycle of four, the whole chip is erased by Chip Erase, and its configuration
// word protects all program memory with bit 13 and the data EEPROM with bit 8. Begin Programming
// Only is timed by the programmer: its write is made at End Programming, 1 ms later at least,
// with no other command in between.
class SimulatedChipA final : public SimulatedChip {
public:
    static constexpr std::size_t kLatches = 8;

    SimulatedChipA(ChipPart part, ViolationLog& log) : SimulatedChip(part, log) {}

    const std::array<std::uint16_t, kLatches>& latches() const { return latches_; }

private:
    void programmingEntered() override;
    void programmingLeft(Time now, const std::string& cause) override;
    void commandReceived(int code, Time now) override;
    void frameReceived(int command, std::uint16_t data) override;

    void loadLatch(std::size_t latch, std::uint16_t data);
    void endProgramming(Time now);
    void beginCycle(bool eraseFirst, Time now);
    // Records a cycle of `latches` (a bit each) that were not all loaded since the last one.
    void checkLoaded(std::uint8_t latches, const std::string& written, Time now);
    void writeProgramBlock(bool eraseFirst, Time now);
    void writeConfigurationSpace(bool eraseFirst, Time now);
    void writeWord(std::uint16_t& word, std::size_t latch, bool eraseFirst, unsigned address,
                   Time now);
    void writeEeprom(Time now);
    void bulkErase(Time now);
    void chipErase();
    void poisonLatches();
    bool codeProtected() const;
    bool programProtected(std::size_t address) const override;
    // " par le mot de configuration 0x1E72", for a refused erase.
    std::string byConfigWord() const;

    enum class BulkErase { None, Program, Data };

    std::array<std::uint16_t, kLatches> latches_{};
    // One bit per latch loaded since the last cycle.
    std::uint8_t loaded_ = 0;
    std::uint8_t eepromLatch_ = chip::kErasedByte;
    BulkErase armed_ = BulkErase::None;
    // When a Begin Programming Only came whose End Programming has not come yet.
    std::optional<Time> programOnlySince_;
};

}  // namespace varnok
