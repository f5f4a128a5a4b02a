#pragma once

#include <string_view>

#include "dsp/band_split.h"
#include "dsp/curve_value.h"

// The DRC thresholds of one chip in dB (low, high and sub band).
struct DrcBandThresholds {
    double low = 0.0;
    double high = 0.0;
    double sub = 0.0;
};

// Estimated output of the multi-band DRC for a sine at the level of the
// "Input" text (dB, empty = 0) swept over the graph points, in band-split
// pixels (22 per 6 dB): each band through its split filter, limited to its
// threshold, summed as complex values, corrected for clipping above full
// scale. A point whose sum is exactly 0 clamps to the lowest pixel.
// Two bands: low = H0, high = H1.
void EstimateDrc2Band(const SplitFilterSet& set, std::string_view inputText, const DrcBandThresholds& thresholds,
                      CurveInts& out);
// Three bands: low = H0 - H0 H2, high = H1, sub = H0 H2.
void EstimateDrc3Band(const SplitFilterSet& set, std::string_view inputText, const DrcBandThresholds& thresholds,
                      CurveInts& out);

// The same estimates before they become curve integers; a point may be
// infinite (an "Input" so loud that the level overflows, a sum of exactly 0).
void EstimateDrc2BandValues(const SplitFilterSet& set, std::string_view inputText,
                            const DrcBandThresholds& thresholds, CurveValues& out);
void EstimateDrc3BandValues(const SplitFilterSet& set, std::string_view inputText,
                            const DrcBandThresholds& thresholds, CurveValues& out);

// Output amplitude after the clipping correction of an amplitude I (I <= 1
// is returned unchanged; the result tends to sqrt 2 for large I).
double ClippedAmplitude(double amplitude);
