#include "simulator/SimulatedChipA.h"

#include <bit>
#include <string>

#include "simulator/ChipCommand.h"

namespace varnok {
namespace {

using namespace chip_command;
using namespace std::chrono_literals;

constexpr std::uint8_t kAllLatches = 0xFF;
constexpr std::uint8_t kIdLatches = 0x0F;
constexpr std::size_t kConfigWordLatch = 7;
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
    programOnlySince_.reset();
}

void SimulatedChipA::programmingLeft(Time now, const std::string& cause) {
    if (programOnlySince_) {
        log_.record(now, cause + " avant la fin d'une programmation seule : écriture annulée");
        programOnlySince_.reset();
    }
}

void SimulatedChipA::commandReceived(int code, Time now) {
    if (programOnlySince_ && code != kEndProgramming) {
        log_.record(now, "commande " + std::to_string(code) +
                             " avant la fin de la programmation seule : écriture annulée");
        programOnlySince_.reset();
    }
    if (sharedCommandReceived(code)) {
        return;
    }
    switch (code) {
        case kBeginEraseProgramming:
            startCycle(now, kSelfTimedCycle);
            beginCycle(true, now);
            return;
        case kBeginProgrammingOnly:
            // Timed by the programmer: the write waits for End Programming.
            programOnlySince_ = now;
            return;
        case kEndProgramming:
            endProgramming(now);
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
    }
}

void SimulatedChipA::loadLatch(std::size_t latch, std::uint16_t data) {
    latches_[latch] = data;
    loaded_ |= static_cast<std::uint8_t>(1u << latch);
}

// The write of Begin Programming Only, made if its cycle lasted long enough; the latches then
// read 0x3FFF.
void SimulatedChipA::endProgramming(Time now) {
    if (programOnlySince_) {
        const Time lasted = commandStartedAt() - *programOnlySince_;
        if (lasted < kProgramOnlyCycle) {
            log_.record(now, "fin de programmation " + describeDuration(lasted) +
                                 " après son début (1 ms au moins) : écriture annulée");
        } else {
            beginCycle(false, now);
        }
        programOnlySince_.reset();
    }
    latches_.fill(chip::kErasedWord);
    loaded_ = kAllLatches;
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
        writeConfigurationSpace(eraseFirst, now);
    }
    poisonLatches();
}

void SimulatedChipA::checkLoaded(std::uint8_t latches, const std::string& written, Time now) {
    const auto fresh = static_cast<std::uint8_t>(loaded_ & latches);
    if (fresh != latches) {
        log_.record(now, written + " avec " + std::to_string(std::popcount(fresh)) +
                             " verrous chargés sur " + std::to_string(std::popcount(latches)) +
                             " depuis le dernier cycle");
    }
}

// The whole block around the counter, from all eight latches.
void SimulatedChipA::writeProgramBlock(bool eraseFirst, Time now) {
    const std::size_t start = (counter_ & ~kBlockMask) % memory_.program.size();
    const std::string block = "bloc " + hexText(static_cast<unsigned>(start), 4);
    checkLoaded(kAllLatches, block + " écrit", now);
    if (codeProtected()) {
        refuseWrite(now, block);
        return;
    }
    for (std::size_t i = 0; i < kLatches; ++i) {
        writeWord(memory_.program[start + i], i, eraseFirst, static_cast<unsigned>(start + i), now);
    }
}

// Model choice: with the counter in 0x2000-0x2003 a cycle writes the four ID words from latches
// 0-3, each loaded since the last cycle as in a program block; at 0x2007, the configuration word
// alone from latch 7. Elsewhere nothing is writable.
void SimulatedChipA::writeConfigurationSpace(bool eraseFirst, Time now) {
    if (counter_ < chip::kConfigSpace + kIdWords) {
        checkLoaded(kIdLatches, "mots ID 0x2000-0x2003 écrits", now);
        for (std::size_t i = 0; i < kIdWords; ++i) {
            writeWord(memory_.id[i], i, eraseFirst, static_cast<unsigned>(chip::kConfigSpace + i),
                      now);
        }
    } else if (counter_ == chip::kConfigWordAddress) {
        if ((loaded_ & (1u << kConfigWordLatch)) == 0) {
            log_.record(now, "mot de configuration écrit depuis un verrou non chargé");
        }
        writeWord(memory_.config, kConfigWordLatch, eraseFirst, chip::kConfigWordAddress, now);
    }
}

// Erased first, the word takes the latch; without the erase it can only clear bits: old AND
// latch, meant for a word a Chip Erase left erased.
void SimulatedChipA::writeWord(std::uint16_t& word, std::size_t latch, bool eraseFirst,
                               unsigned address, Time now) {
    const std::uint16_t value = latches_[latch];
    if (eraseFirst) {
        word = value;
        return;
    }
    if (word != chip::kErasedWord && value != chip::kErasedWord) {
        log_.record(now, "programmation seule du mot " + hexText(address, 4) + " non effacé (" +
                             hexText(word, 4) + ")");
    }
    word = static_cast<std::uint16_t>(word & value);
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
    if (!eraseWorks()) {
        return;
    }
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
    if (!eraseWorks()) {
        return;
    }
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

// Bit 13 protects all program memory or none of it.
bool SimulatedChipA::programProtected(std::size_t) const {
    return codeProtected();
}

std::string SimulatedChipA::byConfigWord() const {
    return " par le mot de configuration " + hexText(memory_.config, 4);
}

}  // namespace varnok
