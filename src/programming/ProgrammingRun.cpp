#include "programming/ProgrammingRun.h"

#include <utility>

#include "image/Rounding.h"
#include "platform/UserError.h"
#include "programming/DeviceSequences.h"

namespace varnok {
namespace {

constexpr std::int32_t kLvpBit = 0x0080;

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

// The waits of a device run, and how it programs a word at that pace.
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

void prepareDevice(ProgramImage& image, ParallelPort& port, Dialogs& dialogs, RunView& view,
                   const Pacing& pacing) {
    withJumperPicture(view, [&] { dialogs.message(std::string(kJumperPrompt)); });
    Erase_PIC(port, pacing);
    image.setConfig_Word(image.Config_Word() | kLvpBit);
    Write_Config(port, image.Config_Word(), pacing);
    restartProgrammingMode(port);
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
                    RunMode mode, RunSpeed speed) {
    if (image.End_Address() == 0) {
        throw UserError(std::string(image.fileLoaded() ? kNoProgramWords : kNothingToProgram));
    }
    // The port is claimed first, so that a refusal comes before anything is shown or written,
    // and given back however the run ends; its lines keep their last state.
    const AtScopeEnd release([&port] { port.release(); });
    const DevicePace pace = devicePace(speed);
    if (mode == RunMode::Device) {
        port.open();
        prepareDevice(image, port, dialogs, view, pace.pacing);
    }

    const int rows = rowsToProgram(image.End_Address());
    view.setProgressMaximum(rows);
    std::vector<std::string> listing;
    for (int i = 0; i < rows; ++i) {
        const std::string row = image.grid().row(i);
        for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
            if (mode == RunMode::Listing) {
                listing.push_back(listingLine(row, cell));
            } else {
                pace.programWord(port, WordGrid::cellWord(row, cell), pace.pacing);
            }
        }
        view.setProgressPosition(i);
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
