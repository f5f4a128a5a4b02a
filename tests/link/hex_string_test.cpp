/*
 * Runs one table of texts through both hex parsers. ParseHexString reports bad text in a message
 * box and returns 0, while ParseHexStringChecked returns no value and shows no box. They also
 * differ on empty text: the first gives 0 without a box, the second no value.
 */
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "link/hex_string.h"
#include "tests/support/recording_host.h"

namespace {

struct HexCase {
    const char* text;
    // Past 16 digits the low 64 bits remain: the 17 digits 1234567890ABCDEF1 give
    // 0x234567890ABCDEF1, and F with 16 zeros gives 0.
    uint64_t value;
    bool valid;
};

// Values worked out by hand from the digits.
const HexCase kHexCases[] = {
    {"7e", 0x7E, true},
    {"7E", 0x7E, true},
    {"0x10", 0, false},
    {"", 0, true},
    {"1234567890ABCDEF1", 0x234567890ABCDEF1ull, true},
    {"F0000000000000000", 0, true},
    {"ffffffffffffffff", 0xFFFFFFFFFFFFFFFFull, true},
    {" 54", 0, false},
    {"54 ", 0, false},
    {"ffffffff", 0xFFFFFFFFull, true},
    {"+1", 0, false},
    {"42A", 0x42A, true},
    {"-5", 0, false},
    {"g", 0, false},
    {"Z000000000000000000", 0, false},
    {"0\xC3\xA9", 0, false},
    {"00000011000000", 0x11000000, true},
};

TEST(ParseHexString, Table)
{
    for (const HexCase& c : kHexCases) {
        // A fresh host for each text, so a box from an earlier one cannot count here.
        RecordingHost host;
        EXPECT_EQ(ParseHexString(c.text), c.value) << '"' << c.text << '"';
        if (c.valid)
            EXPECT_TRUE(host.Boxes().empty()) << '"' << c.text << '"';
        else
            EXPECT_EQ(host.Boxes(), std::vector<std::string>{"Invalid Hexa string"}) << '"' << c.text << '"';
    }
}

TEST(ParseHexStringChecked, TellsBadTextFromZero)
{
    RecordingHost host;
    for (const HexCase& c : kHexCases) {
        std::optional<uint64_t> value = ParseHexStringChecked(c.text);
        if (!c.valid || std::string(c.text).empty()) {
            EXPECT_FALSE(value.has_value()) << '"' << c.text << '"';
        } else {
            ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
            EXPECT_EQ(*value, c.value) << '"' << c.text << '"';
        }
    }
    EXPECT_EQ(ParseHexStringChecked("0"), std::optional<uint64_t>(0));
    EXPECT_EQ(ParseHexStringChecked("00"), std::optional<uint64_t>(0));
    EXPECT_TRUE(host.Boxes().empty()) << "the checked form never shows a box";
}

} // namespace
