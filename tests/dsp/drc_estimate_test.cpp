#include "dsp/drc_estimate.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/band_split.h"
#include "tests/dsp/reference_data.h"

namespace {

SplitFilterWords Design(int kind, int order, uint16_t fc)
{
    SplitFilterWords f{};
    CalcSplitFilter(f[0], f[1], kind, 96000.0, order, fc);
    return f;
}

SplitFilterSet SplitSet(int order, uint16_t fcx, uint16_t fcsub)
{
    return {Design(0, order, fcx), Design(1, order, fcx), Design(2, order, fcsub)};
}

// Every filter a pass-through: each band is the input itself.
SplitFilterSet PassThroughSet()
{
    return {Design(9, 1, 1), Design(9, 1, 1), Design(9, 1, 1)};
}

TEST(DrcEstimate, MatchesTheIndependentEstimate)
{
    ReferenceFile ref("drc.txt");
    int cases = 0;
    while (!ref.AtEnd()) {
        const auto& t = ref.Next();
        const int bands = std::stoi(t[0]), order = std::stoi(t[1]);
        const SplitFilterSet set = SplitSet(order, static_cast<uint16_t>(std::stoi(t[2])),
                                            static_cast<uint16_t>(std::stoi(t[3])));
        const DrcBandThresholds th{ReferenceFile::Number(t[5]), ReferenceFile::Number(t[6]),
                                   ReferenceFile::Number(t[7])};
        const std::vector<double> expected = ReferenceFile::Numbers(ref.Next());
        SCOPED_TRACE(testing::Message() << bands << " bands, order " << order << " input " << t[4]);
        CurveInts out;
        if (bands == 3)
            EstimateDrc3Band(set, t[4], th, out);
        else
            EstimateDrc2Band(set, t[4], th, out);
        for (int i = 0; i < kGraphFrequencyCount; ++i)
            EXPECT_NEAR(out[i], std::trunc(expected[i]), 1.0) << i;
        ++cases;
    }
    EXPECT_EQ(cases, 6);
}

TEST(DrcEstimate, FirstOrderSplitWithoutCompressionGivesTheInputLevel)
{
    // First-order low and high pass at one frequency add up to exactly 1.
    const DrcBandThresholds far{100.0, 100.0, 100.0};
    for (uint16_t fc : {200, 2000, 15000}) {
        CurveInts out;
        EstimateDrc2Band(SplitSet(1, fc, 100), "-6.3", far, out);
        for (int i = 0; i < kGraphFrequencyCount; ++i)
            ASSERT_EQ(out[i], -23) << fc << " " << i;  // -6.3 * 22 / 6 = -23.1
    }
}

TEST(DrcEstimate, ClippingCorrection)
{
    EXPECT_EQ(ClippedAmplitude(0.5), 0.5);
    EXPECT_NEAR(ClippedAmplitude(1.0), 1.0, 1e-12);
    EXPECT_NEAR(ClippedAmplitude(1e6), std::numbers::sqrt2, 1e-6);
    // I = 2: alpha = pi / 6, ((2 - 1) pi / 6 - sin(pi / 3)) * 4 / pi + 2.
    const double expected = std::sqrt((std::numbers::pi / 6.0 - std::sqrt(3.0) / 2.0) * 4.0 / std::numbers::pi + 2.0);
    EXPECT_NEAR(ClippedAmplitude(2.0), expected, 1e-12);

    // Two pass-through bands at 0 dB input with 0 dB thresholds sum to 2 and clip:
    // 20 log10(1.2506) = 1.943 dB, 7.12 pixels.
    CurveInts out;
    EstimateDrc2Band(PassThroughSet(), "0", DrcBandThresholds{}, out);
    for (int v : out)
        ASSERT_EQ(v, 7);
}

TEST(DrcEstimate, ABandAtItsThresholdIsNotAttenuated)
{
    struct Case {
        const char* input;
        double threshold;
        int expected;
    };
    // Two pass-through bands of amplitude a each: 20 log10(2 a) * 22 / 6, then
    // with a threshold 1 dB below the band level, 1 dB less.
    const Case cases[] = {
        {"-12", 100.0, -21},   // -5.979 dB
        {"-12", -12.0, -21},   // at the threshold: gain 1
        {"-12", -13.0, -25},   // -6.979 dB
        {"", 100.0, 7},        // empty text: 0 dB input, clipped
    };
    for (const Case& c : cases) {
        CurveInts out;
        EstimateDrc2Band(PassThroughSet(), c.input, DrcBandThresholds{c.threshold, c.threshold, c.threshold}, out);
        EXPECT_EQ(out[0], c.expected) << '"' << c.input << "\" " << c.threshold;
        EXPECT_EQ(out[136], c.expected) << '"' << c.input << "\" " << c.threshold;
    }
    CurveInts empty, zero;
    EstimateDrc3Band(SplitSet(3, 2000, 150), "", DrcBandThresholds{-3, -3, -3}, empty);
    EstimateDrc3Band(SplitSet(3, 2000, 150), "0", DrcBandThresholds{-3, -3, -3}, zero);
    EXPECT_EQ(empty, zero);
}

TEST(DrcEstimate, ValuesAreThePixelsBeforeTruncation)
{
    const SplitFilterSet set = SplitSet(3, 2000, 200);
    CurveValues values{};
    CurveInts ints{};
    for (const char* input : {"-6", "0", "12"}) {
        EstimateDrc3BandValues(set, input, {-6.0, -12.0, -2.0}, values);
        EstimateDrc3Band(set, input, {-6.0, -12.0, -2.0}, ints);
        for (int i = 0; i < kGraphFrequencyCount; ++i)
            EXPECT_EQ(ints[i], static_cast<int32_t>(std::trunc(values[i]))) << input << " " << i;
    }
    // An input level beyond any real one leaves no number at all.
    EstimateDrc2BandValues(set, "99999", {}, values);
    EXPECT_FALSE(std::isfinite(values[50]));
}

}  // namespace
