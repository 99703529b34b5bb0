#include "programming/ProgrammingRun.h"

#include <array>
#include <utility>

#include "image/Rounding.h"
#include "platform/UserError.h"
#include "programming/DeviceSequences.h"
#include "programming/DeviceSequencesA.h"

namespace varnok {
namespace {

constexpr std::int32_t kLvpBit = 0x0080;
constexpr std::int32_t kErasedWord = 0x3FFF;
static_assert(WordGrid::kWordsPerRow == kBlockWords, "a grid row is a PIC16F87xA block");

// Runs `end` when the scope closes, however it closes.
template <class End>
class AtScopeEnd {
public:
    explicit AtScopeEnd(End end) : end_(std::move(end)) {}
    ~AtScopeEnd() { end_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    End end_;
};

// Shows the jumper picture while the user answers the dialog; it closes however that ends.
template <class Dialog>
void withJumperPicture(RunView& view, Dialog&& dialog) {
    view.showJumperPicture();
    const AtScopeEnd close([&view] { view.closeJumperPicture(); });
    dialog();
}

// False when the user cancels the run at the notice on its configuration word.
bool protectionAccepted(const ProgramImage& image, Dialogs& dialogs, ChipFamily family) {
    const std::optional<std::string> notice = protectionNotice(image.Config_Word(), family);
    return !notice || dialogs.acceptNotice(*notice);
}

// The waits of a PIC16F87x run, and how it programs a word at that pace. A PIC16F87xA run has
// its own, the chip's.
struct DevicePace {
    const Pacing& pacing;
    void (*programWord)(ParallelPort&, std::int32_t, const Pacing&);
};

DevicePace devicePace(RunSpeed speed) {
    if (speed == RunSpeed::Fast) {
        return {chipPacing(), programmationRapide};
    }
    return {fixedPacing(), programmation};
}

void writeConfiguration(ProgramImage& image, ParallelPort& port, ChipFamily family,
                        const DevicePace& pace) {
    image.setConfig_Word(image.Config_Word() | kLvpBit);
    if (family == ChipFamily::PIC16F87xA) {
        // ID word 0 is erased, as Chip Erase left it.
        Write_Config_A(port, image.Config_Word(), kErasedWord);
    } else {
        Write_Config(port, image.Config_Word(), pace.pacing);
    }
}

void prepareDevice(ProgramImage& image, ParallelPort& port, Dialogs& dialogs, RunView& view,
                   ChipFamily family, const DevicePace& pace) {
    const bool partA = family == ChipFamily::PIC16F87xA;
    withJumperPicture(
        view, [&] { dialogs.message(std::string(partA ? kJumperPromptA : kJumperPrompt)); });
    if (partA) {
        Chip_Erase(port);
    } else {
        Erase_PIC(port, pace.pacing);
        writeConfiguration(image, port, family, pace);
    }
    restartProgrammingMode(port);
}

void programRow(ParallelPort& port, std::span<const std::int32_t, kBlockWords> words,
                ChipFamily family, const DevicePace& pace) {
    if (family == ChipFamily::PIC16F87xA) {
        programBlock(port, words);
        return;
    }
    for (const std::int32_t word : words) {
        pace.programWord(port, word, pace.pacing);
    }
}

}  // namespace

int rowsToProgram(std::int32_t endAddress) {
    return static_cast<int>(roundedHalfToEven(std::int64_t{endAddress} + 4, 8));
}

std::string listingLine(std::string_view rowText, int cell) {
    return std::string(WordGrid::cellDigits(rowText, cell)) + "  " +
           std::to_string(WordGrid::cellWord(rowText, cell));
}

void runProgramming(ProgramImage& image, ParallelPort& port, Dialogs& dialogs, RunView& view,
                    RunMode mode, RunSpeed speed, ChipFamily family) {
    if (image.End_Address() == 0) {
        throw UserError(std::string(image.fileLoaded() ? kNoProgramWords : kNothingToProgram));
    }
    // The port is given back however the run ends; its lines keep their last state.
    const AtScopeEnd release([&port] { port.release(); });
    const DevicePace pace = devicePace(speed);
    if (mode == RunMode::Device) {
        // A cancelled notice leaves even the port unclaimed: a claim sets its control lines.
        if (!protectionAccepted(image, dialogs, family)) {
            return;
        }
        // Claimed before the jumper prompt, so that a refusal comes before anything is written.
        port.open();
        prepareDevice(image, port, dialogs, view, family, pace);
    }

    const int rows = rowsToProgram(image.End_Address());
    view.setProgressMaximum(rows);
    std::vector<std::string> listing;
    for (int i = 0; i < rows; ++i) {
        const std::string row = image.grid().row(i);
        std::array<std::int32_t, kBlockWords> words{};
        for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
            if (mode == RunMode::Listing) {
                listing.push_back(listingLine(row, cell));
            } else {
                words[static_cast<std::size_t>(cell)] = WordGrid::cellWord(row, cell);
            }
        }
        if (mode == RunMode::Device) {
            programRow(port, words, family, pace);
        }
        view.setProgressPosition(i);
    }
    if (mode == RunMode::Device && family == ChipFamily::PIC16F87xA) {
        writeConfiguration(image, port, family, pace);
    }

    if (mode == RunMode::Listing) {
        view.addListingLines(std::move(listing));
        view.showListing();
        dialogs.message(std::string(kListingRunDone));
    } else {
        withJumperPicture(view, [&] { dialogs.confirmation(std::string(kDeviceRunDone)); });
    }
    view.setProgressPosition(1);
}

}  // namespace varnok
