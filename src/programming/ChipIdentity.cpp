#include "programming/ChipIdentity.h"

#include "device/CommandSender.h"
#include "image/HexText.h"
#include "programming/DeviceSequences.h"

namespace varnok {
namespace {

// Load Configuration points at 0x2000; the device ID is six words further.
constexpr int kIncrementsToDeviceId = 6;

std::string hexWord(std::int32_t word) {
    return "0x" + hexWordText(static_cast<std::uint16_t>(word & kErasedWord));
}

std::string otherPartText(std::int32_t word, std::optional<ChipPart> found,
                          const ExpectedChip& expected) {
    if (!found) {
        const std::string unknown =
            "l'identifiant " + hexWord(word) + " n'est celui d'aucun PIC16F87x ni PIC16F87xA";
        return expected.name().empty() ? unknown
                                       : unknown + " : la puce n'est pas un " + expected.name();
    }
    return "la puce est un " + partName(*found) + " (identifiant " + hexWord(word) + ", révision " +
           std::to_string(word & kRevisionBits) + "), pas un " + expected.name();
}

std::int32_t readDeviceIdWord(ParallelPort& port, const StatusInput& line) {
    restartProgrammingMode(port);
    Send_Command(port, chipPacing(), kLoadConfiguration, kErasedWord);
    for (int i = 0; i < kIncrementsToDeviceId; ++i) {
        Send_Command(port, chipPacing(), kIncrementAddress);
    }
    return readData(port, chipPacing(), kReadDataProgram, line);
}

// The part a rehearsal takes the chip for: the one named, or the family's largest.
ChipPart rehearsedPart(const ExpectedChip& expected) {
    return expected.part.value_or(expected.family == ChipFamily::PIC16F87xA ? ChipPart::PIC16F877A
                                                                            : ChipPart::PIC16F877);
}

}  // namespace

std::string ExpectedChip::name() const {
    if (part) {
        return partName(*part);
    }
    if (!family) {
        return {};
    }
    return *family == ChipFamily::PIC16F87xA ? "PIC16F87xA" : "PIC16F87x";
}

ChipNotAnswering::ChipNotAnswering(std::int32_t word)
    : UserError("La puce ne répond pas (identifiant lu " + hexWord(word) +
                ") : cavalier sur PRGM ? alimentation ? LVP encore actif sur cette puce ?") {}

OtherPart::OtherPart(std::int32_t word, std::optional<ChipPart> found, const ExpectedChip& expected)
    : UserError(otherPartText(word, found, expected)), found_(found) {}

ChipIdentity identifyChip(ParallelPort& port, const StatusInput& line, const ExpectedChip& expected,
                          Dialogs& dialogs, bool rehearsal) {
    for (;;) {
        const std::int32_t read = readDeviceIdWord(port, line);
        const std::int32_t word = rehearsal ? deviceId(rehearsedPart(expected)) : read;
        if (word != kErasedWord && word != 0) {
            const std::optional<ChipPart> found = partWithDeviceId(word);
            if (!found || !expected.isMetBy(*found)) {
                throw OtherPart(word, found, expected);
            }
            return {*found, word & kRevisionBits};
        }
        const ChipNotAnswering silent(word);
        // The jumper is the usual cause: moved while the chip is in reset, it takes effect at
        // the next entry into programming mode.
        Send_Command(port, kHoldReset);
        if (!dialogs.offerRetry(silent.what())) {
            throw silent;
        }
    }
}

}  // namespace varnok
