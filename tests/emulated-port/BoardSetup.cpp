/*
 * Turns the VARNOK_EMULATED_ variables into a BoardSetup, then applies that to a simulated board.
 * The part is read first because the chip's contents are built for it. Text that a setting's own
 * checks don't accept goes to badSetting with the variable's name.
 */
#include "BoardSetup.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "EmulationSettings.h"
#include "simulator/ChipImageHex.h"

namespace varnok::emulation {
namespace {

// Model choice: a loose wire, wrong on every third read.
constexpr int kUnstableEvery = 3;

ChipPart partSetting() {
    const std::string number = setting("VARNOK_EMULATED_PART", "877");
    const std::optional<ChipPart> part = chipPartNamed(number);
    if (!part) {
        // The dereference below relies on this call not returning, since `part` is empty here.
        badSetting("VARNOK_EMULATED_PART", number);
    }
    return *part;
}

std::optional<ChipMemory> contentsSetting(ChipPart part,
                                          const std::function<std::string(const char*)>& readFile) {
    const std::string contents = setting("VARNOK_EMULATED_CHIP");
    // No contents is not the same as blank contents: apply then leaves the chip's memory as the
    // board made it.
    if (contents.empty()) {
        return std::nullopt;
    }
    // A reserved word, tested before the text is taken as a path; a file of that name needs a form
    // such as ./protected.
    if (contents == "protected") {
        return ChipMemory::programmedAndProtected(part);
    }
    try {
        return chipMemoryFromHex(readFile(contents.c_str()), part);
    } catch (const std::runtime_error& unreadable) {
        badSetting("VARNOK_EMULATED_CHIP", contents + " : " + unreadable.what());
    }
}

// "0x0012:3=0": bit 3 of the word at 0x0012 reads 0.
std::optional<ChipFaults::StuckBit> stuckBitSetting() {
    const std::string text = setting("VARNOK_EMULATED_STUCK_BIT");
    if (text.empty()) {
        return std::nullopt;
    }
    int address = 0;
    int bit = 0;
    int level = 0;
    char end = '\0';
    // The trailing %c catches leftovers: "0x12:3=0x" converts four items instead of three and is
    // refused. %i takes hexadecimal, octal or decimal, so 0x12 and 18 name the same word. The
    // limits are those of a 14-bit address and a 14-bit word.
    if (std::sscanf(text.c_str(), "%i:%i=%i%c", &address, &bit, &level, &end) != 3 || address < 0 ||
        address > 0x3FFF || bit < 0 || bit > 13 || (level != 0 && level != 1)) {
        badSetting("VARNOK_EMULATED_STUCK_BIT", text);
    }
    return ChipFaults::StuckBit{static_cast<std::uint16_t>(address), bit, level == 1};
}

}  // namespace

BoardSetup BoardSetup::fromEnvironment(const std::function<std::string(const char*)>& readFile) {
    BoardSetup setup;
    setup.part = partSetting();
    setup.contents = contentsSetting(setup.part, readFile);
    setup.faults.stuckBit = stuckBitSetting();
    setup.faults.eraseDoesNothing =
        namedSetting<bool>("VARNOK_EMULATED_ERASE", {{"", false}, {"none", true}});
    // "unstable" is wired to ACK like the default and differs only in `unstableEvery`, set below.
    // "none" maps to an empty optional, meaning no wire, whereas an empty setting means ACK.
    const std::map<std::string, std::optional<StatusPin>> lines{{"", StatusPin::Ack},
                                                                {"ack", StatusPin::Ack},
                                                                {"unstable", StatusPin::Ack},
                                                                {"busy", StatusPin::Busy},
                                                                {"paper-end", StatusPin::PaperEnd},
                                                                {"select", StatusPin::Select},
                                                                {"error", StatusPin::Error},
                                                                {"none", std::nullopt}};
    setup.returnLine = namedSetting("VARNOK_EMULATED_LINE", lines);
    setup.unstableEvery = setting("VARNOK_EMULATED_LINE") == "unstable" ? kUnstableEvery : 0;
    setup.jumper = namedSetting<JumperSetting>("VARNOK_EMULATED_JUMPER",
                                               {{"", JumperSetting::Moved},
                                                {"prgm", JumperSetting::Prgm},
                                                {"normal", JumperSetting::LeftNormal}});
    return setup;
}

// `part` isn't applied here, so the board must already have been constructed with it for the
// contents to fit.
void BoardSetup::apply(SimulatedBoard& board) const {
    if (contents) {
        board.chip().memory() = *contents;
    }
    board.chip().faults() = faults;
    board.setReturnLine(returnLine);
    board.setUnstableLine(unstableEvery);
    // Moved and LeftNormal both leave the jumper untouched here; whatever moves it on a signal has
    // to consult `jumper` to tell them apart.
    if (jumper == JumperSetting::Prgm) {
        board.setJumper(Jumper::Prgm);
    }
}

}  // namespace varnok::emulation
