#include "programming/ProgrammingRun.h"

#include <optional>

#include "image/Rounding.h"
#include "platform/UserError.h"
#include "programming/DeviceSequences.h"

namespace varnok {
namespace {

constexpr std::int32_t kLvpBit = 0x0080;

// Gives the port back however the run ends; its lines keep their last state.
class PortClaim {
public:
    explicit PortClaim(ParallelPort& port) : port_(port) { port_.open(); }
    ~PortClaim() { port_.release(); }
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;

private:
    ParallelPort& port_;
};

// The jumper picture, shown while the user moves the jumper and closed however that ends.
class JumperPicture {
public:
    explicit JumperPicture(RunView& view) : view_(view) { view_.showJumperPicture(); }
    ~JumperPicture() { view_.closeJumperPicture(); }
    JumperPicture(const JumperPicture&) = delete;
    JumperPicture& operator=(const JumperPicture&) = delete;

private:
    RunView& view_;
};

void prepareDevice(ProgramImage& image, ParallelPort& port, Dialogs& dialogs, RunView& view) {
    {
        const JumperPicture shown(view);
        dialogs.message(std::string(kJumperPrompt));
    }
    Erase_PIC(port);
    image.setConfig_Word(image.Config_Word() | kLvpBit);
    Write_Config(port, image.Config_Word());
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
                    RunMode mode) {
    if (image.End_Address() == 0) {
        throw UserError(std::string(kNothingToProgram));
    }
    std::optional<PortClaim> claim;
    if (mode == RunMode::Device) {
        claim.emplace(port);
        prepareDevice(image, port, dialogs, view);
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
                programmation(port, WordGrid::cellWord(row, cell));
            }
        }
        view.setProgressPosition(i);
    }

    if (mode == RunMode::Listing) {
        view.addListingLines(std::move(listing));
        view.showListing();
        dialogs.message(std::string(kListingRunDone));
    } else {
        const JumperPicture shown(view);
        dialogs.confirmation(std::string(kDeviceRunDone));
    }
    view.setProgressPosition(1);
}

}  // namespace varnok
