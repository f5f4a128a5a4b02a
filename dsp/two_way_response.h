#pragma once

#include <array>
#include <complex>
#include <cstdint>

#include "dsp/graph_plot_data.h"

// The two-way view's result: how the full-range path (FR, chip 1) and the woofer
// path (WF, chip 2) add up, at the graph frequencies, as complex responses and
// phases in degrees. filter/two_way_model computes it; the two view windows
// draw it.

constexpr int kTwoWayPoints = 200;  // the first 137 are used
constexpr int kTwoWayRows = 27;
constexpr int kTwoWayCombinations = 23;
// The windows take at most this many points; a record with more changes nothing.
constexpr int kTwoWayMaxPoints = 500;

// Rows 0-3 are single paths (FR or WF with SPL input 1 or 2); rows 4-26 are
// the 23 combinations 0-22 of the view windows, each the polarity-signed sum
// of both paths' products of the same factors.
enum TwoWayRow {
    kTwoWayRowFrSpl1 = 0,
    kTwoWayRowFrSpl2 = 1,
    kTwoWayRowWfSpl1 = 2,
    kTwoWayRowWfSpl2 = 3,
    kTwoWayFirstCombinationRow = 4,
};

// The curve slots of the view windows (pens of GetBandColor(slot)).
namespace two_way_slot {
constexpr int kFrSpl1 = 0;       // dB of the FR path, SPL input 1
constexpr int kSumPhase1 = 1;    // phase window: phase of the selected sum, input 1
constexpr int kWfPhase2 = 2;     // phase window: phase of the WF path, input 2
constexpr int kSumSpl2 = 3;      // magnitude window: dB of the selected sum, input 2
constexpr int kWfSpl1 = 4;
constexpr int kFrPhase1 = 6;
constexpr int kWfPhase1 = 7;
constexpr int kSumSpl1 = 8;      // magnitude window: dB of the selected sum, input 1
constexpr int kFrPhase2 = 9;
constexpr int kSumPhase2 = 10;
constexpr int kWfSpl2 = 14;
constexpr int kFrSpl2 = 15;
}  // namespace two_way_slot

// The combinations the windows draw before any box is changed: everything
// ticked, for SPL input 1 and 2.
constexpr int kTwoWayFullSum1 = 21;
constexpr int kTwoWayFullSum2 = 22;

using TwoWayComplexCurve = std::array<std::complex<double>, kTwoWayPoints>;
using TwoWayPhaseCurve = std::array<double, kTwoWayPoints>;

struct TwoWayResponse {
    // SPL input 1 and 2 loaded on the FR and on the WF page.
    std::array<int32_t, 2> frPresent{};
    std::array<int32_t, 2> wfPresent{};
    // Reference level in dB: the FR page's "Base SPL".
    double gain = 0.0;
    int32_t pointCount = 0;
    std::array<int32_t, kTwoWayPoints> frequencies{};
    std::array<TwoWayComplexCurve, kTwoWayRows> responses{};
    std::array<TwoWayPhaseCurve, kTwoWayRows> phases{};
};

extern TwoWayResponse g_TwoWayResponse;
// Taken from the magnitude window's "Phase Weighting" text before each
// computation; the computation itself does not use it.
extern double g_PhaseWeighting;

// The record as the program starts: cleared, 137 points at the graph frequencies.
void ResetTwoWayResponse(TwoWayResponse& record);

// The contributions a view window's boxes tick for one sum curve.
struct TwoWayContributions {
    bool eq = false;
    bool spl = false;  // the SPL input of the curve
    bool drc = false;  // the band-split (crossover) filters
    bool lc = false;
};

// The combination (0-22) made of exactly the ticked contributions, with SPL
// input `input` (0 for SPL1, 1 for SPL2) where SPL is one of them; -1 when
// nothing is ticked.
int TwoWayCombination(const TwoWayContributions& ticks, int input);
bool TwoWayCombinationHasSpl(int combination);

// The magnitude of `count` points as pixels above the zero line: 20 log10 |v|
// x scale, truncated toward zero, after dividing by 10^(gain / 20) when
// normalising. NaN points have no value, infinite ones clamp (ToCurveInt).
// Nothing is written when count exceeds kTwoWayMaxPoints.
void TwoWayDbPixels(const TwoWayComplexCurve& values, int count, bool normalise, double gain, double scale,
                    std::array<int32_t, kGraphMaxPoints>& out);
// Phases in degrees as pixels: int(phase x scale / 10 + 0.5), truncated toward
// zero. Nothing when count exceeds kTwoWayMaxPoints or is 0 or less.
void TwoWayPhasePixels(const TwoWayPhaseCurve& degrees, int count, double scale,
                       std::array<int32_t, kGraphMaxPoints>& out);
