/*
 * Checks that a band turns its type, frequency, gain and Q fields into the same coefficient words
 * as the free design functions give for the same numbers. The tests write the fields directly and
 * then call Compute, which refreshes the stored words. The APEQ band keeps a plain set, a
 * difference set and a set of APEQ words; its enable flag and type decide which of the first two
 * GetCoefficients hands out. GetGain and IsLocked follow the flags even without a Compute.
 */
#include "dsp/unit_bq.h"

#include <cmath>
#include <memory>
#include <type_traits>

#include <gtest/gtest.h>

#include "dsp/apeq_design.h"
#include "dsp/biquad_design.h"
#include "dsp/unit_apeq.h"

namespace {

TEST(UnitBQ, StartsAsAPassThroughBand)
{
    const UnitBQ unit;
    EXPECT_EQ(unit.m_Type, 0);
    EXPECT_EQ(unit.m_Fc, 20);
    EXPECT_EQ(unit.m_Gain, 1.0);
    // The literal is 0.7 rounded to float and widened to double; EXPECT_EQ on doubles is exact, so
    // plain 0.7 would not match.
    EXPECT_EQ(unit.m_Q, 0.699999988079071);
    EXPECT_EQ(unit.m_Changed, 0);
    EXPECT_EQ(unit.GetCoefficients(), kUnityBiquadWords);
    EXPECT_EQ(unit.IsLocked(), 1);

    const UnitAPEQ apeq;
    EXPECT_EQ(apeq.m_Threshold, 0xA8);
    EXPECT_EQ(apeq.m_CoefB, kUnityBiquadWords);
    EXPECT_EQ(apeq.m_Apeq, (BiquadWords{0x10000000, 0x11000000, 0x11000000, 0x20000000, 0x11000000}));
    EXPECT_EQ(apeq.IsLocked(), 0);
}

TEST(UnitBQ, ComputesThroughTheFreeDesigner)
{
    UnitBQ unit;
    unit.m_Type = static_cast<uint8_t>(BiquadType::HighShelf);
    unit.m_Fc = 4000;
    unit.m_Gain = -4.0;
    unit.m_Q = 0.9;
    unit.Compute();
    BiquadWords expected{};
    DesignBiquad(expected, BiquadType::HighShelf, -4.0, 4000, 0.9);
    EXPECT_EQ(unit.GetCoefficients(), expected);
    EXPECT_NE(expected, kUnityBiquadWords);
}

struct ApeqCase {
    const char* name;
    uint8_t type;
    double gain;
    int enable, limit;
    int threshold;
    bool expectDifference;    // GetCoefficients gives the difference set
    double expectGain;
    BiquadWords expectApeq;   // P0-P3 and the threshold word
};

// Builds 1/g, 1.0, g - 1, 0.0 and the threshold word from the linear gain g. For 6 dB g is about
// 1.9953, so the first word encodes 0.5012 and the third 0.9953. g is narrowed to float first, and
// that rounding carries into the expected bits.
BiquadWords ApeqWords(double gainDb, CoefficientWord threshold)
{
    const float g = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    return {EncodeCoefficientWord(1.0 / g), kCoefficientOne, EncodeCoefficientWord(g - 1.0), kCoefficientZero,
            threshold};
}

const BiquadWords kInitialApeq = {0x10000000, 0x11000000, 0x11000000, 0x20000000, 0x11000000};
const BiquadWords kLimitApeq0dB = {0x107D11D0, 0x1F7FFFFF, 0x0A3DB800, 0x11800000, 0x11000000};

TEST(UnitAPEQ, EdgeCases)
{
    // An enabled band with limit set designs at 0.1 dB in place of its own gain, here 9. Gain 0
    // and ByPass also put 0.1 dB into the APEQ words, though GetGain still gives 0 and 6.
    // Threshold bytes count positions from 128, so 255 is position 127 and 5 clamps to 0.
    const ApeqCase cases[] = {
        {"fresh, enabled: 0 dB threshold", 1, 6.0, 1, 0, 0xA8, true, 6.0, ApeqWords(6.0, 0x11000000)},
        {"disabled: plain words, APEQ words kept", 1, 6.0, 0, 0, 0xA8, false, 6.0, kInitialApeq},
        {"ByPass always plain", 0, 6.0, 1, 0, 0xA8, false, 6.0, ApeqWords(0.1, 0x11000000)},
        {"limit: 0.1 dB and the Limit words", 1, 9.0, 1, 1, 0xA8, true, 0.1, kLimitApeq0dB},
        {"limit without APEQ keeps the gain", 1, 9.0, 0, 1, 0xA8, false, 9.0, kInitialApeq},
        {"gain 0 uses 0.1 dB", 2, 0.0, 1, 0, 0xA8, true, 0.0, ApeqWords(0.1, 0x11000000)},
        {"position 127", 3, -3.0, 1, 0, 255, true, -3.0, ApeqWords(-3.0, ApeqThresholdTable[127])},
        {"position 0", 1, 2.0, 1, 0, 128, true, 2.0, ApeqWords(2.0, ApeqThresholdTable[0])},
        {"byte below 128 clamps to position 0", 1, 2.0, 1, 0, 5, true, 2.0, ApeqWords(2.0, ApeqThresholdTable[0])},
    };
    for (const ApeqCase& c : cases) {
        SCOPED_TRACE(c.name);
        UnitAPEQ unit;
        unit.m_Type = c.type;
        unit.m_Fc = 1000;
        unit.m_Gain = c.gain;
        unit.m_ApeqEnable = c.enable;
        unit.m_Limit = c.limit;
        unit.m_Threshold = static_cast<uint8_t>(c.threshold);
        unit.Compute();
        EXPECT_EQ(unit.GetGain(), c.expectGain);
        EXPECT_EQ(unit.IsLocked(), c.limit);
        // Compares addresses, so it shows which member was returned even where both sets hold
        // equal words.
        EXPECT_EQ(&unit.GetCoefficients(), c.expectDifference ? &unit.m_CoefB : &unit.m_Coef);
        EXPECT_EQ(unit.m_Apeq, c.expectApeq);

        BiquadWords plain{}, diff = kUnityBiquadWords;
        if (c.enable)
            DesignApeqBiquad(plain, diff, static_cast<BiquadType>(c.type), 1000, c.expectGain, unit.m_Q, 96000.0);
        else
            DesignBiquad(plain, static_cast<BiquadType>(c.type), c.gain, 1000, unit.m_Q);
        EXPECT_EQ(unit.m_Coef, plain);
        EXPECT_EQ(unit.m_CoefB, diff);
    }
}

TEST(UnitAPEQ, EnablingSwitchesFromPlainToDifferenceWords)
{
    UnitAPEQ unit;
    unit.m_Type = static_cast<uint8_t>(BiquadType::Peaking);
    unit.m_Fc = 2000;
    unit.m_Gain = 5.0;
    unit.Compute();
    // A copy, because GetCoefficients returns a reference to words that the second Compute writes
    // again.
    const BiquadWords plain = unit.GetCoefficients();
    EXPECT_NE(plain, kUnityBiquadWords);
    unit.m_ApeqEnable = 1;
    unit.Compute();
    EXPECT_EQ(unit.m_Coef, plain);
    EXPECT_EQ(unit.GetCoefficients(), unit.m_CoefB);
    EXPECT_NE(unit.m_CoefB, plain);
}

TEST(UnitAPEQ, IsDestroyedThroughItsBase)
{
    // Band lists own their bands through base pointers; under AddressSanitizer a
    // delete without the virtual destructor shows as a size mismatch.
    static_assert(std::has_virtual_destructor_v<UnitBQ>);
    std::unique_ptr<UnitBQ> band = std::make_unique<UnitAPEQ>();
    static_cast<UnitAPEQ&>(*band).m_ApeqEnable = 1;
    static_cast<UnitAPEQ&>(*band).m_Limit = 1;
    // Read through the base pointer without Compute: the derived answer is 0.1, where a plain
    // band's gain starts at 1.0.
    EXPECT_EQ(band->GetGain(), 0.1);
    EXPECT_EQ(band->IsLocked(), 1);
    band.reset();
}

}  // namespace
