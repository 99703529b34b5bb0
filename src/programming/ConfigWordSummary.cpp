#include "programming/ConfigWordSummary.h"

#include <cstdio>
#include <vector>

#include "image/ProgramImage.h"

namespace varnok {
namespace {

constexpr int kLvpShift = 7;
constexpr int kCodeProtectionShift87x = 12;

// Bits [shift, shift + width) of the word, and what each of their values means; a null text is
// a value not worth a mention (a feature off that is off by default).
struct BitField {
    int shift;
    int width;
    std::vector<const char*> texts;
};

// The fields both families share, from the oscillator to the debugger.
const std::vector<BitField> kCommonFields = {
    {0, 2, {"oscillateur LP", "oscillateur XT", "oscillateur HS", "oscillateur RC"}},
    {2, 1, {"chien de garde inactif", "chien de garde actif"}},
    {3, 1, {"temporisation PWRT active", "temporisation PWRT inactive"}},
    {6, 1, {"reset BOR inactif", "reset BOR actif"}},
    {kLvpShift, 1, {"LVP inactif", "LVP actif"}},
    {11, 1, {"débogueur actif", nullptr}},
};

// Each family's own fields, after the common ones.
const std::vector<BitField> kOwnFields87x = {
    {9, 1, {"auto-écriture interdite", nullptr}},
    {8, 1, {"EEPROM protégée", "EEPROM non protégée"}},
    {kCodeProtectionShift87x,
     2,
     {"code protégé : tout", "code protégé : moitié haute", "code protégé : 256 derniers mots",
      "code non protégé"}},
};

// The PIC16F87xA: one code protection bit, and self-write protection of the lowest words.
const std::vector<BitField> kOwnFields87xA = {
    {9,
     2,
     {"auto-écriture interdite : première moitié", "auto-écriture interdite : premier quart",
      "auto-écriture interdite : 256 premiers mots", nullptr}},
    {8, 1, {"EEPROM protégée", "EEPROM non protégée"}},
    {13, 1, {"code protégé : tout", "code non protégé"}},
};

int fieldValue(std::int32_t word, const BitField& field) {
    return (word >> field.shift) & ((1 << field.width) - 1);
}

std::string hexWord(std::int32_t word) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(word & 0x3FFF));
    return text;
}

// The PIC16F87x keeps its code protection bits twice; a chip given two different copies is
// not one the notes describe, so no range is named.
bool codeProtectionCopiesDiffer(std::int32_t word, ChipFamily family) {
    return family == ChipFamily::PIC16F87x && ((word >> 12) & 0b11) != ((word >> 4) & 0b11);
}

std::string fieldText(std::int32_t word, ChipFamily family, const BitField& field) {
    if (field.shift == kCodeProtectionShift87x && codeProtectionCopiesDiffer(word, family)) {
        return "protection du code incohérente (bits 13:12 et 5:4 différents)";
    }
    const char* text = field.texts[static_cast<std::size_t>(fieldValue(word, field))];
    return text == nullptr ? std::string() : text;
}

}  // namespace

std::int32_t writtenConfigWord(std::optional<std::int32_t> fileWord) {
    return fileWord.value_or(kErasedConfigWord) | kLvpBit;
}

std::string describeConfigWord(std::optional<std::int32_t> fileWord, ChipFamily family) {
    const std::int32_t word = writtenConfigWord(fileWord);
    std::string summary = fileWord
                              ? "Configuration " + hexWord(word)
                              : "Aucun mot de configuration dans le fichier : " + hexWord(word);
    summary += " :";
    const bool lvpOffInFile = fileWord && (*fileWord & kLvpBit) == 0;
    std::vector<BitField> fields = kCommonFields;
    const auto& own = family == ChipFamily::PIC16F87xA ? kOwnFields87xA : kOwnFields87x;
    fields.insert(fields.end(), own.begin(), own.end());
    const char* separator = " ";
    for (const BitField& field : fields) {
        std::string text = fieldText(word, family, field);
        if (field.shift == kLvpShift && lvpOffInFile) {
            text += " (inactif dans le fichier)";
        }
        if (!text.empty()) {
            summary += separator + text;
            separator = ", ";
        }
    }
    return summary;
}

}  // namespace varnok
