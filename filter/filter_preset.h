#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <string>

#include "dsp/band_split_settings.h"
#include "dsp/coefficient_word.h"
#include "filter/filter_registers.h"

// One chip's filter state as the A/B preset slots and the two-way view keep it:
// the bands as text, the APEQ settings, LC filter, SPL curves, display flags,
// coefficient words, the band-split settings and the two-way working arrays.
// Every field starts at zero.

constexpr int kPresetPoints = 200;  // the first 137 are used
constexpr size_t kPresetTextMax = 127;

// One band as text.
struct BiquadSpecText {
    uint8_t type = 0;
    std::string Fc;
    std::string gain;
    std::string Q;
};

struct PresetApeqBand {
    int32_t enable = 0;
    uint8_t limit = 0;
    uint8_t rate = 0;
    // Threshold position - 128, kept modulo 256: position = threshold & 0x7F.
    uint8_t threshold = 0;
};

struct PresetRegisterPair {
    uint8_t reg = 0;
    uint8_t value = 0;
};

using PresetCurve = std::array<double, kPresetPoints>;
using PresetComplexCurve = std::array<std::complex<double>, kPresetPoints>;

struct FilterPreset {
    int32_t polarity = 0;
    BandSplitSettings split;
    // High-pass (kind 1) then low-pass (kind 0), two sections of b0 b1 b2 a1 a2 each.
    double crossover[2][2][5] = {};
    std::array<BiquadSpecText, kEqBands> bands;
    std::array<PresetApeqBand, kApeqBands> apeq;
    uint8_t ch1 = 0;
    uint8_t ch2 = 0;
    std::string baseSpl;
    std::string l1;
    std::string c1;
    std::string c2;
    std::string r;
    std::array<uint32_t, 5 * kEqBands> biquadWords{};
    int32_t anyApeq = 0;
    std::array<uint32_t, kApeqWordCount> apeqWords{};
    int32_t showEq = 0;
    int32_t showSpl = 0;
    int32_t showSpl2 = 0;
    int32_t showEqSpl = 0;
    int32_t showEqSpl2 = 0;
    int32_t showLc = 0;
    int32_t showEqLc = 0;
    int32_t showEqSplLc = 0;
    int32_t showEqSpl2Lc = 0;
    std::array<int32_t, 2> splLoaded{};
    int32_t pointCount = 0;
    std::array<int32_t, kPresetPoints> frequencies{};
    std::array<PresetCurve, 2> splDb{};
    std::array<PresetCurve, 2> splPhase{};
    std::array<PresetComplexCurve, 2> splComplex{};
    PresetComplexCurve eqResponse{};
    PresetComplexCurve lcResponse{};
    PresetComplexCurve crossoverResponse{};
    uint8_t registerPairCount = 0;
    std::array<PresetRegisterPair, 255> registerPairs{};

    // The crossover coefficients and response of the two-way view from the split
    // settings (filter/two_way_model.cpp).
    void CalcCrossoverResponse();

    // Marks of an A/B preset slot part: 1 once a file was loaded into it, and 1
    // when that file named the chip's DRC section.
    int32_t loaded = 0;
    int32_t drc = 0;
};

// A text as a preset field holds it: at most 127 characters.
std::string PresetText(std::string text);

// An SPL point as a complex value: 10^(dB/20) x (cos phi, sin phi).
std::complex<double> SplComplexValue(double db, double phaseDegrees);

// [0] the FR path (chip 1), [1] the WF path (chip 2) of the two-way view.
extern std::array<FilterPreset, 2> g_TwoWayPaths;

// The two-way records as the program starts: cleared, 137 points at the graph
// frequencies.
void ResetTwoWayPaths();
