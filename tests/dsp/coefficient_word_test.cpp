/*
 * Checks the 32-bit coefficient word and the integer curve values, both of which limit large input
 * instead of letting it wrap. Tables fix single results, and a random round trip covers the word
 * range between its limits. Both formats set a code apart: one word exponent stands for zero, and
 * one integer marks a curve point without a value.
 */
#include "dsp/coefficient_word.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "dsp/curve_value.h"

namespace {

// The decoded value has its own field because encoding loses precision: 0.1 comes back as its
// single precision neighbour and 0 as 2^-49.
struct WordCase {
    double value;
    CoefficientWord word;
    double decoded;
};

const double kTwoToMinus49 = std::ldexp(1.0, -49);

TEST(CoefficientWord, EncodesAndDecodesTheFormatTable)
{
    // For these values near 1.0 the top byte counts powers of two from 0x11, bit 23 is the sign
    // and the low 23 bits are the fraction. 0.1 is 1.6 * 2^-4, so the byte is 0x11 - 4 = 0x0D and
    // the fraction 0.6 * 2^23 rounds to 0x4CCCCD.
    const WordCase cases[] = {
        {1.0, 0x11000000, 1.0},
        {0.5, 0x10000000, 0.5},
        {2.0, 0x12000000, 2.0},
        {-1.0, 0x11800000, -1.0},
        {0.1, 0x0D4CCCCD, 0.10000000149011612},
        {0.0, 0x20000000, kTwoToMinus49},
        {-0.0, 0x20000000, kTwoToMinus49},
        {1e-20, 0x20000000, kTwoToMinus49},
        {-1e-20, 0x20000000, kTwoToMinus49},
        {40000.0, 0x1F7FFFFF, 32767.998046875},
        {-40000.0, 0x1FFFFFFF, -32767.998046875},
        {std::ldexp(1.0, -48), 0x21000000, std::ldexp(1.0, -48)},
        // Just below 2^15 but rounding up to it in single precision.
        {32767.999, 0x1F7FFFFF, 32767.998046875},
        {-32767.999, 0x1FFFFFFF, -32767.998046875},
        {std::numeric_limits<double>::infinity(), 0x1F7FFFFF, 32767.998046875},
        {-std::numeric_limits<double>::infinity(), 0x1FFFFFFF, -32767.998046875},
        {std::numeric_limits<double>::quiet_NaN(), 0x1F7FFFFF, 32767.998046875},
        {-std::numeric_limits<double>::quiet_NaN(), 0x1FFFFFFF, -32767.998046875},
        {1e300, 0x1F7FFFFF, 32767.998046875},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.value);
        const CoefficientWord w = EncodeCoefficientWord(c.value);
        EXPECT_EQ(w, c.word) << std::hex << w;
        EXPECT_EQ(DecodeCoefficientWord(c.word), c.decoded);
    }
}

TEST(CoefficientWord, DecodesTheZeroCodeWhateverItsOtherBits)
{
    // Neither the sign bit nor the fraction matters here: 0x20800000 decodes to a positive value
    // as well.
    for (CoefficientWord w : {0x20000000u, 0x20800000u, 0x207FFFFFu, 0xE0000000u, 0x80000000u})
        EXPECT_EQ(DecodeCoefficientWord(w), kTwoToMinus49) << std::hex << w;
    // The smallest exponent above the zero code is still a value.
    EXPECT_EQ(DecodeCoefficientWord(0x21800000), -std::ldexp(1.0, -48));
}

TEST(CoefficientWord, RoundTripIsTheSinglePrecisionValue)
{
    std::mt19937_64 random(20261227);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    // These exponents run from the smallest value above the zero code up to the last power of two
    // before saturation at 2^15.
    std::uniform_int_distribution<int> exponent(-48, 14);
    std::bernoulli_distribution negative(0.5);
    for (int n = 0; n < 20000; ++n) {
        double x = std::ldexp(mantissa(random), exponent(random));
        if (negative(random))
            x = -x;
        // Doubles above 32767.9990234375 become 32768 in single precision, although they were
        // drawn below the limit.
        const float single = static_cast<float>(x);
        if (std::fabs(single) >= 32768.0f)
            continue;  // rounded up into the saturated range
        ASSERT_EQ(DecodeCoefficientWord(EncodeCoefficientWord(x)), static_cast<double>(single)) << x;
    }
}

TEST(CoefficientWord, StabilityOfTheDecodedDenominator)
{
    // The fields carry the negated coefficients, just as words 3 and 4 store them.
    struct Case {
        double minusA1, minusA2;
        bool stable;
    };
    // Poles of 1 + a1 z^-1 + a2 z^-2: inside exactly when |a2| < 1 and |a1| < 1 + a2.
    const Case cases[] = {
        {0.0, 0.0, true},     {1.9, -0.95, true}, {-1.9, -0.95, true}, {0.5, 0.3, true},
        {0.0, -1.0, false},   {2.0, -1.0, false}, {1.5, -0.4, false},  {0.0, 1.0, false},
        {1.0, -0.0, false},   {0.6, 0.5, false},
    };
    for (const Case& c : cases) {
        // Replacing just the denominator words leaves a valid numerator. For 0.6 and 0.5, a1 is
        // -0.6 and a2 is -0.5, so 0.6 < 1 - 0.5 fails and the section is unstable.
        BiquadWords w = kUnityBiquadWords;
        w[3] = EncodeCoefficientWord(c.minusA1);
        w[4] = EncodeCoefficientWord(c.minusA2);
        EXPECT_EQ(IsStableBiquad(w), c.stable) << c.minusA1 << " " << c.minusA2;
    }
}

TEST(CurveValue, ConvertsWithoutProducingTheNoValueMarkByAccident)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int32_t expected;
    };
    // Fractions are cut towards zero, not rounded down: -2.85 gives -2. The lower limit is
    // INT32_MIN + 1, which keeps very low values apart from the mark that NaN gives.
    const Case cases[] = {
        {2.85, 2},
        {-2.85, -2},
        {-0.999, 0},
        {2147483646.9, 2147483646},
        {3e9, INT32_MAX},
        {-2147483648.0, INT32_MIN + 1},
        {-3e9, INT32_MIN + 1},
        {inf, INT32_MAX},
        {-inf, INT32_MIN + 1},
        {std::numeric_limits<double>::quiet_NaN(), kCurveNoValue},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToCurveInt(c.value), c.expected) << c.value;
}

TEST(CurveValue, SumsSaturateAndKeepMissingPoints)
{
    struct Case {
        int32_t a, b, expected;
    };
    // The mark absorbs the other operand on either side. -4000000000 does not fit in 32 bits and
    // stops at INT32_MIN + 1, so a low sum does not turn into a missing point.
    const Case cases[] = {
        {5, -7, -2},
        {INT32_MAX, 1, INT32_MAX},
        {INT32_MIN + 1, -1, INT32_MIN + 1},
        {-2000000000, -2000000000, INT32_MIN + 1},
        {kCurveNoValue, 3, kCurveNoValue},
        {3, kCurveNoValue, kCurveNoValue},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddCurveValues(c.a, c.b), c.expected) << c.a << " + " << c.b;
    for (int32_t v : EmptyCurve())
        ASSERT_EQ(v, kCurveNoValue);
}

}  // namespace
