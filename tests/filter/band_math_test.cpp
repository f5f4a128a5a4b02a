// Marker positions, marker drags, arrow steps, Fc take-over and threshold labels,
// with expected values worked out from the page's rules and the frequency table.
#include "filter/band_math.h"

#include <string>

#include <gtest/gtest.h>

// An Fc between two points is moved left from the upper one. 45000 lies 1000 below 46000, so at
// size 0 it loses 1000 * 5.75 / 4000 = 1.4375 pixels, and 861 - 1.4375 = 859.5625 is cut to 859.
TEST(BandMath, MarkerXFollowsTheTableAndStaysInsideItsEnds)
{
    // x = trunc((Fc - t[j]) * step / interval + trunc(j * step) + base + int(step)),
    // j the first point not below Fc; t[68] = 1000, t[135] = 46000, t[136] = 50000,
    // the last interval 4000 Hz wide.
    struct Case {
        int fc;
        int x[3];  // graph sizes 0, 1, 2
    };
    // The step is 5.75 pixels at size 0 and 8 at sizes 1 and 2, which is why the last two columns
    // agree. For 1000 Hz, point 68, that makes 68 * 5.75 = 391 and 68 * 8 = 544 before the base is
    // added.
    const Case cases[] = {
        {20, {85, 114, 114}},         // j 0
        {21, {90, 122, 122}},         // j 1
        {1000, {476, 658, 658}},      // 391 + 85, 544 + 114
        {45000, {859, 1192, 1192}},   // 861 - 1.4375, 1194 - 2
        {46000, {861, 1194, 1194}},
        {48000, {864, 1198, 1198}},   // 867 - 2.875, 1202 - 4
        {50000, {867, 1202, 1202}},
        {70000, {867, 1202, 1202}},   // clamped to 50000
        {5, {85, 114, 114}},          // clamped to 20
    };
    for (const Case& c : cases) {
        for (int size = 0; size < 3; ++size)
            EXPECT_EQ(MarkerX(c.fc, size), c.x[size]) << "Fc " << c.fc << " size " << size;
    }
}

TEST(BandMath, MarkerYIsHalfTheGridPerDecibel)
{
    EXPECT_EQ(MarkerY(1.0, 19), 9);
    EXPECT_EQ(MarkerY(-3.0, 32), -48);
    EXPECT_EQ(MarkerY(2.5, 22), 27);
    EXPECT_EQ(MarkerY(-0.5, 19), -4);
}

// This is the way back from MarkerX and MarkerY. The frequency snaps to a table point and is never
// taken from between two, while the gain is y * 2 / grid and stays unrounded: 38 * 2 / 19 = 4.
TEST(BandMath, ADraggedMarkerGivesATablePointAndAGain)
{
    struct Case {
        int x, y, size, grid;
        int fc;
        double gain;
    };
    const Case cases[] = {
        {10, 19, 0, 19, 20, 2.0},         // left of the first point
        {85, 0, 0, 19, 20, 0.0},
        {91, -9, 0, 19, 21, -18.0 / 19},  // d 6: j 1
        {476, 38, 0, 19, 1000, 4.0},      // d 391: j 68
        {2000, 0, 0, 19, 50000, 0.0},     // beyond the last point
        {114, 32, 1, 32, 20, 2.0},
        {658, -16, 1, 32, 1000, -1.0},    // d 544: j 68
        {658, 11, 2, 22, 1000, 1.0},
    };
    for (const Case& c : cases) {
        const MarkerDragValue v = MarkerDragToBand(c.x, c.y, c.size, c.grid);
        EXPECT_EQ(v.fcHz, c.fc) << c.x << " size " << c.size;
        EXPECT_DOUBLE_EQ(v.gainDb, c.gain) << c.x << " size " << c.size;
    }
}

// Right looks for the first point not below the shown Fc and goes one further, so 1000 gives 1060.
// Left looks for the last point not above it and goes one back, so 1030 finds 1000 and gives 950.
// At the ends of the table, 50000 and 20, the step reports no move.
TEST(BandMath, ArrowKeysStepFcFromTheTablePointFound)
{
    struct Case {
        bool right;
        int shown;
        bool moves;
        int fc;
    };
    const Case cases[] = {
        {true, 45000, true, 50000},   // first point not below is 46000; the step goes past it
        {true, 46000, true, 50000},
        {true, 48000, true, 50000},   // j is the last point
        {true, 50000, false, 0},
        {true, 20, true, 21},
        {true, 1000, true, 1060},
        {true, 70000, true, 4750},    // taken as 16 bits: 4464, first point 4500
        {false, 21, true, 20},
        {false, 20, false, 0},
        {false, 1000, true, 950},
        {false, 1030, true, 950},     // last point not above is 1000
        {false, 50000, true, 46000},
        {false, 45000, true, 42000},
    };
    for (const Case& c : cases) {
        int fc = 0;
        const bool moved = c.right ? ArrowRightFc(c.shown, fc) : ArrowLeftFc(c.shown, fc);
        EXPECT_EQ(moved, c.moves) << (c.right ? "right " : "left ") << c.shown;
        // The frequency is compared for rows that move; the 0 in the others is a filler.
        if (c.moves) {
            EXPECT_EQ(fc, c.fc) << (c.right ? "right " : "left ") << c.shown;
        }
    }
}

// The limit is tested before the step and not after it. A gain of 13.95 is still below 14 and
// becomes 14.05, past the limit, whereas exactly 14.0 or -18.0 stays where it is.
TEST(BandMath, ArrowKeysStepTheGainUntilTheLimitIsPassed)
{
    struct Case {
        bool up;
        double gain;
        bool moves;
        double result;
    };
    const Case cases[] = {
        {true, 13.95, true, 14.05},    {true, 14.05, false, 0},   {true, 14.0, false, 0}, {true, 0.0, true, 0.1},
        {false, -17.95, true, -18.05}, {false, -18.05, false, 0}, {false, -18.0, false, 0}, {false, 1.0, true, 0.9},
    };
    for (const Case& c : cases) {
        double gain = 0.0;
        const bool moved = c.up ? ArrowUpGain(c.gain, gain) : ArrowDownGain(c.gain, gain);
        EXPECT_EQ(moved, c.moves) << (c.up ? "up " : "down ") << c.gain;
        if (c.moves) {
            // A tenth has no exact binary form, so the sum is compared with a small tolerance.
            EXPECT_NEAR(gain, c.result, 1e-12) << (c.up ? "up " : "down ") << c.gain;
        }
    }
}

// The replacement text is empty when what was typed can stay, which includes both limits and
// leading blanks. Text without a number counts as below the range and becomes 20.
TEST(BandMath, ATypedFcIsClampedAndItsTextReplaced)
{
    struct Case {
        const char* text;
        int fc;
        const char* shown;
    };
    const Case cases[] = {
        {"70000", 50000, "50000"}, {"5", 20, "20"},           {"", 20, "20"},  {"abc", 20, "20"},
        {"50000", 50000, ""},      {"50001", 50000, "50000"}, {"20", 20, ""},  {"19", 20, "20"},
        {"1000", 1000, ""},        {"  300", 300, ""},
    };
    for (const Case& c : cases) {
        const CommittedFc committed = CommitFcText(c.text);
        EXPECT_EQ(committed.fcHz, c.fc) << '"' << c.text << '"';
        EXPECT_EQ(committed.replacementText, c.shown) << '"' << c.text << '"';
    }
}

// The steps are 0.5 dB up to position 14, 0.25 up to 30, 0.1 up to 100, 0.5 up to 112 and 3 up to
// 127. Position 15 is therefore 5.0 - 0.25 = 4.75 and 113 is -12 - 3 = -15. Past 127 the label is
// empty.
TEST(BandMath, ThresholdLabelsFollowTheFiveRanges)
{
    struct Case {
        int position;
        const char* label;
    };
    const Case cases[] = {
        {0, "12.0 dB"},   {14, "5.0 dB"},    {15, "4.75 dB"},   {30, "1.00 dB"},   {31, "0.9 dB"},
        {39, "0.1 dB"},   {40, "0 dB"},      {41, "-0.1 dB"},   {45, "-0.5 dB"},   {100, "-6.0 dB"},
        {101, "-6.5 dB"}, {112, "-12.0 dB"}, {113, "-15.0 dB"}, {127, "-57.0 dB"}, {128, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThresholdLabel(c.position), c.label) << c.position;
}
