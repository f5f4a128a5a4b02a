/*
 * Turns filter settings into normalised coefficient words and evaluates section pairs from such
 * words. Both DesignBiquad forms reject unusable input and go through DesignAt, which tests
 * stability on the encoded words, because rounding can move a pole. The bass-feature design shares
 * CookbookCoefficients but stores a difference set and falls back to silence instead of unity;
 * DesignFilterPageBand chooses between the two.
 */
#include "dsp/biquad_design.h"

#include <cmath>

#include "platform/c_format.h"

namespace {

void StoreNormalised(BiquadWords& out, const BiquadCoefficients& k, double b2OverA0)
{
    out[0] = EncodeCoefficientWord(k.b0 / k.a0);
    out[1] = EncodeCoefficientWord(k.b1 / k.a0);
    out[2] = EncodeCoefficientWord(b2OverA0);
    out[3] = EncodeCoefficientWord(-k.a1 / k.a0);
    out[4] = EncodeCoefficientWord(-k.a2 / k.a0);
}

// Gain ignores Fc and Q here, but both callers have already turned a Q that is not positive into
// unity, whatever the gain. Invert and unknown types reach the default and pass the input through.
void DesignAt(BiquadWords& out, BiquadType type, double gainDb, int fcHz, double q, double fs)
{
    switch (type) {
    case BiquadType::Gain:
        out = kUnityBiquadWords;
        out[0] = EncodeCoefficientWord(std::pow(10.0, gainDb / 20.0));
        return;
    case BiquadType::Peaking:
    case BiquadType::LowShelf:
    case BiquadType::HighShelf:
    case BiquadType::Notch:
    case BiquadType::LPF:
    case BiquadType::HPF:
    case BiquadType::BPF0:
    case BiquadType::BPF1:
    case BiquadType::AllPass: {
        // The amplitude is the square root of the linear gain, which the peaking and shelving
        // designs square again: +12 dB gives 10^0.3, about 2, and so a gain of about 4.
        const BiquadCoefficients k = CookbookCoefficients(type, fcHz, std::pow(10.0, gainDb / 40.0), q, fs);
        StoreNormalised(out, k, type == BiquadType::AllPass ? k.a0 / k.a0 : k.b2 / k.a0);
        // The chip would ring at full scale with a pole on or outside the circle.
        if (!IsStableBiquad(out))
            out = kUnityBiquadWords;
        return;
    }
    default:
        out = kUnityBiquadWords;
        return;
    }
}

}  // namespace

// Checks nothing itself: callers must exclude q = 0 and fs = 0 or catch the outcome with the
// stability test. Types without a case keep the pass-through defaults.
BiquadCoefficients CookbookCoefficients(BiquadType type, double fcHz, double amplitude, double q, double fs)
{
    const double w0 = fcHz * kFilterTwoPi / fs;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    const double alpha = s / (2.0 * q);
    const double A = amplitude;
    const double beta = std::pow(A, 0.5) / q * s;
    BiquadCoefficients k;
    switch (type) {
    case BiquadType::Peaking:
        // The gain at Fc is A squared. At a quarter of fs with Q = 0.5 and A = 2, alpha is 1, b0 -
        // b2 is 3 + 1 = 4 and a0 - a2 is 1.5 - 0.5 = 1, so the gain is 4.
        k = {1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * c, 1.0 - alpha / A};
        break;
    case BiquadType::LowShelf:
        // At DC the sums are 4 A^2 (1 - c) over 4 (1 - c), a gain of A squared; at half the sample
        // rate the gain is 1. The high shelf mirrors this.
        k = {A * ((A + 1.0) - (A - 1.0) * c + beta), 2.0 * A * ((A - 1.0) - (A + 1.0) * c),
             A * ((A + 1.0) - (A - 1.0) * c - beta), (A + 1.0) + (A - 1.0) * c + beta,
             -2.0 * ((A - 1.0) + (A + 1.0) * c), (A + 1.0) + (A - 1.0) * c - beta};
        break;
    case BiquadType::HighShelf:
        k = {A * ((A + 1.0) + (A - 1.0) * c + beta), -2.0 * A * ((A - 1.0) + (A + 1.0) * c),
             A * ((A + 1.0) + (A - 1.0) * c - beta), (A + 1.0) - (A - 1.0) * c + beta,
             2.0 * ((A - 1.0) - (A + 1.0) * c), (A + 1.0) - (A - 1.0) * c - beta};
        break;
    case BiquadType::Notch:
        k = {1.0, -2.0 * c, 1.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
        break;
    case BiquadType::LPF:
        k = {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
        break;
    case BiquadType::HPF:
        k = {(1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
        break;
    case BiquadType::BPF0:
        // Peaks at gain Q, while BPF1 peaks at 1: with Q = 2 they differ by about 6 dB.
        k = {q * alpha, 0.0, -q * alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
        break;
    case BiquadType::BPF1:
        k = {alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
        break;
    case BiquadType::AllPass:
        k = {1.0 - alpha, -2.0 * c, 1.0 + alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
        break;
    default:
        break;
    }
    return k;
}

// Writing the test as !(q > 0.0) rejects NaN too. Fc is used in full here, not cut to 16 bits as
// in the page form.
void DesignBiquad(BiquadWords& out, BiquadType type, double gainDb, int fcHz, double q)
{
    // A negative Q would flip alpha's sign and put the poles outside the circle.
    if (!(q > 0.0) || type == BiquadType::ByPass) {
        out = kUnityBiquadWords;
        return;
    }
    DesignAt(out, type, gainDb, fcHz, q, kChipSampleRate);
}

// Has to be applied before the page form's 16-bit cut: 66536 becomes 50000 here, but the cut alone
// would leave 1000.
int DesignableFcHz(int fcHz)
{
    if (fcHz > 50000)
        return 50000;
    if (fcHz < 1)
        return 20;
    return fcHz;
}

void DesignBiquad(BiquadWords& out, const BiquadBand& band, double fs)
{
    if (!(band.q > 0.0) || fs == 0.0 || band.type == BiquadType::ByPass) {
        out = kUnityBiquadWords;
        return;
    }
    DesignAt(out, band.type, band.gainDb, static_cast<uint16_t>(band.fcHz), band.q, fs);
}

// Bits 6-4 of the first byte must equal 1, or bits 1-0 of the second must equal 2: 0x1F in reg00
// matches, 0x30 does not.
bool SubrixOwnsBq1(uint8_t reg00, uint8_t reg0F)
{
    return (reg00 & 0x70) == 0x10 || (reg0F & 0x03) == 2;
}

void DesignSubrixBiquad(BiquadWords& out, const SubrixSettings& subrix, double fs)
{
    const int fc = static_cast<uint16_t>(ParseDecimalInt(subrix.fcText));
    const double q = ParseDouble(subrix.qText);
    if (!(q > 0.0)) {
        out = kSilentBiquadWords;
        return;
    }
    constexpr double kG = 3.1622776601683795;   // 10 dB
    constexpr double kA = 1.7782794100389228;   // sqrt(kG)
    constexpr double kGMinusOne = 2.1622776601683795;
    BiquadCoefficients k;
    // Any other type sets all of k to one value, so a1 and a2 become 1, the stability test below
    // fails and the silent set results.
    if (subrix.filterType == 0)
        k = CookbookCoefficients(BiquadType::LowShelf, fc, kA, q, fs);
    else if (subrix.filterType == 1)
        k = CookbookCoefficients(BiquadType::Peaking, fc, kA, q, fs);
    else
        k = {kG, kG, kG, kG, kG, kG};
    const double b0 = k.b0 / k.a0, b1 = k.b1 / k.a0, b2 = k.b2 / k.a0;
    const double a1 = k.a1 / k.a0, a2 = k.a2 / k.a0;
    // H - 1 has the numerator b - a over H's own denominator. Dividing by G - 1 scales it so that
    // the difference filter is 1 where H reaches the full 10 dB.
    out[0] = EncodeCoefficientWord((b0 - 1.0) / kGMinusOne);
    out[1] = EncodeCoefficientWord((b1 - a1) / kGMinusOne);
    out[2] = EncodeCoefficientWord((b2 - a2) / kGMinusOne);
    out[3] = EncodeCoefficientWord(-a1);
    out[4] = EncodeCoefficientWord(-a2);
    if (!IsStableBiquad(out))
        out = kSilentBiquadWords;
}

bool DesignFilterPageBand(BiquadWords& out, int band, const BiquadBand& settings, double fs, bool hold,
                          bool subrixOwnsBq1, const SubrixSettings& subrix)
{
    if (hold)
        return false;
    if (band == 0 && subrixOwnsBq1)
        DesignSubrixBiquad(out, subrix, fs);
    else
        DesignBiquad(out, settings, fs);
    return true;
}

BiquadPairValue EvalBiquadPair(const BiquadPairWords& sections, float freqHz)
{
    // The angle assumes the 96 kHz chip rate, whatever fs the sections were designed for.
    const double w = kFilterTwoPi * static_cast<double>(freqHz) / kChipSampleRate;
    const double cw = std::cos(w), sw = std::sin(w);
    const double c2w = std::cos(2.0 * w), s2w = std::sin(2.0 * w);
    BiquadPairValue value;
    for (int n = 0; n < 2; ++n) {
        const BiquadWords& s = sections[n];
        const double b0 = DecodeCoefficientWord(s[0]);
        const double b1 = DecodeCoefficientWord(s[1]);
        const double b2 = DecodeCoefficientWord(s[2]);
        const double a1 = -DecodeCoefficientWord(s[3]);
        const double a2 = -DecodeCoefficientWord(s[4]);
        value.denominator[n] = {1.0 + a1 * cw + a2 * c2w, a1 * sw + a2 * s2w};
        value.numerator[n] = {b0 + b1 * cw + b2 * c2w, b1 * sw + b2 * s2w};
    }
    return value;
}
