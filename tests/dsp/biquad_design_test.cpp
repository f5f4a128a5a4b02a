/*
 * Pins down the five coefficient words that the designers write: b0, b1, b2 and then a1 and a2
 * with their signs flipped. Two tests compare whole word sets with reference rows, and the rest
 * look at edge inputs, the filter page step and the pair evaluation. For input that gives no
 * usable filter DesignBiquad falls back to unity, while DesignSubrixBiquad falls back to silence.
 * Several tests first fill the output with a pattern that differs from the expected result, so a
 * call that writes nothing fails.
 */
#include "dsp/biquad_design.h"

#include <cmath>
#include <complex>
#include <string>

#include <gtest/gtest.h>

#include "dsp/coefficient_word.h"
#include "tests/dsp/reference_data.h"

namespace {

// Serves both as a starting pattern that exposes a call that wrote nothing and as the held value
// that has to survive one.
BiquadWords Filled(CoefficientWord w)
{
    return {w, w, w, w, w};
}

// Largest pole radius of the decoded denominator, from the quadratic's roots.
double PoleRadius(const BiquadWords& w)
{
    // Words 3 and 4 hold the negated a1 and a2, so the signs are turned back before solving z^2 +
    // a1 z + a2 = 0.
    const double a1 = -DecodeCoefficientWord(w[3]);
    const double a2 = -DecodeCoefficientWord(w[4]);
    // The root is taken in complex numbers because resonant filters have a negative discriminant,
    // for which a real square root is NaN. Words of 1.9 and -0.95 give 3.61 - 3.8 = -0.19 and a
    // radius of sqrt(0.95), about 0.975.
    const std::complex<double> root = std::sqrt(std::complex<double>(a1 * a1 - 4.0 * a2, 0.0));
    return std::max(std::abs((-a1 + root) / 2.0), std::abs((-a1 - root) / 2.0));
}

TEST(BiquadDesign, MatchesTheIndependentCookbookTable)
{
    ReferenceFile ref("designs.txt");
    // An empty table would skip the loop and pass without comparing anything.
    ASSERT_GT(ref.LineCount(), 100u);
    while (!ref.AtEnd()) {
        // A row holds type, fc, gain and q, followed from column 4 on by the expected words.
        const auto& t = ref.Next();
        const int type = std::stoi(t[0]);
        const int fc = std::stoi(t[1]);
        const double gain = ReferenceFile::Number(t[2]);
        const double q = ReferenceFile::Number(t[3]);
        BiquadWords out = Filled(0xDEADBEEF);
        DesignBiquad(out, static_cast<BiquadType>(type), gain, fc, q);
        EXPECT_EQ(out, ReferenceFile::Words(t, 4)) << "type " << type << " fc " << fc << " gain " << gain << " q " << q;
    }
}

TEST(BiquadDesign, GainAndPassThroughEdgeCases)
{
    BiquadWords out{};
    DesignBiquad(out, BiquadType::Gain, 6.0, 1000, 0.7);
    // 6 dB is 10^(6/20) = 1.99526. The top byte 0x11 marks the range from 1 to 2, and 0x7F64C1 /
    // 2^23 = 0.99526 is the fraction.
    EXPECT_EQ(out, (BiquadWords{0x117F64C1, kCoefficientZero, kCoefficientZero, kCoefficientZero, kCoefficientZero}));
    EXPECT_EQ(DecodeCoefficientWord(out[0]), static_cast<double>(static_cast<float>(1.9952623149688795)));
    // The casts pass bare numbers, so that type values which need not name an enumerator are
    // covered too.
    for (BiquadType type : {BiquadType::ByPass, BiquadType::Invert, static_cast<BiquadType>(12),
                            static_cast<BiquadType>(255)}) {
        out = Filled(0);
        DesignBiquad(out, type, 6.0, 1000, 2.0);
        EXPECT_EQ(out, kUnityBiquadWords) << static_cast<int>(type);
    }
}

TEST(BiquadDesign, ZeroGainShelvesAndPeaksAreFlat)
{
    // At 0 dB the cookbook amplitude 10^(0/40) is 1, which makes the numerator and denominator
    // formulas coincide. The minus signs below undo the negation of words 3 and 4.
    for (BiquadType type : {BiquadType::Peaking, BiquadType::LowShelf, BiquadType::HighShelf}) {
        BiquadWords out{};
        DesignBiquad(out, type, 0.0, 1000, 0.7);
        // Numerator equals denominator: b0 = 1, b1 = a1, b2 = a2 within the word rounding.
        EXPECT_NEAR(DecodeCoefficientWord(out[0]), 1.0, 1e-6);
        EXPECT_NEAR(DecodeCoefficientWord(out[1]), -DecodeCoefficientWord(out[3]), 1e-6);
        EXPECT_NEAR(DecodeCoefficientWord(out[2]), -DecodeCoefficientWord(out[4]), 1e-6);
    }
}

TEST(BiquadDesign, NeverProducesAPoleOnOrOutsideTheUnitCircle)
{
    const BiquadType poleTypes[] = {BiquadType::Peaking, BiquadType::LowShelf, BiquadType::HighShelf,
                                    BiquadType::Notch,   BiquadType::LPF,      BiquadType::HPF,
                                    BiquadType::BPF0,    BiquadType::BPF1,     BiquadType::AllPass};
    for (BiquadType type : poleTypes) {
        SCOPED_TRACE(static_cast<int>(type));
        BiquadWords out{};
        // Just below half the sample rate the design stands and its poles are inside.
        DesignBiquad(out, type, 6.0, 47990, 0.7);
        EXPECT_NE(out, kUnityBiquadWords);
        EXPECT_LT(PoleRadius(out), 1.0);
        // At 48000 sin(w0) is zero and the poles would lie on the circle; at 50000 it is negative
        // and they would lie outside.
        for (int fc : {48000, 50000}) {
            DesignBiquad(out, type, 6.0, fc, 0.7);
            EXPECT_EQ(out, kUnityBiquadWords) << fc;
        }
        // A negative q turns the sign of alpha in the same way, even at a harmless frequency.
        DesignBiquad(out, type, 6.0, 1000, -0.7);
        EXPECT_EQ(out, kUnityBiquadWords);
    }
}

TEST(BiquadDesign, PageBandUsesTheLow16BitsOfFcAndGuardsFsAndQ)
{
    // The sum is 66536, whose low 16 bits are 1000. Taken whole it would lie above half the sample
    // rate and give unity, so the comparison with the 1000 Hz design would fail.
    BiquadBand band{BiquadType::Peaking, 1000 + 65536, 6.0, 0.7};
    BiquadWords page{}, free{};
    DesignBiquad(page, band, 96000.0);
    DesignBiquad(free, BiquadType::Peaking, 6.0, 1000, 0.7);
    EXPECT_EQ(page, free);

    // A q of zero would divide by zero in alpha. The ByPass band has a usable fc and q, so its
    // unity result comes from the type alone.
    const BiquadBand unityBands[] = {{BiquadType::Peaking, 1000, 6.0, 0.0},
                                     {BiquadType::Peaking, 1000, 6.0, -2.0},
                                     {BiquadType::ByPass, 1000, 6.0, 0.7}};
    for (const BiquadBand& b : unityBands) {
        page = Filled(0);
        DesignBiquad(page, b, 96000.0);
        EXPECT_EQ(page, kUnityBiquadWords);
    }
    page = Filled(0);
    DesignBiquad(page, band, 0.0);
    EXPECT_EQ(page, kUnityBiquadWords);
}

TEST(BiquadDesign, PageStepHonoursHoldAndTheBassFeature)
{
    const BiquadBand band{BiquadType::LPF, 2000, 0.0, 0.7};
    const SubrixSettings subrix{0, "80", "0.7"};
    BiquadWords expectedBand{}, expectedSubrix{};
    DesignBiquad(expectedBand, band, 96000.0);
    DesignSubrixBiquad(expectedSubrix, subrix, 96000.0);
    // With equal designs the table below could not tell which source had been used.
    ASSERT_NE(expectedBand, expectedSubrix);

    struct Case {
        int band;
        bool hold, owns;
        bool designed;
        const BiquadWords* expected;
    };
    const BiquadWords held = Filled(0x12345678);
    // Hold wins even when the bass feature owns the band. Without hold, an owned band 0 takes the
    // subrix design, while band 1 keeps its own design although the ownership flag is set.
    const Case cases[] = {
        {0, true, true, false, &held},          {3, true, false, false, &held},
        {0, false, true, true, &expectedSubrix}, {1, false, true, true, &expectedBand},
        {0, false, false, true, &expectedBand},
    };
    for (const Case& c : cases) {
        BiquadWords out = held;
        // The return value says whether the words were written; on hold it is false and the
        // caller's words stay as they were.
        EXPECT_EQ(DesignFilterPageBand(out, c.band, band, 96000.0, c.hold, c.owns, subrix), c.designed);
        EXPECT_EQ(out, *c.expected) << "band " << c.band << " hold " << c.hold << " owns " << c.owns;
    }
}

TEST(BiquadDesign, BassFeatureOwnershipFromTheImageBytes)
{
    struct Case {
        uint8_t reg00, reg0F;
        bool owns;
    };
    // In the first byte bit 4 must be set and bit 5 clear: 0x1F and 0x90 count, 0x30 does not. In
    // the second, bit 1 must be set and bit 0 clear: 0xFE counts, 0x03 does not. Either byte is
    // enough by itself.
    const Case cases[] = {{0x10, 0x00, true}, {0x1F, 0x00, true}, {0x90, 0x00, true}, {0x20, 0x00, false},
                          {0x30, 0x00, false}, {0x00, 0x02, true}, {0x00, 0xFE, true}, {0x00, 0x01, false},
                          {0x00, 0x03, false}, {0x00, 0x00, false}};
    for (const Case& c : cases)
        EXPECT_EQ(SubrixOwnsBq1(c.reg00, c.reg0F), c.owns) << std::hex << int(c.reg00) << " " << int(c.reg0F);
}

TEST(BiquadDesign, BassFeatureMatchesTheIndependentDesigns)
{
    ReferenceFile ref("subrix.txt");
    ASSERT_GT(ref.LineCount(), 5u);
    while (!ref.AtEnd()) {
        const auto& t = ref.Next();
        // Both stay text because the settings carry them that way and the design does the parsing.
        const std::string fc = t[1], q = t[2];
        BiquadWords out = Filled(0xDEADBEEF);
        DesignSubrixBiquad(out, SubrixSettings{std::stoi(t[0]), fc, q}, 96000.0);
        EXPECT_EQ(out, ReferenceFile::Words(t, 3)) << "type " << t[0] << " fc " << fc << " q " << q;
    }
}

TEST(BiquadDesign, BassFeatureWithoutAUsableQIsSilent)
{
    // Empty or non-numeric text has the same result as a q of zero or below.
    for (const char* q : {"0", "", "abc", "-0.7", "0.0"}) {
        BiquadWords out{};
        DesignSubrixBiquad(out, SubrixSettings{0, "80", q}, 96000.0);
        EXPECT_EQ(out, kSilentBiquadWords) << '"' << q << '"';
    }
    // Other types: the numerator words are zero, and the denominator that
    // would sit on the unit circle is replaced by 1.
    BiquadWords out{};
    DesignSubrixBiquad(out, SubrixSettings{2, "80", "0.7"}, 96000.0);
    EXPECT_EQ(out, kSilentBiquadWords);
}

TEST(BiquadDesign, EvalBiquadPairGivesTheConjugateSections)
{
    BiquadPairWords pair{};
    DesignBiquad(pair[0], BiquadType::Peaking, 6.0, 1000, 1.0);
    DesignBiquad(pair[1], BiquadType::LPF, 0.0, 5000, 0.7);
    // The shortened two pi is off by about 1.6e-12, which moves w by less than 2e-14, far inside
    // the tolerances below.
    const double w = 6.283185307178 * 1000.0 / 96000.0;
    const BiquadPairValue v = EvalBiquadPair(pair, 1000.0f);
    for (int n = 0; n < 2; ++n) {
        const BiquadWords& s = pair[n];
        const std::complex<double> z = std::polar(1.0, w);  // e^{+jw}: the conjugate convention
        const std::complex<double> num = DecodeCoefficientWord(s[0]) + DecodeCoefficientWord(s[1]) / z +
                                         DecodeCoefficientWord(s[2]) / (z * z);
        // Subtracting the stored words gives 1 + a1/z + a2/z^2, because they are already negated.
        const std::complex<double> den =
            1.0 - DecodeCoefficientWord(s[3]) / z - DecodeCoefficientWord(s[4]) / (z * z);
        // Conjugation keeps the real part and flips the imaginary one, so magnitudes come out the
        // same under either convention.
        EXPECT_NEAR(v.numerator[n].real(), num.real(), 1e-12);
        EXPECT_NEAR(v.numerator[n].imag(), -num.imag(), 1e-12);
        EXPECT_NEAR(v.denominator[n].real(), den.real(), 1e-12);
        EXPECT_NEAR(v.denominator[n].imag(), -den.imag(), 1e-12);
    }
    // The peaking section's magnitude at its centre is its gain.
    EXPECT_NEAR(20.0 * std::log10(std::abs(v.numerator[0] / v.denominator[0])), 6.0, 1e-4);
}

}  // namespace
