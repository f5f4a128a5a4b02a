#include "dsp/coefficient_word.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kExponentBias = 110;  // single-precision bias 127 minus the format's 17

CoefficientWord SaturatedWord(bool negative)
{
    return (static_cast<CoefficientWord>(31) << 24) + 0x7FFFFF + (negative ? 0x800000 : 0);
}

}  // namespace

CoefficientWord EncodeCoefficientWord(double value)
{
    // Converting a double beyond the float range is undefined, so such values
    // (and NaN) take the saturation path directly; the result is the same.
    if (!(std::fabs(value) < 1.0e30))
        return SaturatedWord(std::signbit(value));

    const float single = static_cast<float>(value);
    uint32_t bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    const bool negative = !(static_cast<int32_t>(bits) > 0);
    int e = static_cast<int>((bits >> 23) & 0xFF) - kExponentBias;
    CoefficientWord m = bits & 0x7FFFFF;
    if (e <= -32)
        return kCoefficientZero;
    if (e > 31) {
        e = 31;
        m = 0x7FFFFF;
    }
    return (static_cast<CoefficientWord>(e & 0x3F) << 24) + m + (negative ? 0x800000 : 0);
}

double DecodeCoefficientWord(CoefficientWord word)
{
    int e = static_cast<int8_t>(word >> 24);
    if (e > 31)
        e |= -64;
    if (e <= -32)
        return std::ldexp(1.0f, -49);
    const float sign = (word & 0x800000) ? -1.0f : 1.0f;
    const float mantissa = static_cast<float>(0x800000 + (word & 0x7FFFFF)) * std::ldexp(1.0f, -23);
    // Every step is exact in single precision: the result lies in 2^-48 .. 2^15.
    return static_cast<double>(sign * std::ldexp(mantissa, e - 17));
}

bool IsStableBiquad(const BiquadWords& words)
{
    const double a1 = -DecodeCoefficientWord(words[3]);
    const double a2 = -DecodeCoefficientWord(words[4]);
    return std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}
