/*
 * Checks the arithmetic of a gain curve made of five volume and gain points joined by four slopes,
 * with no window involved. Two neighbouring points give a slope, which is then shown as text,
 * packed into a byte or used to find the gain at a given volume. Equal volumes divide by zero, so
 * infinite and nan slopes are part of the expected results. The last test writes the shared mode
 * and slope globals and expects the reset to clear them.
 */
#include "pages/subrix_curve.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

SubrixPoints Points(std::array<int, 5> volume, std::array<int, 5> gain)
{
    SubrixPoints points;
    points.volume = volume;
    points.gain = gain;
    return points;
}

const SubrixPoints kDefaults = Points({10, 20, 50, 80, 100}, {15, 9, 6, 1, 0});

TEST(SubrixCurve, SlopesTextsAndBytes)
{
    // Bytes: int(s * 64) toward zero, low 8 bits, worked out by hand.
    struct Case {
        const char* name;
        SubrixPoints points;
        int k;
        const char* text;
        uint8_t byte;
    };
    // A slope that is not finite keeps its own text but packs to 00. Finite ones wrap to the low
    // byte: -0.6 * 64 = -38.4, cut to -38, which is DA.
    const Case cases[] = {
        {"defaults s0 = -6/10, -38.4", kDefaults, 0, "-0.60", 0xDA},
        {"defaults s1 = -3/30, -6.4", kDefaults, 1, "-0.10", 0xFA},
        {"defaults s2 = -5/30, -10.67", kDefaults, 2, "-0.17", 0xF6},
        {"defaults s3 = -1/20, -3.2", kDefaults, 3, "-0.05", 0xFD},
        {"rising 10/5 = 2, 128", Points({0, 5, 50, 80, 100}, {0, 10, 6, 1, 0}), 0, "2.00", 0x80},
        {"gain -3 after 1 over 20: -0.2, -12.8", Points({10, 20, 50, 80, 100}, {15, 9, 6, 1, -3}), 3, "-0.20", 0xF4},
        {"equal volumes, falling gain", Points({10, 20, 20, 80, 100}, {15, 9, 6, 1, 0}), 1, "-inf", 0x00},
        {"equal volumes, rising gain", Points({10, 20, 20, 80, 100}, {15, 9, 12, 1, 0}), 1, "inf", 0x00},
        {"equal volumes, equal gains", Points({10, 20, 20, 80, 100}, {15, 9, 9, 1, 0}), 1, "nan", 0x00},
        // 2000001 / 2 * 64 = 64000032, whose low byte is 0x20.
        {"beyond int after * 64", Points({0, 2, 50, 80, 100}, {0, 2000001, 6, 1, 0}), 0, "1000000.50", 0x20},
        {"-(2^31 - 1) * 64 = -(2^37 - 64)", Points({0, 1, 50, 80, 100}, {0, -2147483647, 6, 1, 0}), 0, "-2147483647.00",
         0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double slope = SubrixSlope(c.points, c.k);
        EXPECT_EQ(SubrixSlopeText(slope), c.text);
        EXPECT_EQ(SubrixSlopeByte(slope), c.byte);
    }
}

// Point k ends slope k - 1 and starts slope k, so the two end points touch a single slope.
TEST(SubrixCurve, EachPointTouchesItsNeighbouringSlopes)
{
    const SlopeRange expected[] = {{0, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 3}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(SlopesOfPoint(k).first, expected[k].first) << k;
        EXPECT_EQ(SlopesOfPoint(k).last, expected[k].last) << k;
    }
}

TEST(SubrixCurve, CurrentGainAlongTheCurve)
{
    const std::array<double, 4> slopes{-6.0 / 10, -3.0 / 30, -5.0 / 30, -1.0 / 20};
    struct Case {
        SubrixPoints points;
        int g;
        double gain;
    };
    // In the last two rows V4 is 90 while the slopes still belong to the defaults. That does no
    // harm, since past V4 the gain is G4 itself.
    const Case cases[] = {
        {kDefaults, 0, 15.0},
        {kDefaults, 5, 15.0},
        {kDefaults, 10, 15.0},
        {kDefaults, 15, 15.0 - 5 * 0.6},
        {kDefaults, 35, 9.0 - 15 * 0.1},
        {kDefaults, 65, 6.0 - 15 * 5.0 / 30},
        {kDefaults, 90, 1.0 - 10 * 0.05},
        {kDefaults, 100, 0.0},
        {Points({10, 20, 50, 80, 90}, {15, 9, 6, 1, 0}), 100, 0.0},
        {Points({10, 20, 50, 80, 90}, {15, 9, 6, 1, 7}), 128, 7.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SubrixCurrentGain(c.points, slopes, c.g), c.gain, 1e-12) << c.g;
}

TEST(SubrixCurve, EqualVolumesKeepTheGainFinite)
{
    const SubrixPoints points = Points({10, 20, 20, 80, 100}, {15, 9, 6, 1, 0});
    std::array<double, 4> slopes{};
    for (int k = 0; k < 4; ++k)
        slopes[k] = SubrixSlope(points, k);
    // Makes sure the loop really runs with an infinite slope. At volume 20 a distance of zero
    // times that slope would be nan, so the gain has to come from another segment or from the
    // point itself.
    ASSERT_TRUE(std::isinf(slopes[1]));
    for (int g = 0; g <= 127; ++g)
        EXPECT_TRUE(std::isfinite(SubrixCurrentGain(points, slopes, g))) << g;
}

TEST(SubrixCurve, ValuesThatCount)
{
    EXPECT_TRUE(IsPrintableValue("10"));
    EXPECT_TRUE(IsPrintableValue(" 1"));
    EXPECT_TRUE(IsPrintableValue("~"));
    EXPECT_FALSE(IsPrintableValue(""));
    // The literal is split because a hex escape takes in every hex digit after it, so "\x1f1"
    // would be read as one escape.
    EXPECT_FALSE(IsPrintableValue("\x1f"
                                  "1"));
    EXPECT_FALSE(IsPrintableValue("\x7f"));
    EXPECT_FALSE(IsPrintableValue("\xc3\xa9"));
}

TEST(SubrixCurve, ResetPutsModeAndSlopesBack)
{
    // Chip 2's mode and a slope of chip 1 are changed, so the reset has to reach both chips'
    // entries.
    g_SubrixMode[1] = kSubrixLd3;
    g_SubrixSlope[0][2] = -0.5;
    ResetSubrixState();
    EXPECT_EQ(g_SubrixMode[1].load(), kSubrixDisable);
    EXPECT_EQ(g_SubrixSlope[0][2].load(), 0.0);
}

}  // namespace
