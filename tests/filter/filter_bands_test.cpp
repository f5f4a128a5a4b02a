// A page's band data: its defaults, the designable Fc, the bass feature's BQ1,
// the APEQ dispatch of the preset words and the exporters' coefficient getter.
#include "filter/filter_bands.h"

#include <gtest/gtest.h>

#include "dsp/apeq_design.h"
#include "link/register_images.h"
#include "tests/support/program_state_scope.h"

namespace {

// Peaking 1000 Hz, 6 dB, Q 0.7 from the reference data (tests/dsp/reference/apeq.txt).
constexpr BiquadWords kPeakPlain = {0x11041410, 0x11F7461B, 0x106773BD, 0x1177461B, 0x10EF9BDD};
// The same peak in its difference form. The last two words equal those of the plain form, so just
// the first three tell the two apart.
constexpr BiquadWords kPeakDiff = {0x0C032116, 0x20000000, 0x0C832116, 0x1177461B, 0x10EF9BDD};

class FilterBandsTest : public ::testing::Test {
protected:
    // Sets the design inputs only. The words stay as they were until a design call runs, and
    // kPeakPlain and kPeakDiff fit these four values and no others.
    static void SetPeak(CFilterBands& bands, int band)
    {
        bands.m_type[band] = static_cast<uint8_t>(BiquadType::Peaking);
        bands.m_fc[band] = 1000;
        bands.m_gain[band] = 6.0;
        bands.m_q[band] = 0.7;
    }
    // The registers and the bass settings are globals, while the bands are built inside each test.
    // As a fixture member this scope is constructed before the test body and destroyed after it.
    CProgramStateScope m_state;
};

}  // namespace

TEST_F(FilterBandsTest, DefaultsAreBypassAtTwentyHertzWithUnityWords)
{
    CFilterBands bands(0);
    // Several values are changed before the reset, so the checks cannot pass merely because the
    // object was new.
    SetPeak(bands, 3);
    bands.m_apeqEnable[2] = 1;
    bands.m_limit[2] = 1;
    bands.m_apeqWords[7] = 0x12345678;
    bands.m_thresholdPos[1] = 90;
    bands.ResetDefaults();
    for (int b = 0; b < kEqBands; ++b) {
        EXPECT_EQ(bands.m_type[b], 0) << b;
        EXPECT_EQ(bands.m_fc[b], 20) << b;
        EXPECT_EQ(bands.m_gain[b], 1.0) << b;
        EXPECT_EQ(bands.m_q[b], 0.7) << b;
        EXPECT_EQ(bands.m_words[b], kUnityBiquadWords) << b;
    }
    // The words are stored parameter by parameter with six bands in each group, at 6 * p + k.
    // Index 7, overwritten above, is parameter 1 of band 1.
    const CoefficientWord expected[5] = {0x10000000, 0x11000000, 0x11000000, 0x20000000, 0x11000000};
    for (int k = 0; k < kApeqBands; ++k) {
        EXPECT_EQ(bands.m_apeqEnable[k], 0);
        EXPECT_EQ(bands.m_limit[k], 0);
        EXPECT_EQ(bands.m_apeqDiff[k], kUnityBiquadWords);
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(bands.m_apeqWords[6 * p + k], expected[p]) << "k " << k << " p " << p;
    }
    // Threshold positions are not band data of the reset.
    EXPECT_EQ(bands.m_thresholdPos[1], 90);
    EXPECT_EQ(bands.m_thresholdPos[0], 40);
}

// The stored Fc is never altered; the limit applies to the design alone. Zero and negative values
// are designed at 20, but 5 is designed as 5, unlike a typed 5, which CommitFcText turns into 20.
TEST_F(FilterBandsTest, AnFcOutsideTheRangeIsKeptButDesignedAtItsEnd)
{
    struct Case {
        int stored;
        int designedAt;
    };
    for (const Case c : {Case{70000, 50000}, Case{50000, 50000}, Case{-5, 20}, Case{0, 20}, Case{5, 5},
                         Case{1000, 1000}}) {
        CFilterBands bands(0);
        bands.m_type[4] = static_cast<uint8_t>(BiquadType::LPF);
        bands.m_fc[4] = c.stored;
        bands.m_q[4] = 0.7;
        bands.DesignBiquad(4, 96000.0);
        BiquadWords expected{};
        // The gain passed here is 1.0, the default that the band under test keeps.
        DesignBiquad(expected, BiquadType::LPF, 1.0, c.designedAt, 0.7);
        EXPECT_EQ(bands.m_words[4], expected) << c.stored;
        EXPECT_EQ(bands.m_fc[4], c.stored);
    }
}

TEST_F(FilterBandsTest, TheHoldFlagKeepsTheWords)
{
    CFilterBands bands(0);
    SetPeak(bands, 2);
    // Words that the peak settings cannot produce, so a design that ran in spite of the flag would
    // be seen.
    bands.m_words[2] = kSilentBiquadWords;
    bands.m_nHold = 1;
    bands.DesignBiquad(2, 96000.0);
    EXPECT_EQ(bands.m_words[2], kSilentBiquadWords);
    bands.m_nHold = 0;
    bands.DesignBiquad(2, 96000.0);
    EXPECT_EQ(bands.m_words[2], kPeakPlain);
}

// Either register is enough. The cases fit bits 6-4 of 0x00 being 1, with bit 7 ignored (0x90), or
// bits 1-0 of 0x0F being 2, with bit 2 ignored (0x06).
TEST_F(FilterBandsTest, TheBassFeatureOwnsBq1ByRegisterZeroOrFifteenOfItsChip)
{
    struct Case {
        uint8_t reg00;
        uint8_t reg0F;
        bool owned;
    };
    const Case cases[] = {
        {0x10, 0x00, true}, {0x90, 0x00, true}, {0x30, 0x00, false}, {0x70, 0x00, false},
        {0x00, 0x02, true}, {0x00, 0x06, true}, {0x00, 0x01, false}, {0x00, 0x03, false},
    };
    for (const Case& c : cases) {
        for (int chip : {0, 1}) {
            // Clears what the previous case left, since a register still set would claim BQ1 in a
            // case that expects false.
            ResetRegisterImages();
            std::atomic<uint8_t>* image = chip == 0 ? g_RegisterImage1 : g_RegisterImage2;
            image[0x00] = c.reg00;
            image[0x0F] = c.reg0F;
            EXPECT_EQ(CFilterBands(chip).SubrixOwnsBq1(), c.owned) << int(c.reg00) << " " << int(c.reg0F);
            // The other chip's registers do not count.
            EXPECT_FALSE(CFilterBands(1 - chip).SubrixOwnsBq1());
        }
    }
}

TEST_F(FilterBandsTest, AnOwnedBq1IsDesignedFromTheBassFeatureOfItsChip)
{
    // Bits 1-0 are 2, which hands BQ1 of chip 2 to the bass feature. The peak entered below for
    // that band must then have no effect.
    g_RegisterImage2[0x0F] = 0x02;
    g_SubrixFilterType[1] = 1;
    g_SubrixFc[1].Set("80");
    g_SubrixQ[1].Set("1.2");
    CFilterBands bands(1);
    SetPeak(bands, 0);
    bands.DesignBiquad(0, 96000.0);
    BiquadWords expected{};
    DesignSubrixBiquad(expected, SubrixSettings{1, "80", "1.2"}, 96000.0);
    EXPECT_EQ(bands.m_words[0], expected);
    EXPECT_NE(bands.m_words[0], kPeakPlain);
    // The stored words are spoiled on purpose: the getter must still give the bass feature's word
    // for an owned BQ1.
    bands.m_words[0] = kUnityBiquadWords;
    EXPECT_EQ(bands.GetCoeff(0, 3), expected[3]);
}

TEST_F(FilterBandsTest, PresetWordsTakeTheApeqModeOfBq7ToBq12FromTheirRegister)
{
    // BQ8 by 0x12 bits 3-2 and BQ11 by 0x14 bits 1-0; BQ9 is enabled, not APEQ.
    g_RegisterImage1[0x12] = 0x18;
    // 0x18 holds 2 in bits 3-2 for BQ8 and 1 in bits 5-4 for BQ9. 0x02 holds 2 for BQ11 and leaves
    // BQ12 at 0. Of the four bands set below, 7 and 10 are thus APEQ, and 8 and 11 are not.
    g_RegisterImage1[0x14] = 0x02;
    CFilterBands bands(0);
    for (int band : {7, 8, 10, 11})
        SetPeak(bands, band);
    std::array<BiquadWords, kEqBands> words{};
    // No design call comes before this one, so the words have to be designed here from the bands'
    // settings.
    bands.GetBiquadWords(words);
    EXPECT_EQ(words[7], kPeakDiff);
    EXPECT_EQ(words[10], kPeakDiff);
    EXPECT_EQ(words[8], kPeakPlain);
    EXPECT_EQ(words[11], kPeakPlain);
    EXPECT_EQ(words[0], kUnityBiquadWords);
    // The parameter words of an APEQ band follow its gain (reference P0 and P2).
    EXPECT_EQ(bands.m_apeqWords[1], 0x10004DCFu);
    // Index 13 is 6 * 2 + 1, parameter 2 of APEQ band 1, which is BQ8.
    EXPECT_EQ(bands.m_apeqWords[13], 0x107EC982u);
}

TEST_F(FilterBandsTest, TheExportersSeeDifferenceWordsOnlyForTickedApeqBands)
{
    for (int chip : {0, 1}) {
        ResetRegisterImages();
        // The register says APEQ for BQ8; the band's own flag decides.
        (chip == 0 ? g_RegisterImage1 : g_RegisterImage2)[0x12] = 0x08;
        CFilterBands bands(chip);
        SetPeak(bands, 7);
        // APEQ band 1 is band 7 of the sixteen, as the APEQ bands start at index 6.
        bands.DesignApeqBiquad(96000.0, 1);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(bands.GetCoeff(7, c), kPeakPlain[c]) << "chip " << chip << " c " << c;
        // Only the flag changes and nothing is designed again: both forms are kept after a design,
        // and the getter chooses between them.
        bands.m_apeqEnable[1] = 1;
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(bands.GetCoeff(7, c), kPeakDiff[c]) << "chip " << chip << " c " << c;
    }
}

TEST_F(FilterBandsTest, ThresholdWordsComeFromTheTableAndReportAChange)
{
    CFilterBands bands(0);
    EXPECT_FALSE(bands.SetThresholdWord(2, 40));  // 0 dB is the default word
    // The result says whether the stored word changed, so the same position a second time gives
    // false. Index 26 is 6 * 4 + 2, the fifth parameter of APEQ band 2.
    EXPECT_TRUE(bands.SetThresholdWord(2, 45));
    EXPECT_EQ(bands.m_apeqWords[26], 0x11078000u);
    EXPECT_FALSE(bands.SetThresholdWord(2, 45));
    EXPECT_TRUE(bands.SetThresholdWord(2, 0));
    EXPECT_EQ(bands.m_apeqWords[26], 0x0F008000u);
}
