#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dsp/frequency_table.h"

class UnitBQ;

// The band sets of the pattern filter page: per channel (0 "TW", 1 "WF") a base,
// a target, an input and an output set of 16 bands. The sets live in filter
// files, whose band sections the Filter Design page's settings sections share:
// "Biquad%d" for channel 0 and "WF Biquad%d" for channel 1.

constexpr int kPatternChannels = 2;
constexpr int kPatternBands = 16;
enum PatternSet { kPatternBase = 0, kPatternTarget = 1, kPatternInput = 2, kPatternOutput = 3, kPatternSetCount = 4 };

using PatternBandUnits = std::span<UnitBQ* const, kPatternBands>;
using PatternConstBandUnits = std::span<const UnitBQ* const, kPatternBands>;

// "Biquad%d" or "WF Biquad%d" of band n (1-16).
std::string PatternBandSection(int channel, int n);

// A filter file's bands of one channel, from the file's bytes. The bands are read
// from BQ1 up until a section has no "FilterType"; each one read is stored, marked
// changed and designed, the rest keep their values. Returns how many were read.
int ReadPatternBands(std::string_view fileBytes, int channel, PatternBandUnits units);

// A band takes new settings, is marked changed and designed.
void SetBandSettings(UnitBQ& unit, uint8_t type, int fc, double gain, double q);
// The same with another band's type, Fc, gain (GetGain) and Q.
void CopyBandSettings(UnitBQ& unit, const UnitBQ& from);

// The file bytes with the four keys of each band of the channel written into its
// section: "FilterType" and "Fc" as "%d", "dBGain" (GetGain) and "Qfactor" as
// "%.2f"; keys already there are replaced, all others stay.
std::string WritePatternBands(std::string_view fileBytes, int channel, PatternConstBandUnits units);

// The marker of graph 2, an EQ graph of size 0: point i of the frequency table at
// x = 85 + int(5.75 i), 9.5 pixels per dB.
constexpr int kPatternMarkerLeft = 85;
constexpr double kPatternPixelsPerPoint = 5.75;
constexpr int kPatternGridStep = 19;

// x between the table point at or above fc and the one after it. At the last
// point the step before it sets the scale; above the table's last frequency the
// marker stays at that point, and a low frequency never takes it past the
// window's left edge.
int PatternMarkerX(int fc);
int PatternMarkerY(double gainDb);

// Where a dragged marker puts its band: the table frequency under x (the first
// one left of 85, the last one far right) and the gain of height y.
struct PatternDragTarget {
    int fc = 0;
    double gain = 0.0;
};
PatternDragTarget PatternDragTargetAt(int x, int y);
