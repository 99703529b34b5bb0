#include <gtest/gtest.h>

#include "image/WordGrid.h"

namespace varnok {
namespace {

std::string blank(std::string_view address, std::string_view fill) {
    return std::string(address) + std::string(fill);
}

TEST(WordGrid, StartsWith128BlankRowsOf0FFF) {
    const WordGrid grid;
    ASSERT_EQ(grid.lines().Count(), 128);
    EXPECT_EQ(grid.lines().Get(0), blank("0000", kFill0FFF));
    EXPECT_EQ(grid.lines().Get(127), blank("03F8", kFill0FFF));
    EXPECT_EQ(grid.lines().Get(0).size(), std::size_t{WordGrid::kRowLength});
    EXPECT_EQ(grid.End_Address(), 0);
}

TEST(WordGrid, RebuildMakesExactlyTheRowsAsked) {
    WordGrid grid;
    grid.Rebuild(2, kFill3FFF);
    EXPECT_EQ(grid.lines().text(), blank("0000", kFill3FFF) + "\n" + blank("0008", kFill3FFF) +
                                       "\n" + blank("0010", kFill3FFF));
    grid.Rebuild(-1, kFill0FFF);
    EXPECT_EQ(grid.lines().Count(), 0);
}

TEST(WordGrid, PlacesWordsAcrossRowsFromCurAddress) {
    WordGrid grid;
    grid.Rebuild(1, kFill3FFF);
    grid.setCur_Address(4);
    grid.Affichage("01000200030004000500060007000800");
    EXPECT_EQ(grid.lines().Get(0), "0000: 3FFF 3FFF 3FFF 3FFF 0100 0200 0300 0400 ........");
    EXPECT_EQ(grid.lines().Get(1), "0008: 0500 0600 0700 0800 3FFF 3FFF 3FFF 3FFF ........");
    EXPECT_EQ(grid.Cur_Address(), 12);
    EXPECT_EQ(grid.End_Address(), 12);
}

TEST(WordGrid, CharacterColumnShowsTheLowByte) {
    const std::pair<std::string_view, char> cases[] = {{"3041", 'A'}, {"00FF", '\xFF'},
                                                       {"2805", '.'}, {"0020", ' '},
                                                       {"001F", '.'}, {"3480", '\x80'}};
    for (const auto& [digits, character] : cases) {
        WordGrid grid;
        grid.Affichage(digits);
        EXPECT_EQ(grid.lines().Get(0)[46], character) << digits;
    }
}

TEST(WordGrid, CellSevenEndsTheRowAtItsLastPosition) {
    WordGrid grid;
    grid.setCur_Address(7);
    grid.Affichage("3441");
    const std::string row = grid.lines().Get(0);
    EXPECT_EQ(row.size(), std::size_t{WordGrid::kRowLength});
    EXPECT_EQ(row.substr(41, 4), "3441");
    EXPECT_EQ(row[45], ' ');
    EXPECT_EQ(row[53], 'A');
    EXPECT_EQ(grid.word(0, 7), 0x3441);
}

TEST(WordGrid, PlacesOnlyCompleteGroupsInUppercaseAndKeepsTheLaterWord) {
    WordGrid grid;
    grid.Affichage("2fab12");
    EXPECT_EQ(grid.Cur_Address(), 1) << "a trailing group of two digits is not placed";
    EXPECT_EQ(grid.lines().Get(0), "0000: 2FAB 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF 0FFF \xAB.......");

    grid.setCur_Address(0);
    grid.Affichage("3042");
    EXPECT_EQ(grid.word(0, 0), 0x3042);
    EXPECT_EQ(grid.lines().Get(0)[46], 'B');
}

TEST(WordGrid, AddsRowsOfTheCurrentFillForAWordPastTheGrid) {
    WordGrid grid;
    grid.Rebuild(0, kFill3FFF);
    grid.setCur_Address(0x1F);
    grid.Affichage("00010002");
    ASSERT_EQ(grid.lines().Count(), 5);
    EXPECT_EQ(grid.lines().Get(1), blank("0008", kFill3FFF));
    EXPECT_EQ(grid.lines().Get(3), "0018: 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 0001 ........");
    EXPECT_EQ(grid.word(4, 0), 0x0002);
}

TEST(WordGrid, EndAddressIsOnePastTheHighestWordSinceRebuild) {
    WordGrid grid;
    grid.setCur_Address(0x10);
    grid.Affichage("0001");
    grid.setCur_Address(0);
    grid.Affichage("00020003");
    EXPECT_EQ(grid.End_Address(), 0x11) << "an earlier, higher word still counts";

    grid.Rebuild(0, kFill3FFF);
    EXPECT_EQ(grid.End_Address(), 0) << "a new image has no word placed yet";
    grid.setCur_Address(2);
    grid.Affichage("0004");
    EXPECT_EQ(grid.End_Address(), 3) << "a new image starts its own extent";
}

TEST(WordGrid, ReadsRowsPastTheGridAsBlank) {
    WordGrid grid;
    grid.Rebuild(0, kFill3FFF);
    EXPECT_EQ(grid.row(2), blank("0010", kFill3FFF));
    EXPECT_EQ(grid.word(2, 5), 0x3FFF);
    EXPECT_EQ(grid.lines().Count(), 1);
    grid.Rebuild(0, kFill0FFF);
    EXPECT_EQ(grid.word(1, 0), 0x0FFF);
}

}  // namespace
}  // namespace varnok
