/*
 * Turns a parametric band into coefficient words in two forms, a plain biquad and a difference
 * form, and supplies the gain words and threshold lookups that go with them. The difference form
 * is the filter less its input, divided by linear gain less one; SetApeqGains encodes that same
 * gain less one, so the design and the gains should come from the same band and limit flag. Both
 * replace a gain of 0 dB by the same small value. Thresholds are handled apart from this, by
 * position, as decibels or as a table word.
 */
#include "dsp/apeq_design.h"

#include <algorithm>
#include <cmath>

namespace {

// At 0 dB the divisor 10^(g/20) - 1 would be zero; 0.1 dB makes it about 0.0116, a scale of about
// 86.
constexpr double kSmallestApeqGainDb = 0.1;

}  // namespace

const CoefficientWord ApeqThresholdTable[kApeqThresholdPositions] = {
    0x0F008000, 0x0F084000, 0x0F104000, 0x0F18C000, 0x0F220000, 0x0F2B8000, 0x0F35C000, 0x0F408000,
    0x0F4BC000, 0x0F580000, 0x0F64C000, 0x0F724000, 0x10004000, 0x10080000, 0x10100000, 0x10144000,
    0x10188000, 0x101D0000, 0x10218000, 0x10264000, 0x102B0000, 0x10300000, 0x10354000, 0x103A8000,
    0x10400000, 0x10458000, 0x104B4000, 0x10514000, 0x10574000, 0x105DC000, 0x10644000, 0x1066C000,
    0x10698000, 0x106C4000, 0x106F0000, 0x1071C000, 0x10748000, 0x10774000, 0x107A4000, 0x107D0000,
    0x11000000, 0x11018000, 0x11030000, 0x11048000, 0x11060000, 0x11078000, 0x11094000, 0x110AC000,
    0x110C4000, 0x110E0000, 0x110F8000, 0x11114000, 0x11130000, 0x1114C000, 0x11168000, 0x11184000,
    0x111A0000, 0x111BC000, 0x111D8000, 0x111F4000, 0x11214000, 0x11230000, 0x11250000, 0x1126C000,
    0x1128C000, 0x112AC000, 0x112CC000, 0x112EC000, 0x1130C000, 0x1132C000, 0x1134C000, 0x11370000,
    0x11390000, 0x113B4000, 0x113D4000, 0x113F8000, 0x1141C000, 0x11440000, 0x11464000, 0x11488000,
    0x114AC000, 0x114D4000, 0x114F8000, 0x11520000, 0x11548000, 0x11570000, 0x11598000, 0x115BC000,
    0x115E8000, 0x11610000, 0x11638000, 0x11664000, 0x11690000, 0x116B8000, 0x116E4000, 0x11710000,
    0x11740000, 0x1176C000, 0x11798000, 0x117C8000, 0x117F8000, 0x12074000, 0x120F4000, 0x1217C000,
    0x1220C000, 0x122A4000, 0x12348000, 0x123F0000, 0x124A8000, 0x12568000, 0x12630000, 0x12708000,
    0x127EC000, 0x13340000, 0x137E4000, 0x14338000, 0x147D8000, 0x15330000, 0x157D0000, 0x1632C000,
    0x167C8000, 0x17324000, 0x177BC000, 0x1831C000, 0x187B4000, 0x19318000, 0x197A8000, 0x1A310000,
};

void DesignApeqBiquad(BiquadWords& plain, BiquadWords& diff, BiquadType type, int fcHz, double gainDb, double q,
                      double fs)
{
    // Written as !(q > 0.0) so that a NaN is caught too. Only plain is set on this path; diff
    // keeps what the caller had in it.
    if (!(q > 0.0) || fs == 0.0 || type == BiquadType::ByPass) {
        plain = kUnityBiquadWords;
        return;
    }
    BiquadCoefficients k;  // pass-through for the types an APEQ band does not offer
    if (type == BiquadType::Peaking || type == BiquadType::LowShelf || type == BiquadType::HighShelf)
        k = CookbookCoefficients(type, fcHz, std::pow(10.0, gainDb / 40.0), q, fs);
    // Dividing by a0 makes the leading denominator term 1, so five words describe the filter.
    const double b0 = k.b0 / k.a0, b1 = k.b1 / k.a0, b2 = k.b2 / k.a0;
    const double a1 = k.a1 / k.a0, a2 = k.a2 / k.a0;
    plain = {EncodeCoefficientWord(b0), EncodeCoefficientWord(b1), EncodeCoefficientWord(b2),
             EncodeCoefficientWord(-a1), EncodeCoefficientWord(-a2)};

    const double g = gainDb == 0.0 ? kSmallestApeqGainDb : gainDb;
    // With H the filter and G the linear gain, this builds D = (H - 1) / (G - 1), so H = 1 + (G -
    // 1) * D. The numerator is b - a over an unchanged denominator. At 6 dB, G is about 1.995 and
    // j about 1.005.
    const double j = 1.0 / (std::pow(10.0, g / 20.0) - 1.0);
    diff = {EncodeCoefficientWord((b0 - 1.0) * j), EncodeCoefficientWord((b1 - a1) * j),
            EncodeCoefficientWord((b2 - a2) * j), EncodeCoefficientWord(-a1), EncodeCoefficientWord(-a2)};
    // Tests the encoded words, so their rounding counts; if either form fails, both are replaced
    // and still agree on a pass-through.
    if (!IsStableBiquad(plain) || !IsStableBiquad(diff)) {
        plain = kUnityBiquadWords;
        // In difference form the unity set would be a flat full-band boost.
        diff = kSilentBiquadWords;
    }
}

void DesignApeqBiquad(BiquadWords& plain, BiquadWords& diff, const BiquadBand& band, bool limit, double fs)
{
    DesignApeqBiquad(plain, diff, band.type, static_cast<uint16_t>(band.fcHz),
                     limit ? kSmallestApeqGainDb : band.gainDb, band.q, fs);
}

std::array<CoefficientWord, 4> SetApeqGains(const BiquadBand& band, bool limit)
{
    // The limit words are fixed; the band is not read.
    if (limit)
        return kApeqLimitWords;
    const double g = (band.type == BiquadType::ByPass || band.gainDb == 0.0) ? kSmallestApeqGainDb : band.gainDb;
    const double gain = static_cast<float>(std::pow(10.0, g / 20.0));
    // For 6 dB the words encode about 0.501, 1, 0.995 and 0.
    return {EncodeCoefficientWord(1.0 / gain), kCoefficientOne, EncodeCoefficientWord(gain - 1.0), kCoefficientZero};
}

// Steps shrink towards 0 dB and widen below -6: position 0 is 12 dB, 14 is 5, 30 is 1, 40 is 0,
// 100 is -6, 112 is -12 and 127 is -57. Each offset makes its piece continue from the previous
// one.
double ApeqThresholdDb(int p)
{
    if (p <= 14)
        return (24 - p) * 0.5;
    if (p <= 30)
        return (48 - p) * 0.25 - 3.5;
    if (p <= 100)
        return (40 - p) * 0.1;
    if (p <= 112)
        return (99 - p) * 0.5 - 5.5;
    return (111 - p) * 3.0 - 9.0;
}

CoefficientWord ApeqThresholdWord(int thresholdByte)
{
    // Byte 128 is entry 0 and byte 168 entry 40; bytes outside the table take its nearest end.
    return ApeqThresholdTable[std::clamp(thresholdByte - 128, 0, kApeqThresholdPositions - 1)];
}
