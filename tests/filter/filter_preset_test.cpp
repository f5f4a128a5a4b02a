// The preset record: every field starts at zero, SPL points become complex values
// and the two-way records start with the graph's 137 frequencies.
#include "filter/filter_preset.h"

#include <cmath>

#include <gtest/gtest.h>

#include "dsp/frequency_table.h"

// Pins down how a fresh record looks, what the two conversion helpers return and what the reset
// does to the shared two-way records. The first three tests work on local values alone. The last
// one changes g_TwoWayPaths and then resets it, so it doesn't depend on what ran before.
TEST(FilterPresetTest, EveryFieldStartsAtZero)
{
    const FilterPreset preset;
    EXPECT_EQ(preset.polarity, 0);
    EXPECT_EQ(preset.split.mode, 0);
    EXPECT_EQ(preset.split.frequency, 0);
    EXPECT_EQ(preset.split.words, nullptr);
    for (const auto& kind : preset.crossover) {
        for (const auto& section : kind) {
            for (double c : section)
                EXPECT_EQ(c, 0.0);
        }
    }
    for (const BiquadSpecText& band : preset.bands) {
        EXPECT_EQ(band.type, 0);
        EXPECT_TRUE(band.Fc.empty());
    }
    EXPECT_EQ(preset.apeq[5].threshold, 0);
    EXPECT_EQ(preset.anyApeq, 0);
    EXPECT_EQ(preset.showEq + preset.showSpl + preset.showEqSpl2Lc, 0);
    EXPECT_EQ(preset.pointCount, 0);
    EXPECT_EQ(preset.registerPairCount, 0);
    EXPECT_EQ(preset.biquadWords[79], 0u);
    EXPECT_EQ(preset.splComplex[1][199], std::complex<double>(0.0, 0.0));
    EXPECT_EQ(preset.crossoverResponse[0], std::complex<double>(0.0, 0.0));
    EXPECT_EQ(preset.registerPairs[254].value, 0);
}

TEST(FilterPresetTest, SplPointsBecomeComplexValues)
{
    struct Case {
        double db;
        double phase;
        double re;
        double im;
    };
    // 10^(dB/20) on the unit circle at the phase; 6.0206 dB is a factor of 2.
    for (const Case c : {Case{0.0, 0.0, 1.0, 0.0}, Case{20.0, 90.0, 0.0, 10.0}, Case{-20.0, 180.0, -0.1, 0.0},
                         Case{6.0205999132796, -90.0, 0.0, -2.0}, Case{0.0, 45.0, std::sqrt(0.5), std::sqrt(0.5)}}) {
        // The phase is in degrees: 20 dB at 90 degrees gives 10^(20/20) = 10 along the imaginary
        // axis. The comparison needs a tolerance because the cosine of 90 degrees isn't exactly
        // zero in floating point.
        const std::complex<double> v = SplComplexValue(c.db, c.phase);
        EXPECT_NEAR(v.real(), c.re, 1e-9) << c.db << " " << c.phase;
        EXPECT_NEAR(v.imag(), c.im, 1e-9) << c.db << " " << c.phase;
    }
}

TEST(FilterPresetTest, TextsKeepAtMostOneHundredTwentySevenCharacters)
{
    EXPECT_EQ(PresetText("81.0"), "81.0");
    // The limit is inclusive: 127 characters pass uncut, while the 300 character text loses its
    // last 173.
    EXPECT_EQ(PresetText(std::string(127, '7')).size(), 127u);
    EXPECT_EQ(PresetText(std::string(300, '9')), std::string(127, '9'));
}

TEST(FilterPresetTest, TheTwoWayRecordsStartWithTheGraphFrequencies)
{
    // Dirty a different field in each record, so the checks after the loop prove that the reset
    // clears old values as well as filling in frequencies.
    g_TwoWayPaths[1].polarity = 1;
    g_TwoWayPaths[0].bands[3].Fc = "99";
    ResetTwoWayPaths();
    for (const FilterPreset& path : g_TwoWayPaths) {
        EXPECT_EQ(path.pointCount, 137);
        EXPECT_EQ(path.frequencies[0], 20);
        EXPECT_EQ(path.frequencies[120], 20000);
        EXPECT_EQ(path.frequencies[136], GraphFrequencyTable[136]);
        // The 137 points fill entries 0 to 136, so entry 137 is the first unused one and must stay
        // zero.
        EXPECT_EQ(path.frequencies[137], 0);
    }
    EXPECT_EQ(g_TwoWayPaths[1].polarity, 0);
    EXPECT_TRUE(g_TwoWayPaths[0].bands[3].Fc.empty());
}
