// The Register Map page's rules without widgets: which answers a read accepts,
// which cell is which register, and what a typed cell stores.
#include "pages/register_map_rules.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace register_map;

// Each row goes through both readers, so a valid byte answer must also be refused as a word. A
// byte needs A1 01 and at least 3 bytes received. A word needs A4 04 and at least 6, high byte
// first: 00 00 12 34 gives 0x1234. More bytes than needed are accepted, as the row with 9 received
// shows.
TEST(RegisterMapRules, AReadTakesOnlyAWholeAnswerOfItsKind)
{
    const struct {
        std::vector<uint8_t> reply;
        int received;
        std::optional<uint8_t> byte;
        std::optional<uint32_t> word;
    } kCases[] = {
        {{0xA1, 0x01, 0x5A}, 3, 0x5A, std::nullopt},
        {{0xA1, 0x01, 0x5A}, 2, std::nullopt, std::nullopt},
        {{0xA1, 0x02, 0x5A}, 3, std::nullopt, std::nullopt},
        {{0x00, 0x00, 0x00}, 0, std::nullopt, std::nullopt},
        {{0xA4, 0x04, 0x00, 0x00, 0x12, 0x34}, 6, std::nullopt, 0x1234},
        {{0xA4, 0x04, 0x12, 0x34, 0x56, 0x78}, 9, std::nullopt, 0x12345678},
        {{0xA4, 0x04, 0x12, 0x34, 0x56, 0x78}, 5, std::nullopt, std::nullopt},
        {{0xA4, 0x05, 0x12, 0x34, 0x56, 0x78}, 6, std::nullopt, std::nullopt},
    };
    for (const auto& c : kCases) {
        std::vector<uint8_t> reply = c.reply;
        // Pads with zeros, so the buffer is longer than the largest received count (9) and the
        // count alone decides whether an answer is whole.
        reply.resize(16);
        EXPECT_EQ(ByteFromReply(reply.data(), c.received), c.byte);
        EXPECT_EQ(WordFromReply(reply.data(), c.received), c.word);
    }
}

// Row 0 and column 0 are headers, so the register is (row - 1) * 16 + (column - 1): cell 3, 11
// gives 32 + 10 = 0x2A. Row 9 and column 17 lie just past the grid.
TEST(RegisterMapRules, CellsCountRegistersRowByRowAfterTheHeaders)
{
    const struct {
        int row, column;
        std::optional<int> reg;
    } kCases[] = {{1, 1, 0x00}, {3, 11, 0x2A}, {8, 16, 0x7F}, {2, 1, 0x10},        {0, 1, std::nullopt},
                  {1, 0, std::nullopt}, {9, 1, std::nullopt}, {1, 17, std::nullopt}};
    for (const auto& c : kCases)
        EXPECT_EQ(CellRegister(c.row, c.column), c.reg) << c.row << "," << c.column;
}

// The word limit is a clamp and not a mask: C0000000 becomes 3FFFFFFF, where a mask would leave 0.
// Nine digits first lose their top one.
TEST(RegisterMapRules, TypedCellsKeepTheirLowBitsAndTheWordLimit)
{
    const struct {
        const char* text;
        std::optional<uint8_t> byte;
        std::optional<uint32_t> word;
    } kCases[] = {
        {"5", 0x05, 0x5},
        {"1FF", 0xFF, 0x1FF},
        {"7FFFFFFF", 0xFF, 0x3FFFFFFF},
        {"1234", 0x34, 0x1234},
        {"123456789", 0x89, 0x23456789},
        {"C0000000", 0x00, 0x3FFFFFFF},
        {"zz", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ParseByteCell(c.text), c.byte) << c.text;
        EXPECT_EQ(ParseWordCell(c.text), c.word) << c.text;
    }
    EXPECT_EQ(ByteCellText(0x5), "05");
    EXPECT_EQ(WordCellText(0x1234), "00001234");
    EXPECT_EQ(RunProgress(0), 0);
    // 63 * 100 / 127 is 49.6, cut to 49.
    EXPECT_EQ(RunProgress(63), 49);
    EXPECT_EQ(RunProgress(127), 100);
}

}  // namespace
