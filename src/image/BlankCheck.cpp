/*
 * Compares a chip's image with the erased state and words the result in French. checkBlank counts
 * the cells that differ in each memory and keeps the configuration word if it differs;
 * blankCheckText turns that record into one sentence, without needing the image again.
 */
#include "image/BlankCheck.h"

#include <algorithm>
#include <vector>

#include "image/HexText.h"

namespace varnok {
namespace {

// The erased value comes from the caller because it depends on the memory: one for 14-bit words,
// another for EEPROM bytes.
template <class Cells, class Cell>
std::int32_t notErased(const Cells& cells, Cell erased) {
    return static_cast<std::int32_t>(
        std::ranges::count_if(cells, [erased](Cell cell) { return cell != erased; }));
}

// "1 mot de programme", "812 mots de programme".
std::string counted(std::int32_t count, const std::string& one, const std::string& many) {
    // The callers below pass counts above 0, so the form for zero does not arise.
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

BlankCheck checkBlank(const ChipImage& chip) {
    BlankCheck check;
    check.programWords = notErased(chip.program, ChipImage::kErasedWord);
    check.idWords = notErased(chip.id, ChipImage::kErasedWord);
    check.eepromBytes = notErased(chip.eeprom, ChipImage::kErasedByte);
    // The value itself is kept, not a count, so that the text can show it; an empty `config` means
    // erased.
    if (chip.config != ChipImage::kErasedWord) {
        check.config = chip.config;
    }
    return check;
}

std::string blankCheckText(const BlankCheck& check) {
    if (check.blank()) {
        return "Puce vierge";
    }
    // The kinds found are gathered first and joined afterwards, so commas fall just between them,
    // whichever are missing.
    std::vector<std::string> found;
    if (check.programWords > 0) {
        found.push_back(counted(check.programWords, "mot de programme", "mots de programme"));
    }
    if (check.eepromBytes > 0) {
        found.push_back(counted(check.eepromBytes, "octet d'EEPROM", "octets d'EEPROM"));
    }
    if (check.idWords > 0) {
        found.push_back(counted(check.idWords, "mot ID", "mots ID"));
    }
    if (check.config) {
        found.push_back("la configuration 0x" + hexWordText(*check.config));
    }
    // front() needs at least one entry. It has one, since blank() was false and what makes it
    // false is what the tests above look for.
    std::string text = "Puce non vierge : " + found.front();
    for (std::size_t i = 1; i < found.size(); ++i) {
        text += ", " + found[i];
    }
    return text;
}

}  // namespace varnok
