#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <string_view>

#include "dsp/coefficient_word.h"

// The designs of every "Type" combo and "FilterType" key; any other value
// designs as pass-through.
enum class BiquadType : uint8_t {
    ByPass = 0,
    Peaking = 1,
    LowShelf = 2,
    HighShelf = 3,
    Notch = 4,
    LPF = 5,
    HPF = 6,
    BPF0 = 7,
    BPF1 = 8,
    AllPass = 9,
    Invert = 10,
    Gain = 11,
};

constexpr double kChipSampleRate = 96000.0;
// 2 pi and pi with the digits every design of the chip's tools uses.
constexpr double kFilterTwoPi = 6.283185307178;
constexpr double kFilterPi = 3.141592653589;

// One band's design inputs as a Filter Design page keeps them.
struct BiquadBand {
    BiquadType type = BiquadType::ByPass;
    int fcHz = 1000;
    double gainDb = 0.0;
    double q = 0.7;
};

// The bass-feature block's settings of one chip: "LPF" (0) or "BPF" (1) and
// the texts of its Fc and Q edits.
struct SubrixSettings {
    int filterType = 0;
    std::string_view fcText;
    std::string_view qText;
};

// Cookbook coefficients before normalisation, for the types with a
// second-order design (Peaking to AllPass).
struct BiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
};
// amplitude = 10^(gain/40) of the shelving and peaking designs.
BiquadCoefficients CookbookCoefficients(BiquadType type, double fcHz, double amplitude, double q, double fs);

// Free designer of the unit objects, at 96 kHz. Q <= 0 or ByPass gives the
// unity set; a design whose poles would not lie inside the unit circle after
// encoding (Fc at or above half the sample rate) gives the unity set too.
void DesignBiquad(BiquadWords& out, BiquadType type, double gainDb, int fcHz, double q);

// The Fc a page band is designed at: a band may hold any Fc read from a file,
// but above 50000 it designs at 50000 and below 1 at 20 (its low 16 bits would
// otherwise pick an unrelated frequency). 1..19 design as they are.
int DesignableFcHz(int fcHz);

// One band of a Filter Design page: unity for Q <= 0, fs = 0 or ByPass,
// otherwise the design from the low 16 bits of Fc, with the same guard.
void DesignBiquad(BiquadWords& out, const BiquadBand& band, double fs);

// Whether the bass-feature block has taken BQ1, from the chip's register
// image bytes 0x00 and 0x0F.
bool SubrixOwnsBq1(uint8_t reg00, uint8_t reg0F);

// BQ1 in the bass feature's difference form: a fixed 10 dB low shelf (type 0)
// or peaking (type 1) design. A Q that is not a positive number, any other
// type, or an unstable result gives the silent set, so the block adds nothing.
void DesignSubrixBiquad(BiquadWords& out, const SubrixSettings& subrix, double fs);

// The whole page step for one band: nothing while the hold flag is set
// (returns false), the bass-feature design for band 0 while that block owns
// BQ1, the band's own design otherwise.
bool DesignFilterPageBand(BiquadWords& out, int band, const BiquadBand& settings, double fs, bool hold,
                          bool subrixOwnsBq1, const SubrixSettings& subrix);

// Two consecutive sections, as one band-split filter holds them.
using BiquadPairWords = std::array<BiquadWords, 2>;

// Numerator and denominator of each section at e^(-jw), w = 2 pi f / 96000:
// the complex conjugates of the usual response; magnitudes are unaffected.
struct BiquadPairValue {
    std::array<std::complex<double>, 2> numerator;
    std::array<std::complex<double>, 2> denominator;
};
BiquadPairValue EvalBiquadPair(const BiquadPairWords& sections, float freqHz);
