// The commands that read the chip and write nothing, and the run that keeps the chip's EEPROM, on
// a board that brings PGD back to the port (or one that does not).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "programming/ChipReading.h"
#include "programming/ChipSessions.h"
#include "programming/ProgrammingRun.h"
#include "support/BoardAndUser.h"
#include "support/Fixtures.h"

namespace varnok {
namespace {

// A chip on the board holding a few cells of each memory, unprotected, LVP on.
struct ChipOnBoard : testing::BoardAndUser {
    // The cells are set directly in the simulated chip, with no programming run. Program memory
    // and EEPROM each get a value in their first and last cell, so a read that stops one cell
    // short or starts one late loses a value the tests know.
    explicit ChipOnBoard(ChipPart part = ChipPart::PIC16F877) : BoardAndUser(part) {
        ChipMemory& memory = board.chip().memory();
        memory.program[0] = 0x2805;
        memory.program.back() = 0x0008;
        memory.id = {1, 2, 3, 4};
        memory.eeprom[0] = 0x56;
        memory.eeprom.back() = 0x2B;
        memory.config = 0x3FF2;
    }

    // Each call builds a new session over the same port, user and view. It carries a pointer to
    // end, so the board object must outlive the session, and a second session on the same board
    // reports into the same RunEnd.
    ChipSession session() { return {port, user, view, {familyOf(part()), part()}, &end}; }
    ChipPart part() const { return board.chip().part(); }
    // The chip's cells as a read gives them.
    ChipImage held() const {
        // Starts from an erased image of the part's sizes and then replaces the four memories.
        // Whatever else the image records keeps its erased value, so held() equals the read of an
        // unprotected chip only.
        const ChipMemory& memory = board.chip().memory();
        ChipImage image = ChipImage::erased(memory.program.size(), memory.eeprom.size());
        image.program = memory.program;
        image.id = memory.id;
        image.config = memory.config;
        image.eeprom = memory.eeprom;
        return image;
    }
    // Every session leaves the chip as it found it, out of programming mode.
    void expectUntouched(const ChipMemory& before) const {
        // Compares the whole memory with a snapshot, which the caller must take after its last
        // change to the cells and before the session.
        EXPECT_EQ(board.chip().memory(), before);
        EXPECT_FALSE(board.chip().inProgrammingMode());
        // The streamed text is evaluated only when the expectation fails, so front() is not
        // reached on an empty list.
        EXPECT_TRUE(board.violations().empty()) << board.violations().front().text;
    }
    // Needs at least one dialog shown: back() on an empty list is undefined, so call it only after
    // a session that ended with a message.
    std::string finalMessage() const { return dialogs.shown.back().text; }

    RunEnd end;
};

TEST(ChipSessions, AReadGivesEveryCellOfThePartAndNamesTheChip) {
    // The parts cover both families and two sizes: the 873A has 4096 words where the 877 and 876
    // have 8192, so a read with a fixed length would not match held() for all three.
    for (const ChipPart part : {ChipPart::PIC16F877, ChipPart::PIC16F873A, ChipPart::PIC16F876}) {
        ChipOnBoard b(part);
        const ChipMemory before = b.board.chip().memory();
        const std::optional<ChipRead> read = readChip(b.session());
        ASSERT_TRUE(read) << partName(part);
        EXPECT_EQ(read->image, b.held()) << partName(part);
        EXPECT_EQ(read->identity.part, part);
        EXPECT_EQ(b.finalMessage(), chipReadText(*read) + " " + std::string(kRemoveJumper));
        b.expectUntouched(before);
    }
    // The loop builds its expected message with chipReadText itself, so the wording and the counts
    // are pinned once here as a literal.
    ChipOnBoard b;
    EXPECT_EQ(chipReadText(*readChip(b.session())),
              "Puce lue : PIC16F877 rév. 8, 8192 mots, 256 octets d'EEPROM, 4 mots ID et la "
              "configuration.");
}

TEST(ChipSessions, AProtectedChipsReadIsMarkedAsNoCopy) {
    for (const ChipPart part : {ChipPart::PIC16F877, ChipPart::PIC16F877A}) {
        ChipOnBoard b(part);
        // Replaces all the cells the constructor set, so nothing of the unprotected chip remains
        // to be read.
        b.board.chip().memory() = ChipMemory::programmedAndProtected(part);
        const std::optional<ChipRead> read = readChip(b.session());
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->image.fromProtectedChip);
        // A protected read still has the part's full number of words, each of them 0. The image
        // alone could pass for a real program of zeros, hence the flag checked above and the
        // warning in the message.
        EXPECT_EQ(read->image.program, std::vector<std::uint16_t>(programWords(part), 0));
        EXPECT_NE(b.finalMessage().find(kProtectedChipRead), std::string::npos);
    }
}

TEST(ChipSessions, TheConfigurationWordSaysWhatIsProtected) {
    struct Case {
        std::int32_t word;
        ChipFamily family;
        bool program;
        bool eeprom;
    };
    // In the 87x rows, 0x3FCF clears only bits 5:4 and still counts as protected, so both copies
    // of the code protection bits are looked at. In the 87xA rows bit 13 alone decides: 0x1FFF
    // clears it, while 0x2FCF clears bits 12, 5 and 4 and protects nothing. Bit 8 is clear in
    // 0x3EFF and 0x0ECF, one of each family, which is why protectsEeprom takes no family.
    for (const Case& c : {Case{0x3FFF, ChipFamily::PIC16F87x, false, false},
                          Case{0x2FDF, ChipFamily::PIC16F87x, true, false},  // CP1:CP0 at 10
                          Case{0x3FCF, ChipFamily::PIC16F87x, true, false},  // the second copy
                          Case{0x3EFF, ChipFamily::PIC16F87x, false, true},
                          Case{0x1FFF, ChipFamily::PIC16F87xA, true, false},
                          Case{0x2FCF, ChipFamily::PIC16F87xA, false, false},
                          Case{0x0ECF, ChipFamily::PIC16F87xA, true, true}}) {
        EXPECT_EQ(protectsProgramMemory(c.word, c.family), c.program) << std::hex << c.word;
        EXPECT_EQ(protectsEeprom(c.word), c.eeprom) << std::hex << c.word;
    }
}

TEST(ChipSessions, ACancelledJumperPromptReadsNothing) {
    ChipOnBoard b;
    b.dialogs.acceptsPrompts = false;
    // Built by hand so that the prompt goes straight to the dialogs that refuse it. A cancelled
    // prompt is an empty result and not an exception, and the end then shows the port reached but
    // no chip identified.
    EXPECT_FALSE(readChip({b.port, b.dialogs, b.view, {ChipFamily::PIC16F87x, {}}, &b.end}));
    EXPECT_EQ(b.end.reached, RunEnd::Reached::Port);
    EXPECT_FALSE(b.end.chip);
}

TEST(ChipSessions, VerifyingComparesTheChipWithTheFileAsARunsVerification) {
    ChipOnBoard b;
    b.image.load(testing::fixture("plain_config.hex"));
    // The chip is first programmed from the same file, and the snapshot is taken after that run,
    // so expectUntouched judges the verification alone.
    runProgramming(b.image, b.port, b.user, b.view, RunMode::Device);
    const ChipMemory programmed = b.board.chip().memory();
    EXPECT_TRUE(verifyChip(b.image, b.session()));
    EXPECT_EQ(b.finalMessage(),
              "Puce identique au fichier : 32 mots, 256 octets d'EEPROM, 4 mots "
              "ID et la configuration relus. " +
                  std::string(kRemoveJumper));
    b.expectUntouched(programmed);

    // Flipping a bit changes word 3 whatever value the file gave it, so exactly one difference, at
    // address 3, must be reported.
    b.board.chip().memory().program[3] ^= 0x0100;
    try {
        verifyChip(b.image, b.session());
        FAIL() << "no difference";
    } catch (const VerificationFailed& failed) {
        ASSERT_EQ(failed.differences().size(), 1U);
        EXPECT_EQ(failed.differences().front().address, 3);
        // This session wrote nothing, so its failure must not be worded as a word that was not
        // written.
        EXPECT_EQ(std::string(failed.what()).find("non écrit"), std::string::npos) << failed.what();
    }
}

TEST(ChipSessions, TheBlankCheckCountsWhatIsNotErased) {
    ChipOnBoard erased;
    erased.board.chip().memory() = ChipMemory::erased(erased.part());
    EXPECT_TRUE(blankCheckChip(erased.session())->blank());
    EXPECT_EQ(erased.finalMessage(), "Puce vierge. " + std::string(kRemoveJumper));

    ChipOnBoard held;
    const BlankCheck check = *blankCheckChip(held.session());
    // The counts follow from the constructor: two program words, four ID words and two EEPROM
    // bytes differ from the erased state, and the configuration word is given as read. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(check, (BlankCheck{2, 4, 2, 0x3FF2}));
    EXPECT_EQ(held.finalMessage(), blankCheckText(check) + ". " + std::string(kRemoveJumper));
}

TEST(ChipSessions, ARunKeepsTheChipsEepromAndVerifiesIt) {
    ChipOnBoard b;
    // Copied before the run, because the erase and the writing work on the same cells.
    const std::vector<std::uint8_t> eeprom = b.board.chip().memory().eeprom;
    b.image.load(testing::fixture("id_eeprom.hex"));
    ChipChecks checks{b.part()};
    checks.keepEeprom = true;
    runProgramming(b.image, b.port, b.user, b.view, RunMode::Device, RunSpeed::Standard,
                   ChipFamily::PIC16F87x, &b.end, checks);
    EXPECT_TRUE(b.end.verified);
    EXPECT_EQ(b.board.chip().memory().eeprom, eeprom);
    EXPECT_EQ(b.board.chip().memory().id, (std::array<std::uint16_t, 4>{1, 2, 3, 4}));
}

TEST(ChipSessions, AProtectedEepromIsNotKeptAndTheChipNotErased) {
    ChipOnBoard b;
    b.board.chip().memory() = ChipMemory::programmedAndProtected(b.part());
    const ChipMemory before = b.board.chip().memory();
    b.image.load(testing::fixture("plain_config.hex"));
    ChipChecks checks{b.part()};
    checks.keepEeprom = true;
    // The inner try checks the text of the refusal and throws it again, so that EXPECT_THROW still
    // sees the exception and its type.
    EXPECT_THROW(
        {
            try {
                runProgramming(b.image, b.port, b.user, b.view, RunMode::Device, RunSpeed::Standard,
                               ChipFamily::PIC16F87x, &b.end, checks);
            } catch (const ReadRefused& refused) {
                EXPECT_EQ(refused.what(), kProtectedEeprom);
                throw;
            }
        },
        ReadRefused);
    // The EEPROM has to be read before the erase destroys it. Unchanged cells show that the
    // refusal came at that read, before anything was erased.
    EXPECT_EQ(b.board.chip().memory(), before);
}

// Each command that reads the chip, refused on a board without the return line.
struct WithoutLineCase {
    std::string_view task;
    std::function<void(ChipOnBoard&)> command;
};

TEST(ChipSessions, WithoutTheReturnLineEachIsRefusedBeforeThePrompt) {
    // A programming run belongs in the table too when keepEeprom is set, since it must read the
    // EEPROM before it erases the chip.
    const auto keepingRun = [](ChipOnBoard& b) {
        b.image.load(testing::fixture("plain_config.hex"));
        ChipChecks checks{b.part()};
        checks.keepEeprom = true;
        runProgramming(b.image, b.port, b.user, b.view, RunMode::Device, RunSpeed::Standard,
                       ChipFamily::PIC16F87x, &b.end, checks);
    };
    // Each command gets a board of its own, so that no case sees the dialogs or the memory another
    // one left.
    for (const WithoutLineCase& c :
         {WithoutLineCase{kReadChip, [](ChipOnBoard& b) { readChip(b.session()); }},
          WithoutLineCase{kVerifyChip, [](ChipOnBoard& b) { verifyChip(b.image, b.session()); }},
          WithoutLineCase{kBlankCheckChip, [](ChipOnBoard& b) { blankCheckChip(b.session()); }},
          WithoutLineCase{kKeepEeprom, keepingRun}}) {
        ChipOnBoard b;
        b.board.setReturnLine(std::nullopt);
        const ChipMemory before = b.board.chip().memory();
        std::string refusal;
        // A command that throws nothing leaves refusal empty and fails the comparison below.
        // Another type of exception leaves the test body and fails it as well.
        try {
            c.command(b);
        } catch (const ReadRefused& refused) {
            refusal = refused.what();
        }
        EXPECT_EQ(refusal, returnLineNeeded(c.task));
        // The user must not be asked to move the jumper for a command that cannot work, so not
        // even the prompt may have been shown.
        EXPECT_TRUE(b.dialogs.shown.empty()) << c.task;
        b.expectUntouched(before);
    }
    EXPECT_EQ(returnLineNeeded(kReadChip),
              "Lire la puce demande la ligne de retour (RB7/PGD ramenée sur la broche 10 du port "
              "par un fil, une résistance de 1 kΩ entre D1 et PGD), et aucune n'est trouvée sur "
              "cette carte : le README la montre, section « The return line »");
}

}  // namespace
}  // namespace varnok
