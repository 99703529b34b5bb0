#include "simulator/SimulatedChip.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>

#include "simulator/ChipCommand.h"

namespace varnok {
namespace {

using namespace chip_command;
using namespace std::chrono_literals;

constexpr int kCommandBits = 6;
constexpr int kFrameBits = 16;
constexpr std::uint16_t kWordMask = 0x3FFF;
constexpr std::uint16_t kProgramSpaceMask = 0x1FFF;
constexpr std::uint16_t kLastConfigAddress = 0x3FFF;
constexpr std::uint16_t kDeviceIdAddress = 0x2006;
constexpr std::chrono::nanoseconds kEntryToClock = 5us;
constexpr std::chrono::nanoseconds kBetweenUnits = 1us;
constexpr std::chrono::nanoseconds kEraseProgramCycle = 8ms;
constexpr std::chrono::nanoseconds kProgramOnlyCycle = 4ms;

// The first program address that the configuration word protects (the part's size when none
// is): bits 13:12 and 5:4, the wider of the two pairs holding, give 11 none, 10 the last 256
// words, 01 the upper half, 00 all of it.
std::size_t firstProtectedWord(std::uint16_t config, std::size_t words) {
    const unsigned pair = std::min((config >> 12) & 3u, (config >> 4) & 3u);
    switch (pair) {
        case 3:
            return words;
        case 2:
            return words - 0x100;
        case 1:
            return words / 2;
        default:
            return 0;
    }
}

bool isRead(int command) {
    return command == kReadDataProgram || command == kReadDataData;
}

}  // namespace

SimulatedChip::SimulatedChip(ChipPart part, ViolationLog& log)
    : log_(log), memory_(ChipMemory::erased(part)), part_(part), model_(chipModel(part)) {}

void SimulatedChip::holdReset(Time now) {
    leaveProgramming(now, "MCLR mis à 0");
    mode_ = Mode::Reset;
}

void SimulatedChip::releaseReset(bool pgmHigh, Time now) {
    if (!pgmHigh) {
        mode_ = Mode::Running;
        return;
    }
    if (clockHigh_) {
        log_.record(now, "entrée en mode programmation avec l'horloge haute (basse attendue)");
    }
    mode_ = Mode::Programming;
    enteredAt_ = now;
    clockedSinceEntry_ = false;
    lastUnitEnd_.reset();
    programmingEntered();
}

void SimulatedChip::programmingEntered() {
    counter_ = 0;
    latch_ = chip::kErasedWord;
    lastLoad_ = Load::None;
    handshake_ = Handshake::None;
}

void SimulatedChip::programmingLeft(Time, const std::string&) {}

void SimulatedChip::dropPgm(Time now) {
    if (mode_ == Mode::Programming) {
        leaveProgramming(now, "cavalier mis en NORMAL");
        mode_ = Mode::Running;
    }
}

// A self-timed write cut short is not done: the memory keeps what it held before the cycle.
void SimulatedChip::leaveProgramming(Time now, const char* cause) {
    if (mode_ == Mode::Programming && now < busyUntil_) {
        log_.record(now, std::string(cause) + " pendant un cycle d'effacement/écriture (" +
                             timeLeftInCycle(now) + ") : écriture annulée");
        memory_ = beforeCycle_;
        busyUntil_ = now;
    }
    if (mode_ == Mode::Programming) {
        programmingLeft(now, cause);
    }
    if (mode_ == Mode::Programming && unitStarted_) {
        log_.record(now, phase_ == Phase::Command
                             ? "commande interrompue par la sortie du mode programmation"
                             : "trame interrompue par la sortie du mode programmation");
    }
    phase_ = Phase::Command;
    bits_ = 0;
    shift_ = 0;
    unitStarted_ = false;
    output_.reset();
}

void SimulatedChip::linesChanged(bool clock, bool data, Time now) {
    const bool clockEdge = clock != clockHigh_;
    const bool dataChanged = data != dataHigh_;
    clockHigh_ = clock;
    dataHigh_ = data;
    if (!clockEdge) {
        return;
    }
    if (mode_ != Mode::Programming) {
        clockIgnored(clock, now);
        return;
    }
    if (!clock && dataChanged) {
        log_.record(now,
                    "donnée changée dans la même écriture que le front descendant de "
                    "l'horloge (aucun temps d'établissement)");
    }
    if (!unitStarted_) {
        startUnit(now);
    }
    if (clock) {
        clockRose();
    } else {
        takeBit(data, now);
    }
}

// In a read's frame, with `bits_` clocks taken: the 2nd rising edge puts bit 0 on the pin, each
// next one the next bit, and the 16th lets the pin go.
void SimulatedChip::clockRose() {
    if (phase_ != Phase::Frame || !isRead(pendingCommand_)) {
        return;
    }
    if (bits_ >= 1 && bits_ < kFrameBits - 1) {
        output_ = ((readWord_ >> (bits_ - 1)) & 1u) != 0;
    } else {
        output_.reset();
    }
}

// The chip takes nothing from the lines. Held in reset it must see no clock at all; running its
// program, a falling edge shows a command sent in vain.
void SimulatedChip::clockIgnored(bool rising, Time now) {
    if (mode_ == Mode::Reset) {
        log_.record(now, "horloge ignorée : MCLR tient la puce en reset");
    } else if (!rising) {
        log_.record(now,
                    "horloge ignorée : puce hors du mode programmation "
                    "(cavalier NORMAL ou MCLR jamais relâché)");
    }
}

void SimulatedChip::startUnit(Time now) {
    unitStarted_ = true;
    unitStartedAt_ = now;
    if (!clockedSinceEntry_ && now - enteredAt_ < kEntryToClock) {
        log_.record(now, "horloge " + describeDuration(now - enteredAt_) +
                             " après l'entrée en mode programmation (5 µs au moins)");
    }
    clockedSinceEntry_ = true;
    const std::string what = phase_ == Phase::Command ? "commande" : "trame";
    if (lastUnitEnd_ && now - *lastUnitEnd_ < kBetweenUnits) {
        log_.record(now,
                    what + " commencée " + describeDuration(now - *lastUnitEnd_) +
                        (phase_ == Phase::Command ? " après la précédente" : " après sa commande") +
                        " (1 µs au moins)");
    }
    if (now < busyUntil_) {
        log_.record(now, what + " commencée pendant un cycle d'effacement/écriture (" +
                             timeLeftInCycle(now) + ")");
    }
}

void SimulatedChip::takeBit(bool bit, Time now) {
    shift_ |= static_cast<std::uint32_t>(bit) << bits_;
    ++bits_;
    if (bits_ < (phase_ == Phase::Command ? kCommandBits : kFrameBits)) {
        return;
    }
    const Phase completed = phase_;
    const std::uint32_t value = shift_;
    phase_ = Phase::Command;
    bits_ = 0;
    shift_ = 0;
    unitStarted_ = false;
    lastUnitEnd_ = now;
    if (completed == Phase::Command) {
        commandReceived(static_cast<int>(value), now);
        return;
    }
    if (isRead(pendingCommand_)) {
        // The chip drove the data pin: the host's level there carries nothing.
        return;
    }
    // Start bit first, stop bit last; the data between them is taken all the same.
    if ((value & 1u) != 0) {
        log_.record(now, "trame avec un bit de départ à 1 (0 attendu)");
    }
    if ((value >> (kFrameBits - 1)) != 0) {
        log_.record(now, "trame avec un bit d'arrêt à 1 (0 attendu)");
    }
    frameReceived(pendingCommand_, static_cast<std::uint16_t>((value >> 1) & kWordMask));
}

void SimulatedChip::commandReceived(int code, Time now) {
    const Handshake before = handshake_;
    handshake_ = Handshake::None;
    if (sharedCommandReceived(code)) {
        return;
    }
    switch (code) {
        case kBulkEraseSetup1:
            handshake_ = Handshake::Setup1;
            return;
        case kBulkEraseSetup2:
            handshake_ = before == Handshake::Setup1 ? Handshake::Armed : Handshake::None;
            return;
        case kBeginEraseProgramming:
            startCycle(now, kEraseProgramCycle);
            if (before == Handshake::Armed) {
                bulkErase();
            } else {
                programLatch(true, now);
            }
            return;
        case kBeginProgrammingOnly:
            startCycle(now, kProgramOnlyCycle);
            programLatch(false, now);
            return;
        default:
            unknownCommand(code, now);
    }
}

bool SimulatedChip::sharedCommandReceived(int code) {
    switch (code) {
        case kReadDataProgram:
            readWord_ = programSpaceWord();
            expectFrame(code);
            return true;
        case kReadDataData:
            readWord_ = eepromByte();
            expectFrame(code);
            return true;
        case kLoadConfiguration:
        case kLoadDataProgram:
        case kLoadDataData:
            expectFrame(code);
            return true;
        case kIncrementAddress:
            incrementAddress();
            return true;
        default:
            return false;
    }
}

void SimulatedChip::expectFrame(int command) {
    pendingCommand_ = command;
    phase_ = Phase::Frame;
}

void SimulatedChip::unknownCommand(int code, Time now) {
    log_.record(now, "commande inconnue " + std::to_string(code) + " ignorée");
}

void SimulatedChip::frameReceived(int command, std::uint16_t data) {
    switch (command) {
        case kLoadConfiguration:
            counter_ = chip::kConfigSpace;
            latch_ = data;
            lastLoad_ = Load::Configuration;
            break;
        case kLoadDataProgram:
            latch_ = data;
            lastLoad_ = Load::Program;
            break;
        case kLoadDataData:
            latch_ = data & 0xFF;
            lastLoad_ = Load::Data;
            break;
    }
}

// Protected program memory reads as zeros; the ID words, the device ID and the configuration
// word always read, the configuration word's unimplemented bits as 1.
std::uint16_t SimulatedChip::programSpaceWord() const {
    const std::size_t address =
        counter_ < chip::kConfigSpace ? counter_ % memory_.program.size() : counter_;
    std::uint16_t word = chip::kErasedWord;  // model choice for the reserved words
    if (address < chip::kConfigSpace) {
        word = programProtected(address) ? 0 : memory_.program[address];
    } else if (address < chip::kConfigSpace + memory_.id.size()) {
        word = memory_.id[address - chip::kConfigSpace];
    } else if (address == kDeviceIdAddress) {
        word = model_.deviceId | kSimulatedRevision;
    } else if (address == chip::kConfigWordAddress) {
        word = memory_.config | (kWordMask & ~model_.configBits);
    }
    const auto& stuck = faults_.stuckBit;
    if (stuck && stuck->address == address) {
        const auto bit = static_cast<std::uint16_t>(1u << stuck->bit);
        word = stuck->level ? word | bit : word & ~bit;
    }
    return word;
}

std::uint8_t SimulatedChip::eepromByte() const {
    return dataProtected() ? 0 : memory_.eeprom[counter_ % memory_.eeprom.size()];
}

// Configuration addresses stay in the configuration space; program addresses never reach it.
void SimulatedChip::incrementAddress() {
    if (counter_ >= chip::kConfigSpace) {
        counter_ = counter_ == kLastConfigAddress ? chip::kConfigSpace : counter_ + 1;
    } else {
        counter_ = (counter_ + 1) & kProgramSpaceMask;
    }
}

// Writes the latch at the counter, into the memory the last Load Data chose. Without the erase,
// programming can only clear bits. Protected memory keeps its value.
void SimulatedChip::programLatch(bool eraseFirst, Time now) {
    const auto store = [&](auto& cell) {
        using Cell = std::remove_reference_t<decltype(cell)>;
        const auto value = static_cast<Cell>(latch_);
        cell = eraseFirst ? value : static_cast<Cell>(cell & value);
    };
    if (lastLoad_ == Load::Data) {
        const std::size_t address = counter_ % memory_.eeprom.size();
        if (dataProtected()) {
            refuseWrite(now, "octet EEPROM " + hexText(static_cast<unsigned>(address), 2));
        } else {
            store(memory_.eeprom[address]);
        }
    } else if (counter_ == chip::kConfigWordAddress) {
        store(memory_.config);
    } else if (counter_ >= chip::kConfigSpace &&
               counter_ < chip::kConfigSpace + memory_.id.size()) {
        store(memory_.id[counter_ - chip::kConfigSpace]);
    } else if (counter_ < chip::kConfigSpace) {
        const std::size_t address = counter_ % memory_.program.size();
        if (programProtected(address)) {
            refuseWrite(now, "mot programme " + hexText(static_cast<unsigned>(address), 4));
        } else {
            store(memory_.program[address]);
        }
    }
    // Elsewhere in the configuration space (device ID, reserved words) nothing is writable.
}

// The three cases of the handshake: the last Load Data picks its memory; without one, the
// counter on the configuration word erases everything, code protection included.
void SimulatedChip::bulkErase() {
    if (!eraseWorks()) {
        return;
    }
    const ChipMemory erased = ChipMemory::erased(part_);
    if (lastLoad_ == Load::Data) {
        memory_.eeprom = erased.eeprom;
    } else if (lastLoad_ != Load::Program && counter_ == chip::kConfigWordAddress) {
        memory_ = erased;
    } else {
        memory_.program = erased.program;
    }
}

std::string SimulatedChip::describeDuration(Time duration) {
    char text[32];
    const double ns = static_cast<double>(duration.count());
    if (duration < 1ms) {
        std::snprintf(text, sizeof text, "%.1f µs", ns / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.3f ms", ns / 1e6);
    }
    return text;
}

std::string SimulatedChip::hexText(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

bool SimulatedChip::dataProtected() const {
    return (memory_.config & 0x0100) == 0;
}

bool SimulatedChip::programProtected(std::size_t address) const {
    return address >= firstProtectedWord(memory_.config, memory_.program.size());
}

void SimulatedChip::refuseWrite(Time now, const std::string& what) {
    log_.record(now, "écriture refusée : " + what + " protégé par le mot de configuration " +
                         hexText(memory_.config, 4));
}

// The cycle's write is made at once, and undone if the cycle is cut short.
void SimulatedChip::startCycle(Time now, Time length) {
    busyUntil_ = now + length;
    beforeCycle_ = memory_;
}

std::string SimulatedChip::timeLeftInCycle(Time now) const {
    return "encore " + describeDuration(busyUntil_ - now) + " à attendre";
}

}  // namespace varnok
