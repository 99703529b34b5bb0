#include "programming/PartFit.h"

#include "platform/PortBackend.h"
#include "programming/ProgrammingRun.h"

namespace varnok {
namespace {

// A unit of the chip's memory, as the texts name one and several.
struct Unit {
    const char* one;
    const char* several;
};

std::string address(std::int32_t value) {
    return hexAddress(static_cast<std::uint16_t>(value));
}

// What the run writes from `size` to `runEnd`, past a memory of `size` units.
void addPast(std::vector<std::string>& texts, Unit unit, std::int32_t fileEnd, std::int32_t runEnd,
             std::int32_t size, ChipPart part) {
    if (fileEnd <= size) {
        return;
    }
    const bool single = runEnd - size == 1;
    texts.push_back(std::string("les ") + unit.several + " du fichier vont jusqu'à " +
                    address(fileEnd - 1) + ", au-delà des " + std::to_string(size) + ' ' +
                    unit.several + " du " + partName(part) + " (" + addressRange(0, size - 1) +
                    ") : la programmation écrit " + (single ? "son " : "ses ") +
                    (single ? unit.one : unit.several) + ' ' + addressRange(size, runEnd - 1) +
                    " par-dessus " + addressRange(0, runEnd - 1 - size));
}

}  // namespace

std::string partFitQuestion(const std::string& notice) {
    std::string question = notice + ". Programmer quand même ?";
    // The texts begin with a lower-case ASCII letter, as the terminal gives them.
    if (!question.empty() && question.front() >= 'a' && question.front() <= 'z') {
        question.front() = static_cast<char>(question.front() - 'a' + 'A');
    }
    return question;
}

std::string addressRange(std::int32_t first, std::int32_t last) {
    return first == last ? address(first) : address(first) + " à " + address(last);
}

std::vector<std::string> dataPastThePart(const ProgramImage& image, ChipPart part) {
    std::vector<std::string> texts;
    // The run's program words, blank cells of its last row included, and its EEPROM bytes.
    const std::int32_t end = image.End_Address();
    addPast(texts, {"mot", "mots"}, end, rowsToProgram(end) * WordGrid::kWordsPerRow,
            static_cast<std::int32_t>(programWords(part)), part);
    const auto eepromEnd = static_cast<std::int32_t>(image.idEeprom().eeprom().size());
    addPast(texts, {"octet EEPROM", "octets EEPROM"}, eepromEnd, eepromEnd,
            static_cast<std::int32_t>(eepromBytes(part)), part);
    return texts;
}

}  // namespace varnok
