/*
 * Checks the arithmetic behind the DRC pages without a window or a bridge: register codes go in,
 * and label texts, decibels, slider positions or the band mode come out. The tables concentrate on
 * the edges where a formula changes, because a step there is easily shifted by one. The tests
 * share no state and can run in any order.
 */
#include "pages/drc_rules.h"

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "link/register_value_texts.h"

namespace {

TEST(DrcRules, ThresholdTextsAndDecibelsOfEverySegmentEdge)
{
    struct Case {
        int code;
        const char* text;
        double db;
    };
    // (24 - v) / 2 below 15, (48 - v) / 4 - 3.5 to 30, (40 - v) / 10 to 100,
    // (99 - v) / 2 - 5.5 to 112, (111 - v) * 3 - 9 to 127.
    const Case cases[] = {
        {0, "12.0 dB", 12.0},     {1, "11.5 dB", 11.5},     {14, "5.0 dB", 5.0},      {15, "4.75 dB", 4.75},
        {16, "4.50 dB", 4.5},     {30, "1.00 dB", 1.0},     {31, "0.9 dB", 0.9},      {39, "0.1 dB", 0.1},
        {40, "0 dB", 0.0},        {41, "-0.1 dB", -0.1},    {100, "-6.0 dB", -6.0},   {101, "-6.5 dB", -6.5},
        {106, "-9.0 dB", -9.0},   {112, "-12.0 dB", -12.0}, {113, "-15.0 dB", -15.0}, {127, "-57.0 dB", -57.0},
        {128, "", 0.0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so code 128 passes only if the function really stores
        // 0.0 along with the empty text.
        double db = 99.0;
        EXPECT_EQ(FormatDrcThreshold(c.code, db), c.text) << c.code;
        EXPECT_NEAR(db, c.db, 1e-9) << c.code;
    }
}

TEST(DrcRules, PeriodAndMappingTextsThePageShows)
{
    // v / 10 ms up to 10, then 1.0 ms + 0.7 ms a step.
    const std::pair<int, const char*> periods[] = {{1, "0.1 ms"}, {10, "1.0 ms"}, {11, "1.7 ms"}, {127, "82.9 ms"}};
    for (const auto& [v, text] : periods)
        EXPECT_EQ(RsPeriodText(v), text) << v;
    // (30 - v) / 10.
    const std::pair<int, const char*> mappings[] = {{20, "1.0"}, {10, "2.0"}, {0, "3.0"}, {19, "1.1"}};
    for (const auto& [v, text] : mappings)
        EXPECT_EQ(ThresholdMappingText(v), text) << v;
}

// The low five bits count, and the result is 20 minus them, never below 0: 0x2A has 10 in those
// bits and gives 10, while 31 would give -11 and is held at 0.
TEST(DrcRules, MappingPositionsStayOnTheSlider)
{
    const std::pair<uint8_t, int> cases[] = {{0, 20}, {10, 10}, {20, 0}, {21, 0}, {31, 0}, {0x34, 0}, {0x2A, 10}};
    for (const auto& [value, position] : cases)
        EXPECT_EQ(ThresholdMappingPosition(value), position) << int{value};
}

// Bit 7 enables a band, and S is looked at before H, and H before L. S alone therefore gives mode
// 3, and 0x7F everywhere gives 0.
TEST(DrcRules, BandModeComesFromTheHighestEnabledBand)
{
    struct Case {
        uint8_t low, high, sub;
        int mode;
    };
    const Case cases[] = {{0x00, 0x00, 0x6A, 0}, {0x94, 0x00, 0x6A, 1}, {0x14, 0x9E, 0x6A, 2},
                          {0x00, 0x00, 0xEA, 3}, {0x80, 0x80, 0x80, 3}, {0x7F, 0x7F, 0x7F, 0}};
    for (const Case& c : cases) {
        std::atomic<uint8_t> image[256] = {};
        image[0x20] = c.low;
        image[0x22] = c.high;
        image[0x2A] = c.sub;
        EXPECT_EQ(DrcBandModeFromImage(image), c.mode) << int{c.low} << " " << int{c.high} << " " << int{c.sub};
    }
}

TEST(DrcRules, CurveLevelTexts)
{
    // Codes 0 to 5 rise by 1 dB, the last two by 3 dB.
    const char* expected[] = {"1 dB", "2 dB", "3 dB", "4 dB", "5 dB", "6 dB", "9 dB", "12 dB"};
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ(CurveLevelText(v), expected[v]) << v;
}

}  // namespace
