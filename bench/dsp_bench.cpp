// What the filter maths costs per user action: a marker drag redesigns the
// bands and re-evaluates the summed response at every mouse move, and a
// band-split frequency change redesigns three filters and all their curves.
#include <benchmark/benchmark.h>

#include "dsp/band_split.h"
#include "dsp/biquad_design.h"
#include "dsp/drc_estimate.h"
#include "dsp/response.h"

namespace {

// Each pass stands for one mouse move: band 3 gets a new frequency, every band is designed again
// and the summed curve is recomputed from all the words.
void BM_DesignSixteenBandsAndSum(benchmark::State& state)
{
    std::array<BiquadBand, kEqBandCount> bands;
    // The bands differ in type, frequency, gain and Q; n = 3 gives type value 4, 3640 Hz, 3.0 dB
    // and Q 1.0.
    for (int n = 0; n < kEqBandCount; ++n)
        bands[n] = {static_cast<BiquadType>(1 + n % 9), 40 + 1200 * n, n % 2 ? 3.0 : -2.0, 0.7 + 0.1 * n};
    EqBandWords words;
    CurveInts db, pixels;
    int drag = 0;
    for (auto _ : state) {
        // Runs through 500 to 1499 Hz and wraps, so successive passes never design the same set.
        bands[3].fcHz = 500 + (drag++ % 1000);  // the dragged band moves
        for (int n = 0; n < kEqBandCount; ++n)
            DesignBiquad(words[n], bands[n], kChipSampleRate);
        CalcEqResponse(words, 0, 0, 19, db, pixels);
        benchmark::DoNotOptimize(db);
        benchmark::DoNotOptimize(pixels);
    }
}
BENCHMARK(BM_DesignSixteenBandsAndSum)->Unit(benchmark::kMicrosecond);

void BM_SummedResponseOnly(benchmark::State& state)
{
    EqBandWords words;
    // Designed once outside the timed loop, so the figure covers the summing alone; the gap to the
    // benchmark above is roughly the design cost.
    for (int n = 0; n < kEqBandCount; ++n)
        DesignBiquad(words[n], BiquadType::Peaking, 3.0, 50 + 1000 * n, 1.0);
    CurveInts db, pixels;
    for (auto _ : state) {
        CalcEqResponse(words, 0, 0, 19, db, pixels);
        benchmark::DoNotOptimize(db);
    }
}
BENCHMARK(BM_SummedResponseOnly)->Unit(benchmark::kMicrosecond);

void BM_BandSplitThreeBandAndEstimate(benchmark::State& state)
{
    int drag = 0;
    SplitFilterSet set;
    std::array<SplitResponse, kSplitFilterCount> responses;
    CurveInts estimate;
    for (auto _ : state) {
        // Sweeps 1000 to 2999, which fits 16 bits. Filters 0 and 1 share this moving frequency,
        // while filter 2 stays at 150.
        const uint16_t fc = static_cast<uint16_t>(1000 + (drag++ % 2000));
        CalcSplitFilter(set[0][0], set[0][1], 0, kChipSampleRate, 3, fc);
        CalcSplitFilter(set[1][0], set[1][1], 1, kChipSampleRate, 3, fc);
        CalcSplitFilter(set[2][0], set[2][1], 2, kChipSampleRate, 3, 150);
        // The responses and the estimate read the words in set, so all three filters must be
        // designed first.
        ComputeSplitFilterResponse(set[1], responses[1]);
        ComputeCombinedSplitResponse(set, responses[0], responses[2]);
        EstimateDrc3Band(set, "0", DrcBandThresholds{-6.0, -6.0, -6.0}, estimate);
        benchmark::DoNotOptimize(responses);
        benchmark::DoNotOptimize(estimate);
    }
}
BENCHMARK(BM_BandSplitThreeBandAndEstimate)->Unit(benchmark::kMicrosecond);

}  // namespace
