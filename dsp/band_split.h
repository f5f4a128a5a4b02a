#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "dsp/biquad_design.h"
#include "dsp/coefficient_word.h"
#include "dsp/curve_value.h"

// The DRC's band-split filters: filter 0 low-pass and filter 1 high-pass at
// the crossover, filter 2 a first-order low-pass at the sub-band frequency;
// two sections each.
constexpr int kSplitFilterCount = 3;
using SplitFilterWords = BiquadPairWords;
using SplitFilterSet = std::array<SplitFilterWords, kSplitFilterCount>;

// A set as the chip's 30 word registers 0x32 to 0x4F hold it: word g (0 to 29) is
// filter g / 10, section (g / 5) % 2, coefficient g % 5.
inline CoefficientWord& SplitWordAt(SplitFilterSet& set, int g) { return set[g / 10][(g / 5) % 2][g % 5]; }
inline CoefficientWord SplitWordAt(const SplitFilterSet& set, int g) { return set[g / 10][(g / 5) % 2][g % 5]; }

// The band-split pages' words before anything is designed: every section passes
// its input through.
inline SplitFilterSet StartupSplitFilterSet()
{
    SplitFilterSet set;
    set.fill({kUnityBiquadWords, kUnityBiquadWords});
    return set;
}

// Design frequencies are kept inside 10 .. 47990 Hz: below about 5 Hz the
// third-order section rounds onto the unit circle (and would fall back to a
// pass-through, leaving a first-order filter), 10 Hz is the sliders' lowest
// frequency, and at half the sample rate the first-order pole leaves the circle.
constexpr uint16_t kSplitMinFcHz = 10;
constexpr uint16_t kSplitMaxFcHz = 47990;

// The frequency a band-split filter is designed at for a given one; every
// design of these filters, the chip's words and the two-way view's doubles alike.
constexpr int SplitDesignFcHz(int hz)
{
    return std::clamp(hz, int{kSplitMinFcHz}, int{kSplitMaxFcHz});
}

// Order 3: a first-order section and a second-order Butterworth section
// (Q = 1); any other order designs as order 1. Kind 0/2 low-pass, 1 high-pass;
// any other kind gives two pass-through sections. A section whose encoded
// poles would not lie inside the unit circle passes through instead.
void CalcSplitFilter(BiquadWords& section1, BiquadWords& section2, int kind, double fs, int order, uint16_t fcHz);

// The same, section 1 then section 2 in ten consecutive words.
void CalcSplitFilterWords(std::span<CoefficientWord, 10> words, int kind, double fs, int order, uint16_t fcHz);

// Response of one filter at the 137 graph points: dB x 65536, phase in
// radians x 65536 (sum of the sections' phases, not wrapped) and band-split
// pixels, 22 per 6 dB.
struct SplitResponse {
    CurveInts magnitude{};
    CurveInts phase{};
    CurveInts pixels{};
};

void ComputeSplitFilterResponse(const SplitFilterWords& filter, SplitResponse& out);

// The same points before they become curve integers: dB and phase (radians),
// which may be infinite (a section with a zero numerator or denominator at a
// point), so that a caller can tell such points from real ones.
using CurveValues = std::array<double, kGraphFrequencyCount>;
struct SplitResponseValues {
    CurveValues db{};
    CurveValues phase{};
};
void ComputeSplitFilterValues(const SplitFilterWords& filter, SplitResponseValues& out);

// Three-band mode from the words alone: the sub band (filters 0 and 2 in
// cascade) into `sub`; the low band, filter 0 minus that cascade, into
// `low`'s magnitude and pixels, with filter 0's own phase. The low band is
// rebuilt from the truncated magnitude and phase integers, as drawn.
void ComputeCombinedSplitResponse(const SplitFilterSet& set, SplitResponse& low, SplitResponse& sub);
// The same before the last conversion: the low band's dB (rebuilt from filter
// 0's curve integers, as drawn) and phase, and the sub band's dB and phase.
void ComputeCombinedSplitValues(const SplitFilterSet& set, SplitResponseValues& low, SplitResponseValues& sub);
