/*
 * Runs one table of register lines through both readings of RegisterLine, then sends formatted
 * lines back through the checked one. The plain reading yields a register and a value for every
 * row and may raise a message box; the checked reading yields nothing for a broken row and must
 * raise no box. The two tests therefore share the rows, but only the plain one looks at the box
 * count and only the checked one at the valid flag.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/register_line.h"
#include "tests/support/recording_host.h"

namespace {

using Width = RegisterLine::Width;

struct LineCase {
    const char* text;
    Width width;
    uint8_t reg;
    uint32_t value;
    bool valid; // ParseChecked accepts it
    int boxes;  // "Invalid Hexa string" boxes of the plain rule
};

// Four rows are invalid yet raise no box: "1FF:01", "10:", ":10" and the empty line. The plain
// reading passes them silently, so only the checked one tells them from good lines.
const LineCase kLineCases[] = {
    {"00:00 % I2S/Slave", Width::OneByte, 0x00, 0x00, true, 0},
    {"0C:CF % Master Volume : -24.000 dB", Width::OneByte, 0x0C, 0xCF, true, 0},
    {"7e:5a", Width::OneByte, 0x7E, 0x5A, true, 0},
    {"5C:11000000 % x", Width::FourByte, 0x5C, 0x11000000, true, 0},
    {"32:1F7FFFFF", Width::FourByte, 0x32, 0x1F7FFFFF, true, 0},
    {"10:ABCDEF", Width::OneByte, 0x10, 0xAB, true, 0},              // only two value digits count
    {"10:5", Width::OneByte, 0x10, 0x05, true, 0},
    {"01:20000000junk", Width::FourByte, 0x01, 0x20000000, true, 0},
    {"1FF:01", Width::OneByte, 0xFF, 0x01, false, 0},                // register wider than a byte
    {"zz:01", Width::OneByte, 0x00, 0x01, false, 1},
    {"10:", Width::OneByte, 0x10, 0x00, false, 0},
    {":10", Width::OneByte, 0x00, 0x10, false, 0},
    {"10-20", Width::OneByte, 0x00, 0x00, false, 1},
    {"", Width::OneByte, 0x00, 0x00, false, 0},
    {"10:G1", Width::OneByte, 0x10, 0x00, false, 1},
    {"0A:12 34", Width::FourByte, 0x0A, 0x00, false, 1},
};

TEST(RegisterLine, ReadingRule)
{
    for (const LineCase& c : kLineCases) {
        // A new host for each row keeps the box count to that row.
        RecordingHost host;
        RegisterLine line = RegisterLine::Parse(c.text, c.width);
        EXPECT_EQ(line.reg, c.reg) << c.text;
        EXPECT_EQ(line.value, c.value) << c.text;
        EXPECT_EQ(static_cast<int>(host.Boxes().size()), c.boxes) << c.text;
    }
}

TEST(RegisterLine, CheckedReadingRejectsBrokenLines)
{
    RecordingHost host;
    for (const LineCase& c : kLineCases) {
        std::optional<RegisterLine> line = RegisterLine::ParseChecked(c.text, c.width);
        ASSERT_EQ(line.has_value(), c.valid) << c.text;
        if (line) {
            EXPECT_EQ(line->reg, c.reg) << c.text;
            EXPECT_EQ(line->value, c.value) << c.text;
        }
    }
    EXPECT_TRUE(host.Boxes().empty());
}

TEST(RegisterLine, WriterSideReadsBack)
{
    struct Case {
        RegisterLine line;
        Width width;
        const char* comment;
        const char* text;
    };
    // A one-byte line keeps the low byte, so 0x1CF is written as CF and reads back as 0xCF. A
    // four-byte value is padded to eight digits, and an empty comment also drops the percent sign.
    const Case kCases[] = {
        {{0x00, 0x00}, Width::OneByte, "I2S/Slave", "00:00 % I2S/Slave"},
        {{0x0C, 0x1CF}, Width::OneByte, "", "0C:CF"},
        {{0x5C, 0x11000000}, Width::FourByte, "BQ11 b0", "5C:11000000 % BQ11 b0"},
        {{0x7F, 0x20}, Width::FourByte, "", "7F:00000020"},
    };
    for (const Case& c : kCases) {
        std::string text = c.line.Format(c.width, c.comment);
        EXPECT_EQ(text, c.text);
        std::optional<RegisterLine> back = RegisterLine::ParseChecked(text, c.width);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(back->reg, c.line.reg);
        EXPECT_EQ(back->value, c.width == Width::OneByte ? (c.line.value & 0xFF) : c.line.value);
    }
}

} // namespace
