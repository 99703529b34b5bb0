#include <gtest/gtest.h>

#include "image/HexRecords.h"

namespace varnok {
namespace {

using Records = std::vector<RecordLine>;

struct ShapeCase {
    std::string name;
    std::string text;
    Records records;
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class AcceptedShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(AcceptedShapes, GiveTheRecordLinesUpToTheEndOfFileRecord) {
    EXPECT_EQ(checkedRecordLines(GetParam().text), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(
    HexRecords, AcceptedShapes,
    ::testing::Values(
        ShapeCase{"TrailingWhiteSpaceAndBlankLines",
                  "\n:02400E00F23F7F \t\r\n   \n\t\n:00000001FF  ",
                  {{":02400E00F23F7F", 2}, {":00000001FF", 5}}},
        ShapeCase{"LinesAfterTheEndOfFileIgnored",
                  ":00000001FF\n;PIC16F877\n:02400E00F23F7E\ngarbage",
                  {{":00000001FF", 1}}},
        ShapeCase{"ZeroAddressAndStartRecords",
                  ":020000020000FC\n:020000040000FA\n:0400000300000000F9\n:0400000500000000F7\n"
                  ":00000001FF",
                  {{":020000020000FC", 1},
                   {":020000040000FA", 2},
                   {":0400000300000000F9", 3},
                   {":0400000500000000F7", 4},
                   {":00000001FF", 5}}},
        ShapeCase{"LowercaseDigits",
                  ":02400e00f23f7f\n:00000001ff",
                  {{":02400e00f23f7f", 1}, {":00000001ff", 2}}},
        ShapeCase{"OddAddressAndCountAboveProgramMemory",
                  ":01420100417B\n:00000001FF",
                  {{":01420100417B", 1}, {":00000001FF", 2}}},
        ShapeCase{"IdWordsAndConfigurationInOneRecord",
                  ":104000000100020003000400FF3FFF3FFF3F3A3F73\r:00000001FF",
                  {{":104000000100020003000400FF3FFF3FFF3F3A3F73", 1}, {":00000001FF", 2}}}),
    [](const auto& info) { return info.param.name; });

TEST(HexRecords, ReadsTheFieldsOfARecord) {
    const std::string_view line = ":083FF8000134023404340834E2";
    EXPECT_EQ(recordByteCount(line), 8);
    EXPECT_EQ(recordByteAddress(line), 0x3FF8);
    EXPECT_EQ(recordType(line), kDataRecord);
    EXPECT_EQ(recordData(line), "0134023404340834");
    EXPECT_EQ(recordData(":00000001FF"), "");
    EXPECT_EQ(recordType(":00000001ff"), kEndOfFileRecord);
}

TEST(HexRecords, SplitsARecordsBytesBetweenProgramMemoryAndTheConfigurationWord) {
    struct Case {
        std::int32_t start;
        std::int32_t count;
        std::int32_t program;
        std::int32_t config;
    };
    const Case cases[] = {
        {0x0000, 16, 16, 0}, {0x3FF8, 8, 8, 0}, {0x3FFC, 8, 4, 0}, {0x4000, 16, 0, 2},
        {0x400E, 2, 0, 2},   {0x400C, 6, 0, 2}, {0x400F, 1, 0, 1}, {0x400E, 1, 0, 1},
        {0x4010, 4, 0, 0},   {0x4200, 4, 0, 0}, {0x0000, 0, 0, 0}, {0xFFF0, 32, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(programBytesIn(c.start, c.count), c.program) << std::hex << c.start;
        EXPECT_EQ(configBytesIn(c.start, c.count), c.config) << std::hex << c.start;
    }
}

}  // namespace
}  // namespace varnok
