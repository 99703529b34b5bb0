#include "programming/ProtectionNotice.h"

#include <cstdio>

namespace varnok {
namespace {

// PIC16F87x code protection: bits 13:12, copied in 5:4.
enum ProtectedRange {
    kAllMemory = 0b00,
    kUpperHalf = 0b01,    // 0x1000-0x1FFF
    kLastPage = 0b10,     // 0x1F00-0x1FFF
    kUnprotected = 0b11,  // also a PIC16F87xA word without code protection
};

// The notice's buttons are "Programmer" and "Annuler": it says what they do.
constexpr const char* kGoOnQuestion = " Programmer quand même ?";

std::string describeWord(std::int32_t configWord) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(configWord & 0x3FFF));
    return text;
}

}  // namespace

std::optional<std::string> protectionNotice(std::int32_t configWord, ChipFamily family) {
    const int range = (configWord >> 12) & 0b11;
    // On a PIC16F87xA bits 12 and 5:4 are unimplemented: only a word with the PIC16F87x copy
    // in 5:4 reads as protecting a range.
    if (family != ChipFamily::PIC16F87xA || range != ((configWord >> 4) & 0b11)) {
        return std::nullopt;
    }
    const std::string word = "Le mot de configuration " + describeWord(configWord);
    switch (range) {
        case kUpperHalf:
            return word + " protège toute la mémoire d'un PIC16F87xA." + kGoOnQuestion;
        case kLastPage:
            return word + " ne protège pas la mémoire d'un PIC16F87xA." + kGoOnQuestion;
        default:
            return std::nullopt;
    }
}

}  // namespace varnok
