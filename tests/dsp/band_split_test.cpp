/*
 * Checks the crossover filters that split the signal into bands, and the curves drawn from them.
 * CalcSplitFilter turns a kind, an order and a cut-off into two sections of five words; the
 * response functions turn those into magnitude, phase and pixel curves. The combined functions
 * take three such filters and derive the low band as what filter 0 has left after the cascade of
 * filters 0 and 2 is taken away, that cascade being the sub band. Expected values come from closed
 * formulas, from reference files and from comparing the integer curves with their untruncated
 * values.
 */
#include "dsp/band_split.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/coefficient_word.h"
#include "tests/dsp/reference_data.h"

namespace {

SplitFilterWords Design(int kind, int order, uint16_t fc)
{
    SplitFilterWords f{};
    CalcSplitFilter(f[0], f[1], kind, 96000.0, order, fc);
    return f;
}

double Decoded(CoefficientWord w)
{
    return DecodeCoefficientWord(w);
}

TEST(BandSplit, SecondSectionPassesThroughForOrderOneAndTheSubBand)
{
    for (int kind : {0, 1, 2})
        EXPECT_EQ(Design(kind, 1, 1000)[1], kUnityBiquadWords) << kind;
    // Kind 2 keeps a pass-through second section even at order 3, where kinds 0 and 1 use theirs.
    EXPECT_EQ(Design(2, 3, 1000)[1], kUnityBiquadWords);
    EXPECT_NE(Design(0, 3, 1000)[1], kUnityBiquadWords);
    EXPECT_NE(Design(1, 3, 1000)[1], kUnityBiquadWords);
}

TEST(BandSplit, FirstOrderLowPassAtAnEighthOfTheSampleRate)
{
    // c = 1 / tan(pi / 8) = 1 + sqrt 2, so b0 = b1 = 1 / (2 + sqrt 2) and -a1 = sqrt 2 / (2 + sqrt 2).
    const SplitFilterWords f = Design(0, 1, 12000);
    const double r2 = std::numbers::sqrt2;
    // In numbers, b0 and b1 are about 0.2929 and word 3, which holds -a1, is about 0.4142. At 0 Hz
    // the gain is then 0.5858 / 0.5858 = 1.
    EXPECT_NEAR(Decoded(f[0][0]), 1.0 / (2.0 + r2), 1e-7);
    EXPECT_NEAR(Decoded(f[0][1]), 1.0 / (2.0 + r2), 1e-7);
    EXPECT_EQ(f[0][2], kCoefficientZero);
    EXPECT_NEAR(Decoded(f[0][3]), r2 / (2.0 + r2), 1e-7);
    EXPECT_EQ(f[0][4], kCoefficientZero);
}

TEST(BandSplit, OutOfRangeSettingsGetDefinedDesigns)
{
    // The cut-off is held to 10 to 47990 Hz, so 9 designs as 10 and 50000 as 47990.
    for (uint16_t low : {0, 1, 4, 9})
        EXPECT_EQ(Design(0, 3, low), Design(0, 3, 10)) << low;
    EXPECT_EQ(Design(1, 1, 50000), Design(1, 1, 47990));
    EXPECT_EQ(Design(1, 3, 65535), Design(1, 3, 47990));
    // These orders fall back to order 1; even 2 and 4 are not moved to the neighbouring 3.
    for (int order : {0, 2, 4, 255})
        EXPECT_EQ(Design(0, order, 1000), Design(0, 1, 1000)) << order;
    // An unknown kind passes the signal through unchanged instead of failing.
    for (int kind : {-1, 3, 200})
        EXPECT_EQ(Design(kind, 3, 1000), (SplitFilterWords{kUnityBiquadWords, kUnityBiquadWords})) << kind;
    for (int kind : {0, 1, 2})
        for (uint16_t fc : {0, 1, 4, 5, 47990, 48000, 65535})
            for (const BiquadWords& s : Design(kind, 3, fc))
                EXPECT_TRUE(IsStableBiquad(s)) << kind << " " << fc;
    // Below about 5 Hz the second-order section could not be held stable in
    // single precision; the lowest design frequency keeps it third-order.
    for (int kind : {0, 1})
        EXPECT_NE(Design(kind, 3, 0)[1], kUnityBiquadWords) << kind;
}

TEST(BandSplit, WordFormIsSectionOneThenSectionTwo)
{
    std::array<CoefficientWord, 10> words{};
    CalcSplitFilterWords(words, 1, 96000.0, 3, 2500);
    const SplitFilterWords f = Design(1, 3, 2500);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(words[i], f[0][i]);
        EXPECT_EQ(words[5 + i], f[1][i]);
    }
}

TEST(BandSplit, PassThroughWordsHaveNoMagnitudeNorPhase)
{
    SplitResponse r;
    // Kind 5 is unknown, so both sections are pass-through. The curves must then be exactly zero,
    // with no rounding residue.
    ComputeSplitFilterResponse(Design(5, 3, 1000), r);
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        ASSERT_EQ(r.magnitude[i], 0) << i;
        ASSERT_EQ(r.phase[i], 0) << i;
        ASSERT_EQ(r.pixels[i], 0) << i;
    }
}

// Brings a phase difference into -pi to pi, so angles on either side of the wrap count as close:
// 3.14 and -3.14 differ by 6.28, which becomes about -0.003.
double WrappedDifference(double a, double b)
{
    return std::remainder(a - b, 2.0 * std::numbers::pi);
}

TEST(BandSplit, ResponsesFollowTheButterworthFilters)
{
    ReferenceFile ref("split.txt");
    int cases = 0;
    while (!ref.AtEnd()) {
        // Each case takes three lines: kind, order and cut-off, then the levels in dB, then the
        // phases in radians.
        const auto& head = ref.Next();
        const int kind = std::stoi(head[0]), order = std::stoi(head[1]);
        const uint16_t fc = static_cast<uint16_t>(std::stoi(head[2]));
        const std::vector<double> db = ReferenceFile::Numbers(ref.Next());
        const std::vector<double> phase = ReferenceFile::Numbers(ref.Next());
        SCOPED_TRACE(testing::Message() << "kind " << kind << " order " << order << " fc " << fc);
        SplitResponse r;
        ComputeSplitFilterResponse(Design(kind, order, fc), r);
        for (int i = 0; i < kGraphFrequencyCount; ++i) {
            if (db[i] < -60.0)
                continue;  // deep in the stop band the single-precision words dominate
            // Magnitudes are stored as dB times 65536, so -3 dB is -196608; phases are radians on
            // the same scale.
            EXPECT_NEAR(r.magnitude[i] / 65536.0, db[i], 2e-3) << i;
            // Six dB make 22 pixels, so -3 dB is pixel -11. Truncation can turn a tiny difference
            // in level into a whole pixel, hence the tolerance of 1.
            EXPECT_NEAR(r.pixels[i], std::trunc(db[i] * 22.0 / 6.0), 1.0) << i;
            EXPECT_NEAR(WrappedDifference(r.phase[i] / 65536.0, phase[i]), 0.0, 1e-3) << i;
        }
        ++cases;
    }
    // Without the count, a shortened reference file would pass unnoticed.
    EXPECT_EQ(cases, 18);
}

TEST(BandSplit, ThreeBandCurvesFollowTheButterworthBands)
{
    ReferenceFile ref("three_band.txt");
    int cases = 0;
    while (!ref.AtEnd()) {
        const auto& head = ref.Next();
        const int order = std::stoi(head[0]);
        const uint16_t fcx = static_cast<uint16_t>(std::stoi(head[1]));
        const uint16_t fcsub = static_cast<uint16_t>(std::stoi(head[2]));
        const std::vector<double> low = ReferenceFile::Numbers(ref.Next());
        const std::vector<double> sub = ReferenceFile::Numbers(ref.Next());
        SCOPED_TRACE(testing::Message() << "order " << order << " " << fcx << " " << fcsub);
        // Position matters: filters 0 and 1 share the cut-off fcx, and the sub filter at fcsub
        // comes third.
        const SplitFilterSet set = {Design(0, order, fcx), Design(1, order, fcx), Design(2, order, fcsub)};
        SplitResponse filter0, lowBand, subBand;
        ComputeSplitFilterResponse(set[0], filter0);
        ComputeCombinedSplitResponse(set, lowBand, subBand);
        for (int i = 0; i < kGraphFrequencyCount; ++i) {
            if (sub[i] > -60.0) {
                EXPECT_NEAR(subBand.magnitude[i] / 65536.0, sub[i], 2e-3) << i;
            }
            // The low band is rebuilt from truncated integers; where it is a small
            // difference of two near-equal values that costs some precision.
            if (low[i] > -40.0 && low[i] > filter0.magnitude[i] / 65536.0 - 30.0) {
                EXPECT_NEAR(lowBand.magnitude[i] / 65536.0, low[i], 0.05) << i;
            }
            // The low band takes its phase unchanged from filter 0.
            EXPECT_EQ(lowBand.phase[i], filter0.phase[i]) << i;
            // Pixels are checked against the band's own magnitude, so the precision lost in
            // rebuilding it does not count here.
            EXPECT_NEAR(lowBand.pixels[i], std::trunc(lowBand.magnitude[i] / 65536.0 * 22.0 / 6.0), 1.0) << i;
        }
        // One pure call: repeating it gives the same curves.
        SplitResponse lowAgain, subAgain;
        ComputeCombinedSplitResponse(set, lowAgain, subAgain);
        EXPECT_EQ(lowAgain.magnitude, lowBand.magnitude);
        EXPECT_EQ(lowAgain.pixels, lowBand.pixels);
        EXPECT_EQ(subAgain.magnitude, subBand.magnitude);
        ++cases;
    }
    EXPECT_EQ(cases, 3);
}

TEST(BandSplit, ExactCancellationInTheLowBandIsClampedNotMissing)
{
    // A pass-through sub filter makes the cascade equal filter 0: nothing is left.
    const SplitFilterSet set = {Design(0, 3, 2000), Design(1, 3, 2000), Design(7, 1, 100)};
    SplitResponse low, sub;
    ComputeCombinedSplitResponse(set, low, sub);
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        // The level of nothing is minus infinity, which no int32_t can hold, so the curve has to
        // carry this fixed lowest value. Its pixel must still differ from kCurveNoValue, which
        // marks a point without a value.
        ASSERT_EQ(low.magnitude[i], INT32_MIN + 1) << i;
        ASSERT_NE(low.pixels[i], kCurveNoValue) << i;
    }
}

TEST(BandSplit, ValuesAreTheCurvesBeforeTruncation)
{
    SplitFilterSet set{Design(0, 3, 2000), Design(1, 3, 2000), Design(2, 3, 200)};
    SplitResponse drawn, drawnLow, drawnSub;
    SplitResponseValues values, low, sub;
    ComputeSplitFilterResponse(set[1], drawn);
    ComputeSplitFilterValues(set[1], values);
    ComputeCombinedSplitResponse(set, drawnLow, drawnSub);
    ComputeCombinedSplitValues(set, low, sub);
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        // Truncation goes toward zero: -0.2 dB is -0.73 pixels and gives 0, where rounding down
        // would give -1. These checks are exact, so scaling in a different order of operations
        // could break them.
        EXPECT_EQ(drawn.pixels[i], static_cast<int32_t>(std::trunc(values.db[i] * 22.0 / 6.0))) << i;
        EXPECT_EQ(drawn.phase[i], static_cast<int32_t>(std::trunc(values.phase[i] * 65536.0))) << i;
        EXPECT_EQ(drawnLow.magnitude[i], static_cast<int32_t>(std::trunc(low.db[i] * 65536.0))) << i;
        EXPECT_EQ(drawnSub.pixels[i], static_cast<int32_t>(std::trunc(sub.db[i] * 22.0 / 6.0))) << i;
    }
}

}  // namespace
