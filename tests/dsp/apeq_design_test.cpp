/*
 * Checks the words that realise an equaliser band both as a plain filter and as a scaled
 * difference. DesignApeqBiquad fills two sections of five words, and SetApeqGains gives four gain
 * words, the third being G - 1; plain filter H and difference D are tied by H = 1 + (G - 1) * D.
 * The tests compare these words with reference data, with that identity and with the fixed results
 * for settings that have no usable design. The last two cover the threshold table and its lookup
 * from a stored byte.
 */
#include "dsp/apeq_design.h"

#include <cmath>
#include <complex>

#include <gtest/gtest.h>

#include "dsp/biquad_design.h"
#include "tests/dsp/reference_data.h"

namespace {

// Prefills both outputs, so a set that the design call leaves unwritten can be told from one it
// wrote.
const BiquadWords kMarker = {0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};

// Evaluates a section at one frequency, for a sample rate of 96000 Hz. Words 3 and 4 hold the
// feedback coefficients with their sign already turned, hence the minus signs in the denominator.
std::complex<double> SectionAt(const BiquadWords& s, double freqHz)
{
    const std::complex<double> zi = std::polar(1.0, -6.283185307178 * freqHz / 96000.0);
    const std::complex<double> num =
        DecodeCoefficientWord(s[0]) + DecodeCoefficientWord(s[1]) * zi + DecodeCoefficientWord(s[2]) * zi * zi;
    const std::complex<double> den = 1.0 - DecodeCoefficientWord(s[3]) * zi - DecodeCoefficientWord(s[4]) * zi * zi;
    return num / den;
}

TEST(ApeqDesign, MatchesTheIndependentPlainDifferenceAndGainWords)
{
    ReferenceFile ref("apeq.txt");
    // Keeps a missing or shortened reference file from passing with few or no rows compared.
    ASSERT_GT(ref.LineCount(), 60u);
    while (!ref.AtEnd()) {
        // Fields 0 to 4 are type, centre frequency, gain, Q and limit flag; 5 to 9 are the plain
        // words, 10 to 14 the difference words and 15 to 18 the gain words.
        const auto& t = ref.Next();
        const BiquadBand band{static_cast<BiquadType>(std::stoi(t[0])), std::stoi(t[1]), ReferenceFile::Number(t[2]),
                              ReferenceFile::Number(t[3])};
        const bool limit = t[4] == "1";
        SCOPED_TRACE(testing::Message() << "type " << t[0] << " fc " << t[1] << " gain " << t[2] << " q " << t[3]
                                        << " limit " << limit);
        BiquadWords plain = kMarker, diff = kMarker;
        DesignApeqBiquad(plain, diff, band, limit, 96000.0);
        EXPECT_EQ(plain, ReferenceFile::Words(t, 5));
        EXPECT_EQ(diff, ReferenceFile::Words(t, 10));
        const std::array<CoefficientWord, 4> gains = SetApeqGains(band, limit);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(gains[i], ReferenceFile::Word(t[15 + i])) << "P" << i;
        // The overload without a limit flag has to match limit = false, so it is compared on those
        // rows only.
        if (!limit) {
            BiquadWords freePlain = kMarker, freeDiff = kMarker;
            DesignApeqBiquad(freePlain, freeDiff, band.type, band.fcHz, band.gainDb, band.q, 96000.0);
            EXPECT_EQ(freePlain, plain);
            EXPECT_EQ(freeDiff, diff);
        }
    }
}

TEST(ApeqDesign, PlainFilterIsOnePlusScaledDifference)
{
    const BiquadBand bands[] = {{BiquadType::Peaking, 1000, 6.0, 0.7},
                                {BiquadType::LowShelf, 200, -5.0, 0.9},
                                {BiquadType::HighShelf, 6000, 3.0, 0.7},
                                {BiquadType::Peaking, 2000, 0.0, 1.0}};
    for (const BiquadBand& band : bands) {
        BiquadWords plain{}, diff{};
        DesignApeqBiquad(plain, diff, band, false, 96000.0);
        // A gain of 0 dB is designed as 0.1 dB, which makes G about 1.0116 and keeps G - 1 off
        // zero. At 6 dB G is about 1.995, so the difference is scaled by 0.995.
        const double gd = std::pow(10.0, (band.gainDb == 0.0 ? 0.1 : band.gainDb) / 20.0);
        for (double f : {50.0, 500.0, 1000.0, 5000.0, 15000.0}) {
            const std::complex<double> h = SectionAt(plain, f);
            const std::complex<double> rebuilt = 1.0 + (gd - 1.0) * SectionAt(diff, f);
            // Both sets carry single-precision words; near DC their poles amplify that rounding.
            EXPECT_NEAR(std::abs(h - rebuilt), 0.0, 2e-4) << "type " << int(band.type) << " f " << f;
        }
    }
}

TEST(ApeqDesign, GainZeroUsesTheTenthOfADecibelWords)
{
    // 1/G and G - 1 at 0.1 dB are exactly the first and third Limit words.
    const std::array<CoefficientWord, 4> expected = {kApeqLimitWords[0], kCoefficientOne, kApeqLimitWords[2],
                                                     kCoefficientZero};
    EXPECT_EQ(SetApeqGains({BiquadType::Peaking, 1000, 0.0, 0.7}, false), expected);
    // ByPass ignores its 9 dB and gets the same words as a gain of 0.
    EXPECT_EQ(SetApeqGains({BiquadType::ByPass, 1000, 9.0, 0.7}, false), expected);
    EXPECT_EQ(SetApeqGains({BiquadType::Peaking, 1000, 0.1, 0.7}, false), expected);
    // With the limit flag set, the band's own gain plays no part.
    EXPECT_EQ(SetApeqGains({BiquadType::Peaking, 1000, 9.0, 0.7}, true), kApeqLimitWords);
    const std::array<CoefficientWord, 4> sixDb = SetApeqGains({BiquadType::Peaking, 1000, 6.0, 0.7}, false);
    // g is rounded to float before 1 / g and g - 1 are formed; the comparisons are exact, so the
    // order of rounding matters.
    const float g = static_cast<float>(std::pow(10.0, 0.3));
    EXPECT_EQ(DecodeCoefficientWord(sixDb[0]), static_cast<double>(static_cast<float>(1.0 / g)));
    EXPECT_EQ(DecodeCoefficientWord(sixDb[2]), static_cast<double>(static_cast<float>(g - 1.0)));
}

TEST(ApeqDesign, TypesAboveHighShelfPassThroughWithoutDividingByZero)
{
    BiquadWords plain = kMarker, diff = kMarker;
    DesignApeqBiquad(plain, diff, BiquadType::Notch, 1000, 6.0, 0.7, 96000.0);
    EXPECT_EQ(plain, kUnityBiquadWords);
    EXPECT_EQ(diff, kSilentBiquadWords);
}

TEST(ApeqDesign, UnstableDesignGivesUnityPlainAndSilentDifference)
{
    // Half of 96000 Hz is 48000, so these two lie at and above the highest frequency the sample
    // rate can carry.
    for (int fc : {48000, 50000}) {
        BiquadWords plain = kMarker, diff = kMarker;
        DesignApeqBiquad(plain, diff, BiquadType::Peaking, fc, 6.0, 0.7, 96000.0);
        EXPECT_EQ(plain, kUnityBiquadWords) << fc;
        EXPECT_EQ(diff, kSilentBiquadWords) << fc;
    }
    // Q <= 0 follows the Q = 0 rule: the difference set is left as it was.
    BiquadWords plain = kMarker, diff = kMarker;
    DesignApeqBiquad(plain, diff, BiquadType::Peaking, 1000, 6.0, -0.7, 96000.0);
    EXPECT_EQ(plain, kUnityBiquadWords);
    EXPECT_EQ(diff, kMarker);
}

// 10^(-dB/20) with its fraction rounded to 9 bits, built without the encoder.
CoefficientWord NineBitWord(double db)
{
    const double v = std::pow(10.0, -db / 20.0);
    // For 12 dB, v is about 0.2512, so e is -2 and the remaining fraction 0.0048 gives m9 = 2. The
    // word is (15 << 24) | (2 << 14) = 0x0F008000.
    int e = static_cast<int>(std::floor(std::log2(v)));
    long m9 = std::lround((v / std::ldexp(1.0, e) - 1.0) * 512.0);
    // A fraction rounded up to 512 would spill out of its nine bits into bit 23, so it is carried
    // into the exponent.
    if (m9 == 512) {
        m9 = 0;
        ++e;
    }
    return (static_cast<CoefficientWord>((e + 17) & 0x3F) << 24) | (static_cast<CoefficientWord>(m9) << 14);
}

TEST(ApeqThreshold, TableFollowsItsDecibelRule)
{
    // The scale is not even: the first 40 positions cover 12 dB, the other 87 cover 57 dB.
    EXPECT_EQ(ApeqThresholdDb(0), 12.0);
    EXPECT_EQ(ApeqThresholdDb(40), 0.0);
    EXPECT_EQ(ApeqThresholdDb(127), -57.0);
    EXPECT_EQ(ApeqThresholdTable[40], kCoefficientOne);
    for (int p = 0; p < kApeqThresholdPositions; ++p) {
        if (p == 28 || p == 87)
            continue;  // one rounding step off the rule in the chip's table
        EXPECT_EQ(ApeqThresholdTable[p], NineBitWord(ApeqThresholdDb(p))) << "position " << p;
    }
    EXPECT_EQ(ApeqThresholdTable[28], 0x10574000u);
    EXPECT_EQ(ApeqThresholdTable[87], 0x115BC000u);
}

TEST(ApeqThreshold, StoredByteSelectsAPositionAndIsClamped)
{
    struct Case {
        int byte;
        int position;
    };
    // The position is the byte minus 128, held to 0 to 127. 0xA8 is 168 and gives 40, the 0 dB
    // entry; 127 and 256 fall just outside and give 0 and 127.
    const Case cases[] = {{0xA8, 40}, {128, 0}, {255, 127}, {200, 72}, {127, 0}, {0, 0}, {-5, 0}, {256, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(ApeqThresholdWord(c.byte), ApeqThresholdTable[c.position]) << c.byte;
}

}  // namespace
