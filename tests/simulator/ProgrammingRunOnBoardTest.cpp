#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "programming/ConfigWordSummary.h"
#include "programming/DeviceSequences.h"
#include "programming/ProgrammingRun.h"
#include "programming/RunWaits.h"
#include "simulator/ChipImageHex.h"
#include "simulator/SimulatedBoard.h"
#include "support/BoardAndUser.h"
#include "support/Fixtures.h"
#include "support/RecordingRunView.h"
#include "support/TempFolder.h"
#include "support/UserErrorOf.h"
#include "varnok-sim/BoardUser.h"

namespace varnok {
namespace {

using testing::BoardAndUser;
using testing::FakeDialogs;
using testing::RecordingRunView;
using testing::TempFolder;

// All 8192 program words, each different and none of them 0x3FFF: (3 i + 1) mod 0x4000.
std::string fullImageHex() {
    std::string text;
    for (int address = 0; address < 0x2000; address += 8) {
        std::vector<std::uint8_t> bytes;
        for (int i = address; i < address + 8; ++i) {
            const int word = (3 * i + 1) & 0x3FFF;
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(word & 0xFF),
                                       static_cast<std::uint8_t>(word >> 8)});
        }
        text += hexRecord(static_cast<std::uint16_t>(2 * address), 0, bytes);
    }
    const std::vector<std::uint8_t> configuration{0x32, 0x3F};
    return text + hexRecord(0x400E, 0, configuration) + hexRecord(0, 1, {});
}

constexpr const char* kFullImage = "full 8K image";
constexpr std::array<std::uint16_t, 4> kErased = {0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF};
// "Varnok", 0x00, 0x12, an erased byte, 0x34.
const std::vector<std::uint8_t> kVarnok = {'V', 'a', 'r', 'n', 'o', 'k', 0x00, 0x12, 0xFF, 0x34};

struct ImageCase {
    const char* name;
    const char* fixture;  // or kFullImage, written by the test
    int rows;
    std::uint16_t config;  // what the chip holds: the file's low 14 bits with bit 7 set
    std::array<std::uint16_t, 4> id = kErased;
    std::vector<std::uint8_t> eeprom = {};  // from byte 0; the rest erased

    friend void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }
};

// A run of the image from a HEX file on a PIC16F877 board in virtual time.
class RunOnTheBoard : public ::testing::TestWithParam<ImageCase>, public BoardAndUser {
protected:
    RunOnTheBoard() {
        const ImageCase& c = GetParam();
        image.load(std::string_view(c.fixture) == kFullImage
                       ? temp.write("full.hex", fullImageHex())
                       : std::filesystem::path(testing::fixture(c.fixture)));
    }

    void run(RunMode mode) { runProgramming(image, port, user, view, mode); }

    // The digits of a cell of a row the run walks: rows past the grid are blank rows of its fill.
    // From its colon on, a row's text lines up with the fill's.
    std::string digits(int row, int cell) const {
        const WordGrid& grid = image.grid();
        const std::string_view text = row < grid.lines().Count()
                                          ? std::string_view(grid.lines().Get(row)).substr(4)
                                          : grid.fill();
        return std::string(text.substr(2 + 5 * static_cast<std::size_t>(cell), 4));
    }
    std::uint16_t word(int row, int cell) const {
        return static_cast<std::uint16_t>(std::stoi(digits(row, cell), nullptr, 16));
    }

    // The grid's words from address 0 over the rows, the rest erased.
    ChipMemory expectedChip() const {
        ChipMemory expected = ChipMemory::erased(ChipPart::PIC16F877);
        for (int row = 0; row < GetParam().rows; ++row) {
            for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
                expected.program[8 * static_cast<std::size_t>(row) + cell] =
                    word(row, cell) & 0x3FFF;
            }
        }
        expected.config = GetParam().config;
        expected.id = GetParam().id;
        std::copy(GetParam().eeprom.begin(), GetParam().eeprom.end(), expected.eeprom.begin());
        return expected;
    }

    TempFolder temp;
};

// The plan of a run's waits is the run itself on a board that brings PGD back and reads back
// identical: at each speed of each family, each level the run writes held by the slow clock, the
// image left as it was.
TEST(PlannedWaits, AreThoseOfAVerifiedRunOnTheBoardEachWriteHeld) {
    using std::chrono::microseconds;
    const struct {
        const char* fixture;
        microseconds hold;
        RunSpeed speed;
        ChipPart part;
    } cases[] = {
        {"crlf.hex", microseconds(0), RunSpeed::Standard, ChipPart::PIC16F877},
        {"id_eeprom.hex", microseconds(1), RunSpeed::Fast, ChipPart::PIC16F876},
        {"crlf.hex", microseconds(100), RunSpeed::Standard, ChipPart::PIC16F877A},
        {"id_eeprom.hex", microseconds(10000), RunSpeed::Fast, ChipPart::PIC16F873A},
    };
    for (const auto& c : cases) {
        BoardAndUser b(c.part);
        b.image.load(testing::fixture(c.fixture));
        const std::optional<std::int32_t> config = b.image.Config_Word();
        const ChipFamily family = familyOf(c.part);
        const ChipChecks checks{c.part};
        const microseconds planned =
            askedWaits(b.image, RunMode::Device, c.speed, family, c.hold, checks);
        EXPECT_EQ(b.image.Config_Word(), config);
        b.port.setWaitListener(&b.recording);
        b.port.setLevelHold(c.hold);
        runProgramming(b.image, b.port, b.user, b.view, RunMode::Device, c.speed, family, nullptr,
                       checks);
        const std::string name = std::string(c.fixture) + " on a " + partName(c.part);
        ASSERT_TRUE(b.board.violations().empty()) << name << b.board.violations().front().text;
        EXPECT_EQ(planned, b.recording.waitsRecorded()) << name;
        EXPECT_EQ(planned - askedWaits(b.image, RunMode::Device, c.speed, family, {}, checks),
                  c.hold * b.recording.writeCount())
            << name;
    }
}

// The plan a run gives once it has looked for the return line is the waits it then asks for: on a
// board with the line, without it, and with the read back turned off, each at full speed and
// with every write held by the slow clock.
TEST(PlannedWaits, GivenByTheRunAreTheWaitsItAsksForOnItsBoard) {
    using std::chrono::microseconds;
    enum class Board { Line, NoLine, VerifyOff };
    for (const Board kind : {Board::Line, Board::NoLine, Board::VerifyOff}) {
        for (const microseconds hold : {microseconds(0), microseconds(100)}) {
            BoardAndUser b(ChipPart::PIC16F877A);
            b.image.load(testing::fixture("id_eeprom.hex"));
            if (kind == Board::NoLine) {
                b.board.setReturnLine(std::nullopt);
            }
            const ChipChecks checks{.part = ChipPart::PIC16F877A,
                                    .verify = kind != Board::VerifyOff};
            b.port.setWaitListener(&b.recording);
            b.port.setLevelHold(hold);
            runProgramming(b.image, b.port, b.user, b.view, RunMode::Device, RunSpeed::Standard,
                           ChipFamily::PIC16F87xA, nullptr, checks);
            const std::string name =
                std::to_string(static_cast<int>(kind)) + ", " + std::to_string(hold.count());
            ASSERT_TRUE(b.board.violations().empty()) << name;
            ASSERT_TRUE(b.view.planned) << name;
            EXPECT_EQ(*b.view.planned, b.recording.waitsRecorded()) << name;
            EXPECT_EQ(b.view.plannedReadBack, kind == Board::Line) << name;
        }
    }
}

// The first address where two chip memories differ, or empty text when they are the same.
std::string firstDifference(const ChipMemory& actual, const ChipMemory& expected) {
    char text[80];
    const auto differs = [&](const char* what, std::size_t address, unsigned value,
                             unsigned wanted) {
        std::snprintf(text, sizeof text, "%s 0x%04zX: 0x%04X, expected 0x%04X", what, address,
                      value, wanted);
        return std::string(text);
    };
    for (std::size_t i = 0; i < expected.program.size(); ++i) {
        if (actual.program[i] != expected.program[i]) {
            return differs("word", i, actual.program[i], expected.program[i]);
        }
    }
    for (std::size_t i = 0; i < expected.id.size(); ++i) {
        if (actual.id[i] != expected.id[i]) {
            return differs("ID word", 0x2000 + i, actual.id[i], expected.id[i]);
        }
    }
    if (actual.config != expected.config) {
        return differs("configuration word", 0x2007, actual.config, expected.config);
    }
    for (std::size_t i = 0; i < expected.eeprom.size(); ++i) {
        if (actual.eeprom[i] != expected.eeprom[i]) {
            return differs("EEPROM byte", i, actual.eeprom[i], expected.eeprom[i]);
        }
    }
    return "";
}

// The final message of a run on an 8K part's board, which brings PGD back: every word of the
// grid's rows read back.
FakeDialogs::Shown verifiedDone(int rows) {
    return {FakeDialogs::Shown::Kind::Confirmation,
            "Programmation terminée et vérifiée : " + std::to_string(std::min(8 * rows, 8192)) +
                " mots, 256 octets d'EEPROM, 4 mots ID et la configuration relus identiques. " +
                std::string(kRemoveJumper)};
}

TEST_P(RunOnTheBoard, DeviceRunLeavesTheGridsWordsAndTheConfigurationWord) {
    ASSERT_EQ(rowsToProgram(image.End_Address()), GetParam().rows);
    run(RunMode::Device);
    EXPECT_EQ(firstDifference(board.chip().memory(), expectedChip()), "");
    for (const Violation& violation : board.violations()) {
        ADD_FAILURE() << "violation: " << violation.text;
    }
    EXPECT_EQ(dialogs.shown.back(), verifiedDone(GetParam().rows));
    EXPECT_FALSE(board.chip().inProgrammingMode());
}

// The default run on one PIC16F877A, "Programmation rapide" (each block at the chip's limit) on
// another: the same chip, the fast one sooner.
TEST_P(RunOnTheBoard, DeviceRunsOfThePic16F87xALeaveTheSameOnItsChip) {
    BoardAndUser standard(ChipPart::PIC16F877A);
    BoardAndUser fast(ChipPart::PIC16F877A);
    for (const auto& [a, speed] :
         {std::pair{&standard, RunSpeed::Standard}, std::pair{&fast, RunSpeed::Fast}}) {
        runProgramming(image, a->port, a->user, a->view, RunMode::Device, speed,
                       ChipFamily::PIC16F87xA);
        const char* run = speed == RunSpeed::Fast ? "fast run" : "default run";
        EXPECT_EQ(firstDifference(a->board.chip().memory(), expectedChip()), "") << run;
        for (const Violation& violation : a->board.violations()) {
            ADD_FAILURE() << run << ", violation: " << violation.text;
        }
        EXPECT_EQ(a->dialogs.messages().back(), kJumperPromptA);
        EXPECT_EQ(a->dialogs.shown.back(), verifiedDone(GetParam().rows)) << run;
        EXPECT_FALSE(a->board.chip().inProgrammingMode());
    }
    EXPECT_EQ(firstDifference(fast.board.chip().memory(), standard.board.chip().memory()), "");
    EXPECT_LT(fast.clock.now(), standard.clock.now());
}

// "Programmation rapide" on a second board: blank words skipped, the others written without a
// second erase, at the chip's own pace.
TEST_P(RunOnTheBoard, FastDeviceRunLeavesTheSameChipAsTheDefaultRun) {
    run(RunMode::Device);
    BoardAndUser fast;
    runProgramming(image, fast.port, fast.user, fast.view, RunMode::Device, RunSpeed::Fast);

    EXPECT_EQ(firstDifference(fast.board.chip().memory(), board.chip().memory()), "");
    EXPECT_EQ(firstDifference(fast.board.chip().memory(), expectedChip()), "");
    for (const Violation& violation : fast.board.violations()) {
        ADD_FAILURE() << "violation: " << violation.text;
    }
    EXPECT_LT(fast.clock.now(), clock.now());
}

TEST_P(RunOnTheBoard, ListingRunGivesEightLinesPerRowAndLeavesThePortAlone) {
    run(RunMode::Listing);
    ASSERT_EQ(view.listing.size(), 8u * static_cast<std::size_t>(GetParam().rows));
    for (int row = 0; row < GetParam().rows; ++row) {
        for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
            EXPECT_EQ(view.listing[8 * static_cast<std::size_t>(row) + cell],
                      digits(row, cell) + "  " + std::to_string(word(row, cell)));
        }
    }
    EXPECT_TRUE(recording.events().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RunOnTheBoard,
    ::testing::Values(ImageCase{"PlainConfig", "plain_config.hex", 4, 0x3FF2},
                      ImageCase{"Crlf", "crlf.hex", 2, 0x3FF2},
                      ImageCase{"EepromIdAfterConfig",
                                "eeprom_id_after_config.hex",
                                2,
                                0x3FB9,
                                {1, 2, 3, 4},
                                {0x48, 0x69}},
                      // Protecting code and data: all of it must be written before it.
                      ImageCase{"IdWords", "id_words.hex", 2, 0x0EC2, {1, 2, 3, 4}},
                      ImageCase{"EepromData", "eeprom_data.hex", 2, 0x0EC2, kErased, kVarnok},
                      ImageCase{"IdAndEeprom", "id_eeprom.hex", 2, 0x0EC2, {1, 2, 3, 4}, kVarnok},
                      ImageCase{"EepromAtAnOddOffset",
                                "eeprom_odd_offset.hex",
                                2,
                                0x0EC2,
                                kErased,
                                {0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0xFF, 0xA5}},
                      ImageCase{"HighCode8k", "high_code_8k.hex", 1024, 0x3FF2},
                      ImageCase{"Inhx32", "inhx32.hex", 2, 0x3FBA},
                      ImageCase{"LastRecord00F4", "last_record_00f4.hex", 32, 0x3FF2},
                      ImageCase{"LastRecord00F8", "last_record_00f8.hex", 32, 0x3FF2},
                      ImageCase{"LastRecord00FC", "last_record_00fc.hex", 33, 0x3FF2},
                      ImageCase{"Lowercase", "lowercase.hex", 1, 0x3FBB},
                      // Its second row is blank but for its last word.
                      ImageCase{"LastWordOfABlock", "last_word_of_block.hex", 2, 0x3FF2},
                      ImageCase{"NoConfig", "no_config.hex", 2, 0x3FFF},
                      ImageCase{"OutOfOrder", "out_of_order.hex", 4, 0x3FF2},
                      ImageCase{"TrailingComments", "trailing_comments.hex", 2, 0x3FBA},
                      ImageCase{"TwoRows", "two_rows.hex", 2, 0x3FFF},
                      ImageCase{"OneRecord", "one_record.hex", 2, 0x3FFF},
                      ImageCase{"Words256", "words_256.hex", 32, 0x3FF2},
                      ImageCase{"LvpOff", "lvp_off.hex", 4, 0x3FF2},
                      ImageCase{"TopOf4k", "top_of_4k.hex", 513, 0x3FBA},
                      ImageCase{"Protected", "protected.hex", 481, 0x1EF2},
                      ImageCase{"Full8kImage", kFullImage, 1024, 0x3FB2}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

// Each family's run on the other family's chip, full from an earlier program: the chip ends wrong,
// and the board says why.
class RunOnTheOtherFamily : public RunOnTheBoard {};

// Where the board brings PGD back, the device ID refuses the run before the erase, naming the
// chip; without the line the run cannot tell, and leaves the chip wrong.
TEST_P(RunOnTheOtherFamily, IsRefusedBeforeTheEraseOrLeftWrongWithoutAReturnLine) {
    struct Case {
        ChipPart part;
        ChipFamily family;
        std::string refusal;
        std::string firstViolation;
    };
    for (const Case& c :
         {Case{ChipPart::PIC16F877A, ChipFamily::PIC16F87x,
               "la puce est un PIC16F877A (identifiant 0x0E28, révision 8), pas un PIC16F87x",
               "commande inconnue 1 ignorée"},
          Case{ChipPart::PIC16F877, ChipFamily::PIC16F87xA,
               "la puce est un PIC16F877 (identifiant 0x09A8, révision 8), pas un PIC16F87xA",
               "commande inconnue 31 ignorée"}}) {
        for (const bool returnLine : {true, false}) {
            SimulatedBoard other(c.part, clock);
            if (!returnLine) {
                other.setReturnLine(std::nullopt);
            }
            other.chip().memory().program.assign(8192, 0x0123);
            ParallelPort otherPort(other, clock);
            BoardUser otherUser(dialogs, other);
            const auto run = [&] {
                runProgramming(image, otherPort, otherUser, view, RunMode::Device,
                               RunSpeed::Standard, c.family);
            };
            if (returnLine) {
                EXPECT_EQ(testing::userErrorOf(run), c.refusal);
                EXPECT_EQ(other.chip().memory().program.front(), 0x0123) << "erased";
                EXPECT_TRUE(other.violations().empty()) << other.violations().front().text;
                EXPECT_EQ(other.controlRegister() & 0x01, 0x01) << "not held in reset";
            } else {
                run();
                EXPECT_NE(firstDifference(other.chip().memory(), expectedChip()), "");
                ASSERT_FALSE(other.violations().empty());
                EXPECT_EQ(other.violations().front().text, c.firstViolation);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RunOnTheOtherFamily,
                         ::testing::Values(ImageCase{"PlainConfig", "plain_config.hex", 4, 0x3FF2},
                                           ImageCase{"Full8kImage", kFullImage, 1024, 0x3FB2}),
                         [](const ::testing::TestParamInfo<ImageCase>& info) {
                             return info.param.name;
                         });

// A file of three words and no configuration record, on each family at both speeds: every cell
// the file does not set stays erased on the chip.
class ThreeWordFile
    : public ::testing::TestWithParam<std::tuple<std::pair<ChipPart, ChipFamily>, RunSpeed>> {};

TEST_P(ThreeWordFile, LeavesEveryOtherCellErased) {
    const auto [chip, speed] = GetParam();
    BoardAndUser a(chip.first);
    a.image.load(testing::fixture("three_words.hex"));
    runProgramming(a.image, a.port, a.user, a.view, RunMode::Device, speed, chip.second);

    ChipMemory expected = ChipMemory::erased(chip.first);
    expected.program[0] = 0x3001;
    expected.program[1] = 0x0086;
    expected.program[2] = 0x2802;
    EXPECT_EQ(firstDifference(a.board.chip().memory(), expected), "");
    EXPECT_EQ(a.board.chip().memory().config, 0x3FFF);
    for (const Violation& violation : a.board.violations()) {
        ADD_FAILURE() << "violation: " << violation.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, ThreeWordFile,
    ::testing::Combine(::testing::Values(std::pair{ChipPart::PIC16F877, ChipFamily::PIC16F87x},
                                         std::pair{ChipPart::PIC16F877A, ChipFamily::PIC16F87xA}),
                       ::testing::Values(RunSpeed::Standard, RunSpeed::Fast)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).second == ChipFamily::PIC16F87xA ? "A" : "") +
               (std::get<1>(info.param) == RunSpeed::Fast ? "Fast" : "Standard");
    });

// A PIC16F877 board with the protecting file loaded.
class ProtectingFile : public ::testing::Test, public BoardAndUser {
protected:
    ProtectingFile() { image.load(testing::fixture("id_eeprom.hex")); }
};

TEST_F(ProtectingFile, WrittenBeforeTheProgramTheConfigurationWordLeavesItUnwritten) {
    board.setJumper(Jumper::Prgm);
    const PortClaim claim(port);
    Erase_PIC(port);
    Write_Config(port, writtenConfigWord(image.Config_Word()));
    restartProgrammingMode(port);
    for (int cell = 0; cell < WordGrid::kWordsPerRow; ++cell) {
        programmation(port, image.grid().word(0, cell));
    }

    EXPECT_EQ(board.chip().memory().program, ChipMemory::erased(ChipPart::PIC16F877).program);
    ASSERT_EQ(board.violations().size(), 8u);
    EXPECT_EQ(board.violations()[0].text,
              "écriture refusée : mot programme 0x0000 protégé par le mot de configuration 0x0EC2");
    EXPECT_EQ(board.violations()[7].text,
              "écriture refusée : mot programme 0x0007 protégé par le mot de configuration 0x0EC2");
}

TEST_F(ProtectingFile, ARunOfAFileWithoutEepromDataAfterItLeavesTheEepromAndIdWordsErased) {
    runProgramming(image, port, user, view, RunMode::Device);
    ASSERT_EQ(board.chip().memory().eeprom[0], 'V');

    image.load(testing::fixture("plain_config.hex"));
    runProgramming(image, port, user, view, RunMode::Device);
    const ChipMemory erased = ChipMemory::erased(ChipPart::PIC16F877);
    EXPECT_EQ(board.chip().memory().eeprom, erased.eeprom);
    EXPECT_EQ(board.chip().memory().id, erased.id);
    EXPECT_EQ(board.chip().memory().config, 0x3FF2);
    EXPECT_TRUE(board.violations().empty());
}

// Nothing of the protected file reaches the chip: the file without a configuration record gives
// the erased word, LVP on, and every word of the program is written and readable.
TEST_F(ProtectingFile, AFileWithoutConfigurationWordLoadedAfterItGivesTheChip3FFF) {
    image.load(testing::fixture("no_config.hex"));
    runProgramming(image, port, user, view, RunMode::Device);
    EXPECT_EQ(board.chip().memory().config, 0x3FFF);
    EXPECT_EQ(board.chip().memory().program[0], 0x3001);
    EXPECT_EQ(dialogs.notices(), (std::vector<std::string>{std::string(kNoConfigWordNotice)}));
    EXPECT_TRUE(board.violations().empty());
}

}  // namespace
}  // namespace varnok
