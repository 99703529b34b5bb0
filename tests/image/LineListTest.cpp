#include <gtest/gtest.h>

#include <stdexcept>

#include "TestSupport.h"
#include "image/LineList.h"
#include "support/Fifo.h"

namespace varnok {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

Lines linesOf(const LineList& list) {
    Lines lines;
    for (int i = 0; i < list.Count(); ++i) {
        lines.push_back(list.Get(i));
    }
    return lines;
}

struct SplitCase {
    std::string name;
    std::string text;
    Lines lines;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class LineListSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineListSplit, SplitsAtEveryKindOfLineEnd) {
    EXPECT_EQ(linesOf(LineList::fromText(GetParam().text)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, LineListSplit,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"NoLineEnd", "a", {"a"}},
                      SplitCase{"FinalLineEndAddsNoLine", "a\nb\n", {"a", "b"}},
                      SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"LoneCr", "a\rb\r", {"a", "b"}},
                      SplitCase{"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"MixedLineEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      SplitCase{"EmptyLastLineNotCounted", "a\n\n", {"a"}},
                      SplitCase{"InnerEmptyLinesKept", "\n\na\n", {"", "", "a"}},
                      SplitCase{"TextEndsAtNul", "a\nb\0c\nd"s, {"a", "b"}},
                      SplitCase{"EightBitBytesKept", "\xAB\xFF\n", {"\xAB\xFF"}}),
    [](const auto& info) { return info.param.name; });

TEST(LineList, GetPutAddAndClear) {
    LineList list = LineList::fromText("one\ntwo");
    EXPECT_EQ(list.Get(2), "");
    EXPECT_EQ(list.Get(-1), "");

    list.Put(1, "deux");
    list.Add("three");
    EXPECT_EQ(linesOf(list), (Lines{"one", "deux", "three"}));
    EXPECT_EQ(list.text(), "one\ndeux\nthree");
    EXPECT_THROW(list.Put(3, "four"), std::out_of_range);

    list.Add("");
    EXPECT_EQ(list.Count(), 3) << "an empty last line is not counted";
    EXPECT_THROW(list.Put(3, "four"), std::out_of_range);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.text(), "");
}

class TextFile : public ::testing::Test {
protected:
    testing::TempFolder folder;
};

TEST_F(TextFile, IsReadWholeUpToItsFirstNul) {
    const std::string text =
        readTextFile(folder.write("mixed.hex", ":00\r\n:01\r:02\n\n:03\0:04"s));
    EXPECT_EQ(text, ":00\r\n:01\r:02\n\n:03");
    EXPECT_EQ(linesOf(LineList::fromText(text)), (Lines{":00", ":01", ":02", "", ":03"}));
}

TEST_F(TextFile, IsRefusedWhenItCannotBeOpenedOrIsNoRegularFile) {
    const testing::UnwrittenFifo fifo(folder.path() / "fifo.hex");
    for (const std::filesystem::path& path :
         {folder.path() / "missing.hex", folder.path(), fifo.path()}) {
        EXPECT_EQ(testing::userErrorOf([&] { readTextFile(path); }),
                  "Impossible d'ouvrir le fichier " + path.string());
    }
}

TEST_F(TextFile, IsTakenUpToTheCapacity) {
    constexpr std::size_t capacity = 16;
    const std::string full = std::string(15, 'x') + "\n";
    EXPECT_EQ(readTextFile(folder.write("full.txt", full), capacity), full);
    EXPECT_EQ(readTextFile(folder.write("nul.txt", "short\0"s + std::string(100, 'x')), capacity),
              "short")
        << "the text ends at the NUL byte";

    const auto over = folder.write("over.txt", std::string(capacity + 1, 'x'));
    EXPECT_EQ(testing::userErrorOf([&] { readTextFile(over, capacity); }),
              "Le texte dépasse la capacité du mémo");
}

}  // namespace
}  // namespace varnok
