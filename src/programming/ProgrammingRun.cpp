#include "programming/ProgrammingRun.h"

#include <array>
#include <optional>
#include <span>
#include <utility>

#include "device/CommandSender.h"
#include "image/Rounding.h"
#include "platform/UserError.h"
#include "programming/ChipIdentity.h"
#include "programming/ChipReading.h"
#include "programming/ConfigWordSummary.h"
#include "programming/DeviceSequences.h"
#include "programming/DeviceSequencesA.h"
#include "programming/DeviceSession.h"
#include "programming/FamilyQuestion.h"
#include "programming/PartFit.h"
#include "programming/ProtectionNotice.h"
#include "programming/RunWaits.h"
#include "programming/StopCheckedDialogs.h"
#include "programming/Verification.h"

namespace varnok {
namespace {

static_assert(WordGrid::kWordsPerRow == kBlockWords, "a grid row is a PIC16F87xA block");

// The waits of a device run, how it programs a word at that pace, and the Begin cycle of its
// EEPROM bytes and PIC16F87x ID words; how a PIC16F87xA run writes its blocks and ID words.
struct DevicePace {
    const Pacing& pacing;
    void (*programWord)(ParallelPort&, std::int32_t, const Pacing&);
    std::int32_t beginCycle;
    LatchWrite latchWrite = LatchWrite::EraseAndProgram;
};

DevicePace devicePace(RunSpeed speed, ChipFamily family) {
    // A PIC16F87xA goes at the chip's pace whatever the speed; its rows go by blocks, written at
    // the chip's limit in a fast run.
    if (family == ChipFamily::PIC16F87xA) {
        return {chipPacingA(), programmation, kBeginEraseProgramming,
                speed == RunSpeed::Fast ? LatchWrite::ProgramOnly : LatchWrite::EraseAndProgram};
    }
    if (speed == RunSpeed::Fast) {
        return {chipPacing(), programmationRapide, kBeginProgrammingOnly};
    }
    return {fixedPacing(), programmation, kBeginEraseProgramming};
}

// False when the user cancels the run at the notice on a configuration word that protects the
// family's chip otherwise than its bits say.
bool protectionAccepted(const ProgramImage& image, Dialogs& dialogs, ChipFamily family) {
    const std::optional<std::int32_t> fileWord = image.Config_Word();
    const std::optional<std::string> notice =
        fileWord ? protectionNotice(*fileWord, family) : std::nullopt;
    return !notice || dialogs.acceptNotice(*notice);
}

// False when the user cancels the run at the notice on its configuration word: a file without
// one, the same for both families, or, the family known, a word that protects its chip otherwise
// than its bits say.
bool configurationAccepted(const ProgramImage& image, Dialogs& dialogs,
                           std::optional<ChipFamily> family) {
    if (!image.Config_Word()) {
        return dialogs.acceptNotice(std::string(kNoConfigWordNotice));
    }
    return !family || protectionAccepted(image, dialogs, *family);
}

int eepromRows(const std::vector<std::uint8_t>& bytes) {
    return static_cast<int>((bytes.size() + WordGrid::kWordsPerRow - 1) / WordGrid::kWordsPerRow);
}

// The EEPROM bytes from byte 0, a step for each row of eight.
void programEeprom(const std::vector<std::uint8_t>& bytes, ParallelPort& port,
                   const DevicePace& pace, Progress& progress) {
    if (bytes.empty()) {
        return;
    }
    restartProgrammingMode(port);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        programEepromByte(port, bytes[i], pace.pacing, pace.beginCycle);
        if ((i + 1) % WordGrid::kWordsPerRow == 0 || i + 1 == bytes.size()) {
            progress.stepDone();
        }
    }
}

// Every word of the grid's first `rows` rows from address 0, blank cells included: word by word
// on a PIC16F87x, a row to each 8-word block on a PIC16F87xA.
void programRows(const WordGrid& grid, int rows, ParallelPort& port, ChipFamily family,
                 const DevicePace& pace, Progress& progress) {
    restartProgrammingMode(port);
    for (int i = 0; i < rows; ++i) {
        const std::string row = grid.row(i);
        std::array<std::int32_t, kBlockWords> words{};
        for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
            words[static_cast<std::size_t>(cell)] = WordGrid::cellWord(row, cell);
        }
        if (family == ChipFamily::PIC16F87xA) {
            programBlock(port, words, pace.latchWrite);
        } else {
            for (const std::int32_t word : words) {
                pace.programWord(port, word, pace.pacing);
            }
        }
        progress.stepDone();
    }
}

// The four ID words: one at a time on a PIC16F87x, by one cycle of four latches on a PIC16F87xA.
void programIds(const std::vector<std::uint16_t>& ids, ParallelPort& port, ChipFamily family,
                const DevicePace& pace) {
    if (family == ChipFamily::PIC16F87xA) {
        programIdWordsA(port, std::span<const std::uint16_t, kIdWords>(ids), pace.latchWrite);
    } else {
        programIdWords(port, ids, pace.pacing, pace.beginCycle);
    }
}

void writeConfiguration(const ProgramImage& image, ParallelPort& port, ChipFamily family,
                        const DevicePace& pace) {
    const std::int32_t word = writtenConfigWord(image.Config_Word());
    if (family == ChipFamily::PIC16F87xA) {
        Write_Config_A(port, word);
    } else {
        Write_Config(port, word, pace.pacing);
    }
}

void eraseChip(ParallelPort& port, ChipFamily family, const DevicePace& pace) {
    if (family == ChipFamily::PIC16F87xA) {
        Chip_Erase(port);
    } else {
        Erase_PIC(port, pace.pacing);
    }
}

// The configuration word written; a stop in the wait after its cycle leaves a chip that then
// holds everything.
void writeConfigurationWord(const ProgramImage& image, ParallelPort& port, ChipFamily family,
                            const DevicePace& pace, RunEnd& end) {
    const std::size_t cyclesBefore = port.cyclesBegun();
    try {
        writeConfiguration(image, port, family, pace);
    } catch (const RunStopped&) {
        // The run's end waits the cycle out.
        if (port.cyclesBegun() > cyclesBefore) {
            end.reached = RunEnd::Reached::Done;
        }
        throw;
    }
    end.reached = RunEnd::Reached::Done;
}

// Tells the view what the run's waits take on this board, once the search for its return line
// has told whether it reads the chip back; a rehearsal, itself the plan, tells nothing.
void planRun(const ProgramImage& image, const ParallelPort& port, RunView& view, RunSpeed speed,
             ChipFamily family, const ChipChecks& checks, const StatusInput* line) {
    if (checks.rehearsal == ChipChecks::Rehearsal::None) {
        view.runPlanned(askedWaits(image, RunMode::Device, speed, family, port.levelHold(), checks,
                                   line != nullptr),
                        line != nullptr && checks.verify);
    }
}

// With no family given, on a board that cannot read the chip: the user's answer to the family
// question, then the notice on the configuration word for it; none on Annuler at either.
std::optional<ChipFamily> askedFamily(const ProgramImage& image, Dialogs& dialogs, RunEnd& end) {
    const std::optional<ChipFamily> family = askChipFamily(dialogs);
    if (!family) {
        return std::nullopt;
    }
    end.family = family;
    return protectionAccepted(image, dialogs, *family) ? family : std::nullopt;
}

// With no family given, that of the part the chip's device ID names, once the user accepts the
// notices it brings (words past a 4K part, the configuration word's protection); false on
// Annuler, the chip held in reset again.
bool identifiedFamilyAccepted(const ProgramImage& image, ParallelPort& port, Dialogs& dialogs,
                              ChipPart part, RunEnd& end) {
    end.family = familyOf(part);
    const auto accepted = [&] {
        for (const std::string& notice : dataPastThePart(image, part)) {
            if (!dialogs.acceptNotice(partFitQuestion(notice))) {
                return false;
            }
        }
        return protectionAccepted(image, dialogs, *end.family);
    };
    if (!accepted()) {
        Send_Command(port, kHoldReset);
        return false;
    }
    return true;
}

void programAndVerify(const ProgramImage& image, ParallelPort& port, Dialogs& dialogs,
                      RunView& view, RunSpeed speed, ChipFamily family, const ChipChecks& checks,
                      const StatusInput* line, RunEnd& end) {
    const bool rehearsal = checks.rehearsal != ChipChecks::Rehearsal::None;
    const DevicePace pace = devicePace(speed, family);
    const IdEepromImage& data = image.idEeprom();
    const std::vector<std::uint8_t> eeprom =
        checks.keepEeprom ? readKeptEeprom(port, *line, end.chip->part, rehearsal) : data.eeprom();
    eraseChip(port, family, pace);

    const int rows = rowsToProgram(image.End_Address());
    const bool hasIdWords = !data.idWords().empty();
    std::optional<ExpectedMemories> expected;
    if (end.chip && checks.verify) {
        expected = ExpectedMemories::of(image, rows, end.chip->part);
        if (checks.keepEeprom) {
            expected->eeprom.assign(eeprom.begin(), eeprom.end());
        }
    }
    Progress progress(view, eepromRows(eeprom) + (hasIdWords ? 1 : 0) + rows + 1 +
                                (expected ? expected->steps() + 1 : 0));
    programEeprom(eeprom, port, pace, progress);
    if (hasIdWords) {
        programIds(data.idWords(), port, family, pace);
        progress.stepDone();
    }
    programRows(image.grid(), rows, port, family, pace, progress);
    std::optional<Verifier> verifier;
    if (expected) {
        view.phaseBegun(kVerificationPhase);
        verifier.emplace(port, *line, rehearsal);
        verifier->readMemories(*expected, [&progress] { progress.stepDone(); });
        end.memoriesReadBack = true;
    }
    writeConfigurationWord(image, port, family, pace, end);
    progress.stepDone();
    if (verifier) {
        verifier->readConfiguration(writtenConfigWord(image.Config_Word()), family);
        progress.stepDone();
        end.verified = true;
    }

    progress.complete();
    const std::string done = expected ? verifiedText(*expected) + " " + std::string(kRemoveJumper)
                                      : std::string(kDeviceRunDone);
    confirmWithJumperPicture(dialogs, view, done);
}

// Everything the file gives reaches the chip before the configuration word, which may protect
// program memory or the EEPROM from any later write; so does their verification, since a
// protected chip reads its memory as zeros. Where the board has a return line, the chip's device
// ID is checked before the erase; with no family given, it chooses the family, and elsewhere the
// user does.
// False when the user cancels the run at a question before the erase, before anything is written.
bool programDevice(const ProgramImage& image, ParallelPort& port, Dialogs& dialogs, RunView& view,
                   RunSpeed speed, std::optional<ChipFamily> family, const ChipChecks& checks,
                   RunEnd& end) {
    const StatusInput* line = returnLineOf(port, checks.rehearsal);
    if (checks.keepEeprom && line == nullptr) {
        throw ReadRefused(returnLineNeeded(kKeepEeprom));
    }
    if (!family && line == nullptr) {
        family = askedFamily(image, dialogs, end);
        if (!family) {
            return false;
        }
    }
    if (family) {
        planRun(image, port, view, speed, *family, checks, line);
    }
    if (!jumperInPlace(dialogs, view, family)) {
        return false;
    }
    if (line != nullptr) {
        end.chip = identifyChip(port, *line, {family, checks.part}, dialogs,
                                checks.rehearsal != ChipChecks::Rehearsal::None);
        if (!family) {
            if (!identifiedFamilyAccepted(image, port, dialogs, end.chip->part, end)) {
                return false;
            }
            family = end.family;
            planRun(image, port, view, speed, *family, checks, line);
        }
    }
    programAndVerify(image, port, dialogs, view, speed, *family, checks, line, end);
    return true;
}

void listRows(const WordGrid& grid, int rows, Dialogs& dialogs, RunView& view) {
    Progress progress(view, rows);
    std::vector<std::string> listing;
    for (int i = 0; i < rows; ++i) {
        const std::string row = grid.row(i);
        for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
            listing.push_back(listingLine(row, cell));
        }
        progress.stepDone();
    }
    view.addListingLines(std::move(listing));
    view.showListing();
    progress.complete();
    dialogs.message(std::string(kListingRunDone));
}

// Claims the port and programs the chip; whatever ends the run early, the chip is left in reset.
// False when the user cancelled the run at a notice, before the port; one cancelled at the jumper
// prompt gives the port back with nothing written.
bool runDevice(const ProgramImage& image, ParallelPort& port, Dialogs& dialogs, RunView& view,
               RunSpeed speed, std::optional<ChipFamily> family, const ChipChecks& checks,
               RunEnd& end) {
    return onClaimedPort(
        port, end, [&] { return configurationAccepted(image, dialogs, family); },
        [&] { return programDevice(image, port, dialogs, view, speed, family, checks, end); });
}

}  // namespace

std::string_view fastRunDescription(ChipFamily family) {
    return family == ChipFamily::PIC16F87xA
               ? "chaque bloc par Begin Programming Only, 1 ms au lieu de 8 ms"
               : "seuls les mots non vierges, 4 ms chacun au lieu de 27 ms";
}

int rowsToProgram(std::int32_t endAddress) {
    return static_cast<int>(roundedHalfToEven(std::int64_t{endAddress} + 4, 8));
}

std::string listingLine(std::string_view rowText, int cell) {
    return std::string(WordGrid::cellDigits(rowText, cell)) + "  " +
           std::to_string(WordGrid::cellWord(rowText, cell));
}

void runProgramming(const ProgramImage& image, ParallelPort& port, Dialogs& dialogs, RunView& view,
                    RunMode mode, RunSpeed speed, std::optional<ChipFamily> family, RunEnd* end,
                    const ChipChecks& checks) {
    if (image.End_Address() == 0) {
        throw UserError(std::string(image.fileLoaded() ? kNoProgramWords : kNothingToProgram));
    }
    if (mode == RunMode::Device) {
        StopCheckedDialogs runDialogs(dialogs, port);
        RunEnd unread;
        if (!runDevice(image, port, runDialogs, view, speed, family, checks,
                       end != nullptr ? *end : unread)) {
            return;
        }
    } else {
        listRows(image.grid(), rowsToProgram(image.End_Address()), dialogs, view);
    }
    view.setProgressPosition(1);
}

}  // namespace varnok
