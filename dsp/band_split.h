#pragma once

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

// Design frequencies are kept inside 1 .. 47990 Hz: at 0 Hz the design has no
// value and at half the sample rate the first-order pole leaves the circle.
constexpr uint16_t kSplitMinFcHz = 1;
constexpr uint16_t kSplitMaxFcHz = 47990;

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

// Three-band mode from the words alone: the sub band (filters 0 and 2 in
// cascade) into `sub`; the low band, filter 0 minus that cascade, into
// `low`'s magnitude and pixels, with filter 0's own phase. The low band is
// rebuilt from the truncated magnitude and phase integers, as drawn.
void ComputeCombinedSplitResponse(const SplitFilterSet& set, SplitResponse& low, SplitResponse& sub);
