#pragma once

#include <array>
#include <cstdint>

// The chip's 32-bit coefficient format: bits 29-24 a 6-bit two's-complement
// exponent e, bit 23 the sign, bits 22-0 the fraction m; the value is
// (-1)^s * (1 + m / 2^23) * 2^(e - 17). e = -32 is the zero code.
using CoefficientWord = uint32_t;

constexpr CoefficientWord kCoefficientOne = 0x11000000;
constexpr CoefficientWord kCoefficientMinusOne = 0x11800000;
constexpr CoefficientWord kCoefficientZero = 0x20000000;
constexpr CoefficientWord kCoefficientMax = 0x1F7FFFFF;

// One biquad section: b0, b1, b2, -a1, -a2, normalised by a0.
using BiquadWords = std::array<CoefficientWord, 5>;

// b0 = 1, the rest zero: a section that passes its input unchanged.
constexpr BiquadWords kUnityBiquadWords = {kCoefficientOne, kCoefficientZero, kCoefficientZero,
                                           kCoefficientZero, kCoefficientZero};
// Numerator zero, denominator 1: a section that outputs nothing. The safe
// value of a set in difference form, where the unity set would be a boost.
constexpr BiquadWords kSilentBiquadWords = {kCoefficientZero, kCoefficientZero, kCoefficientZero,
                                            kCoefficientZero, kCoefficientZero};

// Rounds to single precision first; tiny values become the zero code, values
// at or above 2^15, infinities and NaNs saturate with their sign. Never fails.
CoefficientWord EncodeCoefficientWord(double value);

// Single-precision value of a word. The zero code decodes to 2^-49, not 0:
// the response curves rely on that to match what the chip computes.
double DecodeCoefficientWord(CoefficientWord word);

// Whether the section's denominator 1 + a1 z^-1 + a2 z^-2, taken from the
// decoded words, has both poles strictly inside the unit circle.
bool IsStableBiquad(const BiquadWords& words);
