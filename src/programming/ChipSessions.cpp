#include "programming/ChipSessions.h"

#include <functional>

#include "programming/ChipReading.h"
#include "programming/ConfigWordSummary.h"
#include "programming/DeviceSession.h"
#include "programming/StopCheckedDialogs.h"

namespace varnok {
namespace {

// What a session does once the device ID is checked: reads the chip on the line, and gives the
// words of its final message.
using ChipWork = std::function<std::string(const StatusInput& line, const ChipIdentity& chip)>;

bool onChip(const ChipSession& session, std::string_view task, const ChipWork& work) {
    RunEnd unread;
    RunEnd& end = session.end != nullptr ? *session.end : unread;
    StopCheckedDialogs dialogs(session.dialogs, session.port);
    return onClaimedPort(
        session.port, end, [] { return true; },
        [&] {
            const StatusInput* line = returnLineOf(session.port, ChipChecks::Rehearsal::None);
            if (line == nullptr) {
                throw ReadRefused(returnLineNeeded(task));
            }
            if (!jumperInPlace(dialogs, session.view, session.expected.family)) {
                return false;
            }
            end.chip = identifyChip(session.port, *line, session.expected, dialogs);
            const std::string found = work(*line, *end.chip);
            confirmWithJumperPicture(dialogs, session.view,
                                     found + " " + std::string(kRemoveJumper));
            return true;
        });
}

ChipImage readWhole(const ChipSession& session, const StatusInput& line, ChipPart part) {
    Progress progress(session.view,
                      PassSizes{programWords(part), eepromBytes(part), kIdWords}.steps());
    ChipImage image = readChipImage(session.port, line, part, [&] { progress.stepDone(); });
    progress.complete();
    return image;
}

std::string cellsText(std::size_t program, std::size_t eeprom, std::size_t id) {
    return std::to_string(program) + " mots, " + std::to_string(eeprom) + " octets d'EEPROM, " +
           std::to_string(id) + " mots ID et la configuration";
}

}  // namespace

std::optional<ChipRead> readChip(const ChipSession& session) {
    std::optional<ChipRead> read;
    onChip(session, kReadChip, [&](const StatusInput& line, const ChipIdentity& chip) {
        read = ChipRead{chip, readWhole(session, line, chip.part)};
        return chipReadText(*read);
    });
    return read;
}

bool verifyChip(const ProgramImage& image, const ChipSession& session) {
    return onChip(session, kVerifyChip, [&](const StatusInput& line, const ChipIdentity& chip) {
        const ExpectedMemories expected =
            ExpectedMemories::of(image, rowsToProgram(image.End_Address()), chip.part);
        Progress progress(session.view, expected.steps() + 1);
        Verifier verifier(session.port, line, false, ReadBack::ChipAsItIs);
        verifier.readMemories(expected, [&] { progress.stepDone(); });
        verifier.readConfiguration(writtenConfigWord(image.Config_Word()), familyOf(chip.part));
        progress.complete();
        return chipMatchesText(expected);
    });
}

std::optional<BlankCheck> blankCheckChip(const ChipSession& session) {
    std::optional<BlankCheck> check;
    onChip(session, kBlankCheckChip, [&](const StatusInput& line, const ChipIdentity& chip) {
        check = checkBlank(readWhole(session, line, chip.part));
        return blankCheckText(*check) + ".";
    });
    return check;
}

std::string chipReadText(const ChipRead& read) {
    const ChipImage& image = read.image;
    std::string text = "Puce lue : " + partName(read.identity.part) + " rév. " +
                       std::to_string(read.identity.revision) + ", " +
                       cellsText(image.program.size(), image.eeprom.size(), image.id.size());
    if (image.fromProtectedChip) {
        text += " ; " + std::string(kProtectedChipRead);
    }
    return text + ".";
}

std::string chipMatchesText(const ExpectedMemories& compared) {
    return "Puce identique au fichier : " +
           cellsText(compared.program.size(), compared.eeprom.size(), compared.id.size()) +
           " relus.";
}

}  // namespace varnok
