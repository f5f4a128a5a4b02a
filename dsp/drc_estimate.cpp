/*
 * Estimates the DRC output level at each graph point from the split filters' words. Estimate forms
 * the complex response of each band, limits each band on its own, sums them with their phases,
 * corrects for clipping and scales to pixels. The Values functions return those doubles; the other
 * two truncate them to curve integers.
 */
#include "dsp/drc_estimate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

#include "dsp/biquad_design.h"
#include "platform/c_format.h"

namespace {

using Complex = std::complex<double>;

// EvalBiquadPair yields conjugates, but it does so for every band alike, so the magnitude of their
// sum is unaffected.
Complex FilterResponse(const SplitFilterWords& filter, float freqHz)
{
    const BiquadPairValue v = EvalBiquadPair(filter, freqHz);
    return (v.numerator[0] * v.numerator[1]) / (v.denominator[0] * v.denominator[1]);
}

// Gain that brings a band's level down to its threshold when it is above it.
double BandGain(double a, const Complex& h, double thresholdDb)
{
    // A level of 0 dB with a threshold of -20 gives a gain of 0.1; a level of -30 gives min(0, 10)
    // = 0 dB, so quiet bands are never raised.
    const double level = 20.0 * std::log10(a * std::abs(h));
    return std::pow(10.0, std::min(0.0, thresholdDb - level) / 20.0);
}

template <int N>
void Estimate(const SplitFilterSet& set, std::string_view inputText, const std::array<double, N>& thresholds,
              bool threeBand, CurveValues& out)
{
    const double a = std::pow(10.0, ParseDouble(inputText) / 20.0);
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        const float f = static_cast<float>(GraphFrequencyTable[i]);
        const Complex h0 = FilterResponse(set[0], f);
        const Complex h1 = FilterResponse(set[1], f);
        std::array<Complex, N> bands;
        if (threeBand) {
            const Complex sub = h0 * FilterResponse(set[2], f);
            bands[0] = h0 - sub;
            bands[1] = h1;
            // Index N - 1 stays inside the array in the two-band instantiation too, where this
            // branch is compiled but not run.
            bands[N - 1] = sub;
        } else {
            bands[0] = h0;
            bands[1] = h1;
        }
        Complex sum = 0.0;
        for (int b = 0; b < N; ++b)
            sum += BandGain(a, bands[b], thresholds[b]) * bands[b];
        const double amplitude = ClippedAmplitude(std::abs(a * sum));
        out[i] = 20.0 * std::log10(amplitude) * 22.0 / 6.0;
    }
}

}  // namespace

double ClippedAmplitude(double amplitude)
{
    if (!(amplitude > 1.0))
        return amplitude;
    // The result is sqrt 2 times the RMS of a sine of this peak cut off at 1, and alpha is the
    // angle where the sine reaches 1. An amplitude of 2 gives alpha = pi / 6 and a result of about
    // 1.25.
    const double i2 = amplitude * amplitude;
    const double alpha = std::asin(1.0 / amplitude);
    return std::sqrt(((i2 / 2.0 - 1.0) * alpha - std::sin(2.0 * alpha) * i2 / 4.0) * 1.2732395447354843 + 2.0);
}

void EstimateDrc2BandValues(const SplitFilterSet& set, std::string_view inputText,
                            const DrcBandThresholds& thresholds, CurveValues& out)
{
    Estimate<2>(set, inputText, {thresholds.low, thresholds.high}, false, out);
}

void EstimateDrc3BandValues(const SplitFilterSet& set, std::string_view inputText,
                            const DrcBandThresholds& thresholds, CurveValues& out)
{
    // The order low, high, sub must match the order of bands in Estimate.
    Estimate<3>(set, inputText, {thresholds.low, thresholds.high, thresholds.sub}, true, out);
}

void EstimateDrc2Band(const SplitFilterSet& set, std::string_view inputText, const DrcBandThresholds& thresholds,
                      CurveInts& out)
{
    CurveValues values;
    EstimateDrc2BandValues(set, inputText, thresholds, values);
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        out[i] = ToCurveInt(values[i]);
}

void EstimateDrc3Band(const SplitFilterSet& set, std::string_view inputText, const DrcBandThresholds& thresholds,
                      CurveInts& out)
{
    CurveValues values;
    EstimateDrc3BandValues(set, inputText, thresholds, values);
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        out[i] = ToCurveInt(values[i]);
}
