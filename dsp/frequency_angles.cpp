/*
 * Tabulates the cosine and sine of w and 2w for each graph frequency, so that response loops can
 * share them.
 */
#include "dsp/frequency_angles.h"

#include <cmath>

#include "dsp/biquad_design.h"

namespace {

std::array<FrequencyAngle, kGraphFrequencyCount> ComputeAngles()
{
    std::array<FrequencyAngle, kGraphFrequencyCount> angles;
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        // At 24000 Hz w would be about pi / 2, giving cosine 0, sine 1 and cos 2w = -1.
        const double w = GraphFrequencyTable[i] * kFilterTwoPi / kChipSampleRate;
        angles[i] = {std::cos(w), std::sin(w), std::cos(2.0 * w), std::sin(2.0 * w)};
    }
    return angles;
}

}  // namespace

const std::array<FrequencyAngle, kGraphFrequencyCount>& GraphFrequencyAngles()
{
    // Initialised once, thread-safely, on first use; read-only afterwards.
    static const std::array<FrequencyAngle, kGraphFrequencyCount> angles = ComputeAngles();
    return angles;
}
