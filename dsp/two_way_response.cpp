#include "dsp/two_way_response.h"

#include <algorithm>
#include <cmath>

#include "dsp/curve_value.h"
#include "dsp/frequency_table.h"

TwoWayResponse g_TwoWayResponse;
double g_PhaseWeighting = 0.0;

void ResetTwoWayResponse(TwoWayResponse& record)
{
    record = TwoWayResponse{};
    record.pointCount = kGraphFrequencyCount;
    std::copy_n(GraphFrequencyTable, kGraphFrequencyCount, record.frequencies.begin());
}

namespace {

// By ticks (EQ 1, SPL 2, DRC 4, LC 8): the combination with SPL input 1 and
// with SPL input 2 (the same where SPL is not ticked).
constexpr int kCombination[16][2] = {
    {-1, -1},  // nothing
    {0, 0},    // EQ
    {1, 2},    // SPL
    {5, 6},    // EQ + SPL
    {3, 3},    // DRC
    {14, 14},  // EQ + DRC
    {12, 13},  // SPL + DRC
    {15, 16},  // EQ + SPL + DRC
    {4, 4},    // LC
    {7, 7},    // EQ + LC
    {8, 9},    // SPL + LC
    {10, 11},  // EQ + SPL + LC
    {17, 17},  // DRC + LC
    {18, 18},  // EQ + DRC + LC
    {19, 20},  // SPL + DRC + LC
    {21, 22},  // EQ + SPL + DRC + LC
};

// The points a conversion may read: the record holds kTwoWayPoints of them,
// whatever count it names.
int ReadablePoints(int count)
{
    return std::min(count, kTwoWayPoints);
}

}  // namespace

int TwoWayCombination(const TwoWayContributions& ticks, int input)
{
    const int bits = (ticks.eq ? 1 : 0) | (ticks.spl ? 2 : 0) | (ticks.drc ? 4 : 0) | (ticks.lc ? 8 : 0);
    return kCombination[bits][input == 1 ? 1 : 0];
}

bool TwoWayCombinationHasSpl(int combination)
{
    for (const auto& entry : kCombination) {
        if ((entry[0] == combination || entry[1] == combination) && entry[0] != entry[1])
            return true;
    }
    return false;
}

void TwoWayDbPixels(const TwoWayComplexCurve& values, int count, bool normalise, double gain, double scale,
                    std::array<int32_t, kGraphMaxPoints>& out)
{
    if (count > kTwoWayMaxPoints)
        return;
    const double reference = std::pow(10.0, gain / 20.0);
    for (int i = 0; i < ReadablePoints(count); ++i) {
        double re = values[i].real();
        double im = values[i].imag();
        if (normalise) {
            re /= reference;
            im /= reference;
        }
        out[i] = ToCurveInt(20.0 * std::log10(std::hypot(re, im)) * scale);
    }
}

void TwoWayPhasePixels(const TwoWayPhaseCurve& degrees, int count, double scale,
                       std::array<int32_t, kGraphMaxPoints>& out)
{
    if (count > kTwoWayMaxPoints || count <= 0)
        return;
    for (int i = 0; i < ReadablePoints(count); ++i)
        out[i] = ToCurveInt(degrees[i] * scale / 10.0 + 0.5);
}
