/*
 * Builds the French lines that tell the user what a device run or a chip read is about to do, and
 * the texts for how long it takes. runSummary and chipReadSummary return finished lines for the
 * caller to print; both take the part, port and speed from partAndPort, so the two announcements
 * word them alike. Durations go through durationText, which plannedDurationLine wraps in its
 * sentence. The functions keep no state.
 */
#include "frontend/RunSummary.h"

#include <algorithm>
#include <cstdio>

#include "frontend/TerminalText.h"
#include "programming/ConfigWordSummary.h"
#include "programming/PartFit.h"
#include "programming/RunTimeText.h"

namespace varnok {
namespace {

// "0 mot", "1 mot", "4 mots".
std::string count(std::int32_t n, const char* one, const char* several) {
    // Zero takes the singular, as French wants, hence the test on <= 1 rather than == 1.
    return std::to_string(n) + ' ' + (n <= 1 ? one : several);
}

// The words the file gives, and the addresses the run walks.
std::string programWordsText(std::int32_t words, std::int32_t end) {
    // `end` is one past the last address walked, so 0x100 words end at 0xFF. With an end of 0
    // there is no last address, and the range is left out rather than ending at -1.
    const std::string text = count(words, "mot de programme", "mots de programme");
    return end > 0 ? text + " (" + addressRange(0, end - 1) + ")" : text;
}

// Each part brings its own leading comma, so the result can be appended directly after the port;
// at standard speed with no level hold it is empty.
std::string speedText(const RunPlan& plan) {
    std::string text;
    if (plan.speed == RunSpeed::Fast) {
        text +=
            ", programmation rapide (" + std::string(fastRunDescription(familyOf(plan.part))) + ")";
    }
    if (plan.levelHold.count() > 0) {
        text += ", horloge lente (" + std::to_string(plan.levelHold.count()) + " µs par niveau)";
    }
    return text;
}

std::string partAndPort(const RunPlan& plan) {
    return "composant : " + partName(plan.part) + ", port " + plan.port.description() +
           speedText(plan);
}

// With the EEPROM kept, the file's byte count is not shown, since those bytes are not going to be
// written.
std::string eepromText(const RunPlan& plan, std::int32_t bytes) {
    return plan.keepEeprom ? "l'EEPROM de la puce conservée (les octets du fichier ignorés)"
                           : count(bytes, "octet EEPROM", "octets EEPROM");
}

}  // namespace

std::string durationText(std::chrono::microseconds duration) {
    if (duration < std::chrono::seconds(1)) {
        // Rounded to the nearest millisecond, not cut: 45 600 µs gives "46 ms".
        return std::to_string(std::chrono::round<std::chrono::milliseconds>(duration).count()) +
               " ms";
    }
    if (duration < std::chrono::minutes(1)) {
        char text[32];
        // The count is in microseconds, so 8 200 000 / 1e6 prints as "8.2 s", which the
        // replacement below turns into "8,2 s". If the C locale already prints a comma, the
        // replacement finds nothing to change.
        std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(duration.count()) / 1e6);
        std::string shown = text;
        std::replace(shown.begin(), shown.end(), '.', ',');
        return shown;
    }
    // Rounding comes before the split into words: 222.4 s becomes 222 s, that is 3 min 42 s.
    return durationWords(std::chrono::round<std::chrono::seconds>(duration));
}

std::vector<std::string> runSummary(const ProgramImage& image, const RunPlan& plan) {
    const FileWords& words = image.fileWords();
    return {
        "fichier : " + terminalText(plan.hexFile),
        partAndPort(plan),
        "à écrire : " + programWordsText(words.program, image.End_Address()) + ", " +
            count(words.id, "mot d'identification", "mots d'identification") + ", " +
            eepromText(plan, words.eeprom),
        describeConfigWord(image.Config_Word(), familyOf(plan.part)),
    };
}

std::string plannedDurationLine(std::chrono::microseconds waits, bool readsBack) {
    return "durée : " + durationText(waits) + " (les attentes de la programmation" +
           (readsBack ? " et de la relecture)" : ")");
}

std::vector<std::string> chipReadSummary(std::string_view task, std::string_view fileRole,
                                         const RunPlan& plan) {
    std::vector<std::string> lines{std::string(task) + " : rien n'est effacé ni écrit sur la puce"};
    // An empty role means that the command has no file, so no line names one.
    if (!fileRole.empty()) {
        lines.push_back(std::string(fileRole) + " : " + terminalText(plan.hexFile));
    }
    lines.push_back(partAndPort(plan));
    return lines;
}

}  // namespace varnok
