/*
 * Supplies the text limit, the SPL conversion and the start-up contents for the preset records.
 */
#include "filter/filter_preset.h"

#include <cmath>

#include "dsp/frequency_table.h"

std::array<FilterPreset, 2> g_TwoWayPaths;

std::string PresetText(std::string text)
{
    if (text.size() > kPresetTextMax)
        text.resize(kPresetTextMax);
    return text;
}

std::complex<double> SplComplexValue(double db, double phaseDegrees)
{
    // The constant the Windows tool used, so that saved two-way results agree.
    const double phi = phaseDegrees * 3.141592653589 / 180.0;
    // 20 dB gives a magnitude of 10; at 90 degrees the result is about (0, 10).
    const double magnitude = std::pow(10.0, db / 20.0);
    return {magnitude * std::cos(phi), magnitude * std::sin(phi)};
}

void ResetTwoWayPaths()
{
    for (FilterPreset& path : g_TwoWayPaths) {
        // Clearing must come first, or it would wipe the frequencies; entries past pointCount stay
        // zero.
        path = FilterPreset{};
        path.pointCount = kGraphFrequencyCount;
        for (int i = 0; i < kGraphFrequencyCount; ++i)
            path.frequencies[i] = GraphFrequencyTable[i];
    }
}
