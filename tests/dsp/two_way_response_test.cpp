// The two-way view's pure pieces: which combination the boxes pick, the pixel
// conversions, the axis template and the windows' clipping.
#include "dsp/two_way_response.h"

#include <cmath>
#include <complex>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "dsp/graph_layout.h"
#include "dsp/frequency_table.h"
#include "dsp/graph_painter.h"

namespace {

using Curve = std::array<int32_t, kGraphMaxPoints>;

// Every slot starts at the no-value mark, so a test can tell a point the conversion wrote, even
// one written as 0, from a point it left alone.
Curve Empty()
{
    Curve c;
    c.fill(kGraphNoValue);
    return c;
}

TwoWayComplexCurve Flat(std::complex<double> v)
{
    TwoWayComplexCurve c;
    c.fill(v);
    return c;
}

}  // namespace

TEST(TwoWayResponse, TheTickedContributionsNameOneCombination)
{
    // Where SPL is ticked the two inputs get neighbouring numbers, as in 15 and 16 for EQ + SPL +
    // DRC; without SPL both share one, as in 14 for EQ + DRC. Nothing ticked gives -1.
    const struct {
        bool eq, spl, drc, lc;
        int input1, input2;
    } kCases[] = {
        {false, false, false, false, -1, -1},
        {true, false, false, false, 0, 0},     {false, true, false, false, 1, 2},
        {false, false, true, false, 3, 3},     {false, false, false, true, 4, 4},
        {true, true, false, false, 5, 6},      {true, false, false, true, 7, 7},
        {false, true, false, true, 8, 9},      {true, true, false, true, 10, 11},
        {false, true, true, false, 12, 13},    {true, false, true, false, 14, 14},
        {true, true, true, false, 15, 16},     {false, false, true, true, 17, 17},
        {true, false, true, true, 18, 18},     {false, true, true, true, 19, 20},
        {true, true, true, true, 21, 22},
    };
    for (const auto& c : kCases) {
        const TwoWayContributions ticks{c.eq, c.spl, c.drc, c.lc};
        EXPECT_EQ(TwoWayCombination(ticks, 0), c.input1) << c.eq << c.spl << c.drc << c.lc;
        EXPECT_EQ(TwoWayCombination(ticks, 1), c.input2) << c.eq << c.spl << c.drc << c.lc;
        // -1 names no combination, so the SPL question is put only for real numbers.
        if (c.input1 >= 0) {
            EXPECT_EQ(TwoWayCombinationHasSpl(c.input1), c.spl);
            EXPECT_EQ(TwoWayCombinationHasSpl(c.input2), c.spl);
        }
    }
}

TEST(TwoWayResponse, MagnitudesBecomeDbPixelsAtTheScale)
{
    const struct {
        double magnitude;
        bool normalise;
        double gain;
        int32_t pixels;
    } kCases[] = {
        {1.0, false, 0.0, 0},
        {0.1, false, 0.0, -170},       // -20 dB at 8.5 pixels per dB
        {10.0, false, 50.0, 170},      // the gain counts only when normalising
        {10.0, true, 20.0, 0},
        {std::pow(10.0, 81.3 / 20), true, 81.0, 2},   // 2.55 truncated
        {std::pow(10.0, -0.3 / 20), false, 0.0, -2},  // -2.55 toward zero
    };
    for (const auto& c : kCases) {
        Curve out = Empty();
        TwoWayDbPixels(Flat(c.magnitude), kGraphFrequencyCount, c.normalise, c.gain, 8.5, out);
        EXPECT_EQ(out[0], c.pixels) << c.magnitude << " " << c.gain;
        // Indices 136 and 137 straddle the end of the count, so a loop that stops early or runs
        // one too far fails here.
        EXPECT_EQ(out[136], c.pixels);
        EXPECT_EQ(out[137], kGraphNoValue) << "points past the count stay";
    }
    // A response of nothing lies infinitely low; one without a value stays without.
    Curve out = Empty();
    // log10(0) is minus infinity, and casting that to an int is undefined in C++, so a zero
    // magnitude needs an outcome of its own.
    TwoWayDbPixels(Flat(0.0), 3, false, 0.0, 8.5, out);
    EXPECT_EQ(out[0], INT32_MIN + 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The buffer still holds INT32_MIN + 1 from the call above, so NaN has to be written as the
    // no-value mark; merely skipping the point would fail.
    TwoWayDbPixels(Flat({nan, nan}), 3, false, 0.0, 8.5, out);
    EXPECT_EQ(out[0], kGraphNoValue);
}

TEST(TwoWayResponse, CountsBeyondTheWindowsOrTheRecordAreNotRead)
{
    Curve out = Empty();
    // The three calls share one buffer. A magnitude of 1.0 and a phase of 0 both convert to pixel
    // 0, so a single point written under a refused count shows up in the comparison.
    TwoWayDbPixels(Flat(1.0), kTwoWayMaxPoints + 1, false, 0.0, 8.5, out);
    TwoWayPhasePixels(TwoWayPhaseCurve{}, kTwoWayMaxPoints + 1, 8.5, out);
    TwoWayPhasePixels(TwoWayPhaseCurve{}, 0, 8.5, out);
    EXPECT_EQ(out, Empty());
    // The record holds 200 points: a count up to 500 converts those and no more.
    TwoWayDbPixels(Flat(1.0), kTwoWayMaxPoints, false, 0.0, 8.5, out);
    EXPECT_EQ(out[kTwoWayPoints - 1], 0);
    EXPECT_EQ(out[kTwoWayPoints], kGraphNoValue);
}

TEST(TwoWayResponse, PhasesBecomePixelsRoundedHalfUpThenTruncated)
{
    // Pixels are degrees x 8.5 / 10 + 0.5, then truncated: 12.3 gives 10.955 and so 10, while
    // -12.3 gives -9.955 and so -9.
    const struct {
        double degrees;
        int32_t pixels;
    } kCases[] = {{90.0, 77}, {12.3, 10}, {-12.3, -9}, {-180.0, -152}, {0.0, 0}, {-0.5, 0}};
    for (const auto& c : kCases) {
        TwoWayPhaseCurve phases;
        phases.fill(c.degrees);
        Curve out = Empty();
        TwoWayPhasePixels(phases, kGraphFrequencyCount, 8.5, out);
        EXPECT_EQ(out[0], c.pixels) << c.degrees;
    }
}

TEST(TwoWayResponse, TheAxisTemplateHasTwentyLinesOfTwoDbAndTheEqFrequencies)
{
    GraphPlotData layout;
    FillTwoWayGraphLayout(layout);
    ASSERT_EQ(layout.yLineCount, 20);
    for (int j = 1; j <= 20; ++j) {
        EXPECT_EQ(layout.yLines[j - 1].position, 358 - 17 * j);
        EXPECT_EQ(layout.yLines[j - 1].label, std::to_string(-18 + 2 * (j - 1)));
    }
    EXPECT_EQ(layout.yLines[layout.zeroLine].label, "0");
    EXPECT_EQ(layout.yLines[layout.zeroLine].position, 188);
    ASSERT_EQ(layout.xLineCount, 138);
    EXPECT_EQ(layout.firstDataLine, 1);
    EXPECT_EQ(layout.xLines[1].position, 85);
    EXPECT_EQ(layout.xLines[137].position, 867);
    // Grid lines at the 31 listed points and nowhere else, line 0 included.
    const std::set<int> kGridPoints = {1,  8,  13, 17, 20, 23, 25, 27,  29,  41,  48,  53,  57,  60,  63, 65,
                                       67, 69, 81, 88, 93, 97, 100, 103, 105, 107, 109, 121, 128, 133, 137};
    for (int i = 0; i < layout.xLineCount; ++i)
        EXPECT_EQ(layout.xLines[i].penKind >= 0, kGridPoints.count(i) == 1) << i;
    EXPECT_EQ(layout.xLines[69].label, "1K");
    EXPECT_EQ(layout.xLines[137].label, "50K");
}

TEST(TwoWayResponse, SegmentsBelowTheBottomDropStraightOntoIt)
{
    const GraphRect plot{16, 16, 880, 364};
    GraphSegment seg;
    // The segment crosses 364 near x = 102, but the cut end keeps its own x of 106 and only its y
    // moves.
    ASSERT_TRUE(ClipTwoWaySegment(plot, 100, 300, 106, 500, seg));
    EXPECT_EQ(seg.x2, 106) << "no interpolation";
    EXPECT_EQ(seg.y2, 364);
    // 2^33 does not fit in 32 bits; narrowed it would become 0, above the plot instead of far
    // below it.
    ASSERT_TRUE(ClipTwoWaySegment(plot, 100, int64_t{1} << 33, 106, 200, seg));
    EXPECT_EQ(seg.x1, 100);
    EXPECT_EQ(seg.y1, 364);
    // The top is not cut.
    ASSERT_TRUE(ClipTwoWaySegment(plot, 100, 100, 106, -40, seg));
    EXPECT_EQ(seg.y2, -40);
    // Refused are a start right of 880, a segment running from the bottom edge downwards, and one
    // running from the top edge upwards.
    EXPECT_FALSE(ClipTwoWaySegment(plot, 881, 100, 886, 100, seg));
    EXPECT_FALSE(ClipTwoWaySegment(plot, 100, 364, 106, 400, seg));
    EXPECT_FALSE(ClipTwoWaySegment(plot, 100, 16, 106, 0, seg));
}
