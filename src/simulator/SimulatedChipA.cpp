#include "simulator/SimulatedChipA.h"

#include <bit>
#include <string>

#include "simulator/ChipCommand.h"

namespace varnok {
namespace {

using namespace chip_command;
using namespace std::chrono_literals;

constexpr std::uint8_t kAllLatches = 0xFF;
constexpr std::uint16_t kBlockMask = 0x0007;
constexpr std::size_t kIdWords = 4;
// Model choice: a latch's content is undefined after a cycle; it programs as all bits clear.
constexpr std::uint16_t kPoisonedLatch = 0x0000;
constexpr std::uint16_t kCodeProtectBit = 1u << 13;  // 0 = all program memory protected
constexpr std::chrono::nanoseconds kSelfTimedCycle = 8ms;
// Begin Programming Only is timed by the programmer: at least 1 ms before End Programming.
constexpr std::chrono::nanoseconds kProgramOnlyCycle = 1ms;

}  // namespace

void SimulatedChipA::programmingEntered() {
    SimulatedChip::programmingEntered();
    poisonLatches();
    eepromLatch_ = chip::kErasedByte;
    armed_ = BulkErase::None;
}

void SimulatedChipA::commandReceived(int code, Time now) {
    if (sharedCommandReceived(code)) {
        return;
    }
    switch (code) {
        case kBeginEraseProgramming:
            startCycle(now, kSelfTimedCycle);
            beginCycle(true, now);
            return;
        case kBeginProgrammingOnly:
            startCycle(now, kProgramOnlyCycle);
            beginCycle(false, now);
            return;
        case kEndProgramming:
            latches_.fill(chip::kErasedWord);
            loaded_ = kAllLatches;
            return;
        case kBulkEraseProgram:
            armed_ = BulkErase::Program;
            return;
        case kBulkEraseData:
            armed_ = BulkErase::Data;
            return;
        case kChipErase:
            startCycle(now, kSelfTimedCycle);
            chipErase();
            return;
        default:
            unknownCommand(code, now);
    }
}

void SimulatedChipA::frameReceived(int command, std::uint16_t data) {
    switch (command) {
        case kLoadConfiguration:
            counter_ = chip::kConfigSpace;
            loadLatch(0, data);
            lastLoad_ = Load::Configuration;
            break;
        case kLoadDataProgram:
            loadLatch(counter_ & kBlockMask, data);
            lastLoad_ = Load::Program;
            break;
        case kLoadDataData:
            eepromLatch_ = static_cast<std::uint8_t>(data);
            lastLoad_ = Load::Data;
            break;
        default:
            // A read frame: the chip drives the data line, which this board does not read back.
            break;
    }
}

void SimulatedChipA::loadLatch(std::size_t latch, std::uint16_t data) {
    latches_[latch] = data;
    loaded_ |= static_cast<std::uint8_t>(1u << latch);
}

// What a cycle writes follows a pending bulk erase, then the last load and the counter.
void SimulatedChipA::beginCycle(bool eraseFirst, Time now) {
    if (armed_ != BulkErase::None) {
        bulkErase(now);
    } else if (lastLoad_ == Load::Data) {
        writeEeprom(now);
    } else if (counter_ < chip::kConfigSpace) {
        writeProgramBlock(eraseFirst, now);
    } else {
        writeConfigurationBlock(now);
    }
    poisonLatches();
}

// The whole block around the counter, from all eight latches.
void SimulatedChipA::writeProgramBlock(bool eraseFirst, Time now) {
    const std::size_t start = (counter_ & ~kBlockMask) % memory_.program.size();
    const std::string address = hexText(static_cast<unsigned>(start), 4);
    if (loaded_ != kAllLatches) {
        log_.record(now, "bloc " + address + " écrit avec " +
                             std::to_string(std::popcount(loaded_)) +
                             " verrous chargés sur 8 depuis le dernier cycle");
    }
    if (codeProtected()) {
        refuseWrite(now, "bloc " + address);
        return;
    }
    for (std::size_t i = 0; i < kLatches; ++i) {
        std::uint16_t& word = memory_.program[start + i];
        word = eraseFirst ? latches_[i] : static_cast<std::uint16_t>(word & latches_[i]);
    }
}

// Model choice: in the block of 0x2000 the ID words take the latches loaded since the last
// cycle; the configuration word takes latch 7, loaded or not, with the counter on it alone.
void SimulatedChipA::writeConfigurationBlock(Time now) {
    if ((counter_ & ~kBlockMask) != chip::kConfigSpace) {
        return;
    }
    for (std::size_t i = 0; i < kIdWords; ++i) {
        if (loaded_ & (1u << i)) {
            memory_.id[i] = latches_[i];
        }
    }
    if (counter_ != chip::kConfigWordAddress) {
        return;
    }
    if ((loaded_ & (1u << 7)) == 0) {
        log_.record(now, "mot de configuration écrit depuis un verrou non chargé");
    }
    memory_.config = latches_[7];
}

void SimulatedChipA::writeEeprom(Time now) {
    const std::size_t byte = counter_ % memory_.eeprom.size();
    if (dataProtected()) {
        refuseWrite(now, "octet EEPROM " + hexText(static_cast<unsigned>(byte), 2));
        return;
    }
    memory_.eeprom[byte] = eepromLatch_;
}

void SimulatedChipA::bulkErase(Time now) {
    const BulkErase armed = armed_;
    armed_ = BulkErase::None;
    const ChipMemory erased = ChipMemory::erased(part());
    if (armed == BulkErase::Program) {
        if (codeProtected()) {
            log_.record(now, "effacement refusé : mémoire programme protégée" + byConfigWord());
        } else {
            memory_.program = erased.program;
        }
    } else if (dataProtected()) {
        log_.record(now, "effacement refusé : EEPROM protégée" + byConfigWord());
    } else {
        memory_.eeprom = erased.eeprom;
    }
}

// Everything, protection included; the ID words only from the configuration space.
void SimulatedChipA::chipErase() {
    ChipMemory erased = ChipMemory::erased(part());
    if (counter_ < chip::kConfigSpace) {
        erased.id = memory_.id;
    }
    memory_ = erased;
}

void SimulatedChipA::poisonLatches() {
    latches_.fill(kPoisonedLatch);
    loaded_ = 0;
}

bool SimulatedChipA::codeProtected() const {
    return (memory_.config & kCodeProtectBit) == 0;
}

std::string SimulatedChipA::byConfigWord() const {
    return " par le mot de configuration " + hexText(memory_.config, 4);
}

}  // namespace varnok
