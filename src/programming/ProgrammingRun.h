#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/ParallelPort.h"
#include "image/ProgramImage.h"
#include "platform/Dialogs.h"
#include "programming/ChipParts.h"
#include "programming/RunEnd.h"

namespace varnok {

// The jumper prompt's words; each family's prompt names the family after them, so that a run
// meant for the other family is seen before the erase.
inline constexpr std::string_view kJumperPrompt =
    "Placer le cavalier en mode PRGM et appuyez sur OK !";
inline constexpr std::string_view kJumperPrompt87x =
    "Placer le cavalier en mode PRGM et appuyez sur OK ! (PIC16F87x)";
inline constexpr std::string_view kJumperPromptA =
    "Placer le cavalier en mode PRGM et appuyez sur OK ! (PIC16F87xA)";
inline constexpr std::string_view kDeviceRunDone =
    "Programmation terminée ... Enlever le cavalier PRGM et le placer en mode NORMAL.";
// The final message of a run that read the chip back begins with what it read back.
inline constexpr std::string_view kRemoveJumper =
    "Enlever le cavalier PRGM et le placer en mode NORMAL.";
// The second phase of a run that reads the chip back, as the progress names it.
inline constexpr std::string_view kVerificationPhase = "Vérification";
// The option that keeps the chip's EEPROM, as the menu names it.
inline constexpr std::string_view kKeepEeprom = "Conserver l'EEPROM de la puce";
inline constexpr std::string_view kListingRunDone = "Programmation terminée.";
inline constexpr std::string_view kNothingToProgram =
    "Aucun mot à programmer : ouvrez d'abord un fichier HEX";
inline constexpr std::string_view kNoProgramWords =
    "Le fichier ne contient aucun mot de mémoire programme";
inline constexpr std::string_view kNoConfigWordNotice =
    "Le fichier ne contient pas de mot de configuration : la puce recevra 0x3FFF (oscillateur RC, "
    "chien de garde actif). Programmer quand même ?";

// What a run shows on its way besides its dialogs: the main window, or a command-line dry run.
class RunView {
public:
    virtual ~RunView() = default;

    virtual void showJumperPicture() = 0;
    // Closes the jumper picture and repaints what it covered at once.
    virtual void closeJumperPicture() = 0;
    // The run's number of steps (rows, and in device mode the other writes).
    virtual void setProgressMaximum(int steps) = 0;
    // Shows the index of the step just done at once (a position below the bar's minimum shows as
    // the minimum).
    virtual void setProgressPosition(int position) = 0;
    // The listing lines of a listing run, all of them once the rows are done.
    virtual void addListingLines(std::vector<std::string> lines) = 0;
    virtual void showListing() = 0;
    // The run goes into a phase after the programming ("Vérification"): the progress goes on
    // through it.
    virtual void phaseBegun(std::string_view /*phase*/) {}
    // The waits the whole device run asks for (askedWaits), once it knows whether the board
    // brings PGD back, and so whether it reads the chip back (`readsBack`): before the jumper
    // prompt.
    virtual void runPlanned(std::chrono::microseconds /*waits*/, bool /*readsBack*/) {}
};

// What a device run checks on the chip where its board brings PGD back to the port.
struct ChipChecks {
    // The part the user named; none: any part of the run's family.
    std::optional<ChipPart> part;
    // Every word read back after the programming; off, the device ID alone is checked.
    bool verify = true;
    // "Conserver l'EEPROM de la puce": the chip's EEPROM bytes read before the erase and
    // programmed back instead of the file's; refused on a board without the return line, and on
    // a chip whose EEPROM is protected, before the erase.
    bool keepEeprom = false;
    // The run only played for the plan of its waits (askedWaits) on a board with a return line
    // or without: the line taken as found, or as missing, and every reading as the run expects
    // it.
    enum class Rehearsal { None, WithReturnLine, WithoutReturnLine };
    Rehearsal rehearsal = Rehearsal::None;
};

enum class RunMode { Device, Listing };

// How a device run programs the words. A PIC16F87x run: each one with the fixed waits, or, for
// "Programmation rapide", only those that are not blank, at the chip's own pace. A PIC16F87xA run,
// at the chip's pace either way: each block that is not blank and the ID words by 8 ms cycles, or
// at the chip's limit, 1 ms each. A listing run ignores it.
enum class RunSpeed { Standard, Fast };

// What "Programmation rapide" changes on a chip of the family, in the words every front end
// uses: "seuls les mots non vierges, 4 ms chacun au lieu de 27 ms".
std::string_view fastRunDescription(ChipFamily family);

// The number of rows a run walks for an image ending at `endAddress`: endAddress / 8 + 0.5,
// rounded to the nearest integer with a half going to the even neighbour.
int rowsToProgram(std::int32_t endAddress);

// The listing line of cell c of a grid row: its four digits as they stand, two spaces, the word
// in decimal.
std::string listingLine(std::string_view rowText, int cell);

// "Lancer programmation": programs the image into the chip (device mode): erase (bulk erase, or
// Chip Erase on a PIC16F87xA), the EEPROM bytes, the ID words, the program words (by 8-word
// blocks on a PIC16F87xA), and last the configuration word, the progress bar counting each
// EEPROM row, the ID row, each program row and the configuration word; or writes one listing
// line per program word (listing mode).
// Refuses an empty image (no file loaded, or one without program words), and in device mode a
// port that cannot be claimed, before anything is written. Before the port, a file without a
// configuration word, or one whose word protects the family's chip otherwise than its bits say,
// gets a notice, and the run ends there unless the user goes on; so it does, the port released
// and nothing written, when the user cancels the jumper prompt. The configuration word written
// is the file's with LVP on (writtenConfigWord); the image is left as it is.
// A device run that does not finish, whatever ends it (a stop request, a port failure, any
// exception), ends the same way once it has claimed the port: the chip's self-timed cycle in
// progress waited out, the chip held in reset, the port released; `end`, when given, then says
// how far it got; what ended it is raised again. A port failure once the chip has changed says so
// (kPartlyProgrammed). Once the port's stop flag is set, the run's dialogs end it (RunStopped)
// instead of opening.
// With no family given (none kept yet), the run finds it on the claimed port: where the board
// brings PGD back, the jumper prompt names no family and the chip's device ID chooses it, its
// notices (a 4K part, the configuration word's protection) following; elsewhere the user answers
// the family question before the jumper prompt, Annuler giving the port back with nothing written
// but the search for the return line. `end` then names the family taken.
void runProgramming(const ProgramImage& image, ParallelPort& port, Dialogs& dialogs, RunView& view,
                    RunMode mode, RunSpeed speed = RunSpeed::Standard,
                    std::optional<ChipFamily> family = ChipFamily::PIC16F87x, RunEnd* end = nullptr,
                    const ChipChecks& checks = {});

}  // namespace varnok
