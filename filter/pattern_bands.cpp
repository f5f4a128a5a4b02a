/*
 * Moves sets of equaliser bands between filter file text and filter units, and converts between
 * band values and marker positions on a graph. The file functions work on bytes in memory, leaving
 * disk access to the caller. Settings taken from a file or from another band pass through one
 * setter, so the unit is recomputed each time. The marker functions depend only on the frequency
 * table and the grid constants.
 */
#include "filter/pattern_bands.h"

#include <algorithm>

#include "dsp/frequency_table.h"
#include "dsp/unit_bq.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"

namespace {

// The Windows tool read the gain and Q into buffers of 100 characters.
constexpr size_t kNumberBuffer = 100;

}  // namespace

std::string PatternBandSection(int channel, int n)
{
    return StrPrintf(channel == 0 ? "Biquad%d" : "WF Biquad%d", n);
}

int ReadPatternBands(std::string_view fileBytes, int channel, PatternBandUnits units)
{
    int count = 0;
    // Reading stops at the first band without a type, so later sections are ignored even if
    // present, and their units are left alone.
    for (int n = 1; n <= kPatternBands; ++n) {
        const std::string section = PatternBandSection(channel, n);
        const std::string type = GetProfileStringFromText(fileBytes, section, "FilterType", "");
        // GetPrivateProfileInt with the default -1: a missing or empty key ends the channel.
        if (type.empty() || ParseDecimalInt(type) == -1)
            break;
        const std::string fc = GetProfileStringFromText(fileBytes, section, "Fc", "");
        // A missing Fc becomes 20, a missing gain 1.0 and a missing Q 0.7.
        SetBandSettings(*units[n - 1], static_cast<uint8_t>(ParseDecimalInt(type)),
                        fc.empty() ? 20 : ParseDecimalInt(fc),
                        ParseDouble(GetProfileStringFromText(fileBytes, section, "dBGain", "1.0", kNumberBuffer)),
                        ParseDouble(GetProfileStringFromText(fileBytes, section, "Qfactor", "0.7", kNumberBuffer)));
        ++count;
    }
    return count;
}

void SetBandSettings(UnitBQ& unit, uint8_t type, int fc, double gain, double q)
{
    unit.m_Type = type;
    unit.m_Fc = fc;
    unit.m_Gain = gain;
    unit.m_Q = q;
    unit.m_Changed = 1;
    // Compute comes last so that it sees all the new settings.
    unit.Compute();
}

void CopyBandSettings(UnitBQ& unit, const UnitBQ& from)
{
    SetBandSettings(unit, from.m_Type, from.m_Fc, from.GetGain(), from.m_Q);
}

std::string WritePatternBands(std::string_view fileBytes, int channel, PatternConstBandUnits units)
{
    std::string bytes(fileBytes);
    for (int n = 1; n <= kPatternBands; ++n) {
        const std::string section = PatternBandSection(channel, n);
        const UnitBQ& unit = *units[n - 1];
        // Each call returns a new text that the next one extends, so the result must be assigned
        // back every time.
        bytes = SetProfileStringInText(bytes, section, "FilterType", StrPrintf("%d", unit.m_Type));
        bytes = SetProfileStringInText(bytes, section, "Fc", StrPrintf("%d", unit.m_Fc));
        bytes = SetProfileStringInText(bytes, section, "dBGain", StrPrintf("%.2f", unit.GetGain()));
        // Two decimals are kept: a Q of 0.707 is stored as 0.71 and read back as that.
        bytes = SetProfileStringInText(bytes, section, "Qfactor", StrPrintf("%.2f", unit.m_Q));
    }
    return bytes;
}

int PatternMarkerX(int fc)
{
    constexpr int last = kGraphFrequencyCount - 1;
    const int* const end = GraphFrequencyTable + kGraphFrequencyCount;
    // Finds the first table point at or above fc; i equals the table size when there is none.
    const int i = static_cast<int>(std::lower_bound(GraphFrequencyTable, end, fc) - GraphFrequencyTable);
    const auto pointX = [](int point) { return static_cast<int>(point * kPatternPixelsPerPoint) + kPatternMarkerLeft; };
    if (i > last)
        return pointX(last);
    // At the last point next stays at i, so step is the distance from the point before; elsewhere
    // it is the distance to the point after, which also works for i = 0.
    const int next = i < last ? i + 1 : i;
    const int step = GraphFrequencyTable[next] - GraphFrequencyTable[next - 1];
    // fc is at most the table value, so the first term is zero or negative and shifts the marker
    // left of point i. On an exact match it is zero: point 2 is at 85 + int(11.5) = 96.
    const int x = static_cast<int>((fc - GraphFrequencyTable[i]) * kPatternPixelsPerPoint / step + pointX(i));
    return std::max(x, 0);
}

int PatternMarkerY(double gainDb)
{
    // 6 dB gives 57 pixels; 3 dB gives 28.5, cut to 28.
    return static_cast<int>(gainDb * kPatternGridStep * 0.5);
}

PatternDragTarget PatternDragTargetAt(int x, int y)
{
    // x = 100 is 15 pixels past the left edge, and 15 / 5.75 cuts to point 2. Clamping both ends
    // keeps the index inside the table.
    const int index = std::min(static_cast<int>(std::max(x - kPatternMarkerLeft, 0) / kPatternPixelsPerPoint),
                               kGraphFrequencyCount - 1);
    return {GraphFrequencyTable[index] & 0xFFFF, 2.0 * y / kPatternGridStep};
}
