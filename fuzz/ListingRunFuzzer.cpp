// Loads arbitrary bytes as a HEX file and runs "Lancer programmation" in listing mode on what
// loaded: one listing line per word of every row run, each the word as the grid shows it, and
// nothing on the port.

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "image/HexText.h"
#include "platform/RecordingPort.h"
#include "platform/TickClock.h"
#include "platform/UserError.h"
#include "programming/ProgrammingRun.h"
#include "support/FakeDialogs.h"

namespace varnok {
namespace {

using fuzz::require;
using Shown = testing::FakeDialogs::Shown;

// Keeps what the run shows.
class ListingView final : public RunView {
public:
    void showJumperPicture() override { jumperShown = true; }
    void closeJumperPicture() override {}
    void setProgressMaximum(int rows) override { maximum = rows; }
    void setProgressPosition(int position) override { positions.push_back(position); }
    void addListingLines(std::vector<std::string> added) override {
        lines.insert(lines.end(), added.begin(), added.end());
    }
    void showListing() override { listingShown = true; }

    bool jumperShown = false;
    bool listingShown = false;
    int maximum = -1;
    std::vector<int> positions;
    std::vector<std::string> lines;
};

// "DDDD  N": the word's four digits as the grid shows them, two spaces, its value in decimal.
bool isListingOf(std::string_view line, std::string_view rowText, int cell) {
    const std::string_view digits = WordGrid::cellDigits(rowText, cell);
    int value = -1;
    const char* const end = line.data() + line.size();
    const auto [last, fault] =
        std::from_chars(line.data() + std::min<std::size_t>(6, line.size()), end, value);
    return line.size() > 6 && line.substr(0, 4) == digits && line.substr(4, 2) == "  " &&
           fault == std::errc{} && last == end && value == WordGrid::cellWord(rowText, cell) &&
           value == Hex_Byte(digits.substr(0, 2)) * 256 + Hex_Byte(digits.substr(2, 2));
}

void checkRefusedEmpty(const UserError& error, const ProgramImage& image, const ListingView& view) {
    require(image.End_Address() == 0 && error.what() == kNoProgramWords,
            "only a file with no word placed is refused, and says so");
    require(view.maximum == -1 && view.positions.empty() && view.lines.empty(),
            "a refused run shows nothing");
}

void checkListing(const ProgramImage& image, const ListingView& view) {
    const int rows = rowsToProgram(image.End_Address());
    require(view.maximum == rows, "the progress bar's maximum is the number of rows");
    require(view.lines.size() == static_cast<std::size_t>(rows) * WordGrid::kWordsPerRow,
            "eight listing lines per row");
    for (std::size_t k = 0; k < view.lines.size(); ++k) {
        const int row = static_cast<int>(k) / WordGrid::kWordsPerRow;
        const int cell = static_cast<int>(k) % WordGrid::kWordsPerRow;
        require(isListingOf(view.lines[k], image.grid().row(row), cell),
                "each listing line is its word as the grid shows it");
    }
    require(view.positions.size() >= static_cast<std::size_t>(rows),
            "the progress bar shows every row");
    for (int i = 0; i < rows; ++i) {
        require(view.positions[static_cast<std::size_t>(i)] == i, "rows run in order");
    }
    require(view.listingShown && !view.jumperShown, "the listing is shown, the jumper is not");
}

}  // namespace
}  // namespace varnok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varnok;
    testing::FakeDialogs dialogs;
    ProgramImage image(dialogs);
    try {
        image.loadText(fuzz::textOf(data, size));
    } catch (const UserError&) {
        return 0;  // refusals are the load fuzzer's
    }
    dialogs.shown.clear();

    RecordingPort recording;
    VirtualTickClock clock;
    ParallelPort port(recording, clock);
    ListingView view;
    try {
        runProgramming(image, port, dialogs, view, RunMode::Listing);
    } catch (const UserError& error) {
        checkRefusedEmpty(error, image, view);
        return 0;
    }
    checkListing(image, view);
    require(
        dialogs.shown == std::vector<Shown>{{Shown::Kind::Message, std::string(kListingRunDone)}},
        "the run ends on its message");
    require(recording.events().empty(), "a listing run leaves the port alone");
    return 0;
}
