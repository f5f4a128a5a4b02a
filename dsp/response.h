#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dsp/coefficient_word.h"
#include "dsp/curve_value.h"

class UnitBQ;

constexpr int kEqBandCount = 16;
using EqBandWords = std::array<BiquadWords, kEqBandCount>;

// Whether band n (0-15) counts as the unity set because its mode field in
// register 0x0E or 0x0F of the chip's image is 2 (BQ1-BQ3 only).
bool BandIsNearUnity(int band, uint8_t reg0E, uint8_t reg0F);

// The summed 16-band magnitude from the words: dB x 65536 and pixels at
// `step` pixels per 2 dB, both truncated toward zero.
void CalcEqResponse(const EqBandWords& bands, uint8_t reg0E, uint8_t reg0F, int step, CurveInts& dbOut,
                    CurveInts& pixelsOut);

// The same over 16 unit objects' current coefficients, at 19 pixels per 2 dB.
void CalcBiquadSumResponse(std::span<const UnitBQ* const, kEqBandCount> units, uint8_t reg0E, uint8_t reg0F,
                           CurveInts& dbOut, CurveInts& pixelsOut);

// The LC output filter as a Filter Design page keeps it (µH, nF, nF, ohm).
struct LcFilterTexts {
    std::string l1 = "10";
    std::string c1 = "470";
    std::string c2 = "110";
    std::string r = "8";
};

// 10 log10 |H|^2 of H = R / (R - w^2 L Ct R + j w L), L = 2 L1, Ct = C1 + C2 / 2.
double LcFilterDb(double l1MicroHenry, double c1NanoFarad, double c2NanoFarad, double rOhm, double freqHz);

// LC pixels at `step` pixels per 2 dB. Points whose value has no logarithm
// (R = 0) clamp to the lowest pixel; undefined ones (0/0) have no value.
void CalcLcResponse(const LcFilterTexts& lc, int step, CurveInts& pixelsOut);

// Display flags of one measured SPL curve (SPL or SPL2).
struct SplCurveFlags {
    bool spl = false;
    bool eqSpl = false;
    bool eqSplLc = false;
};

using SplCurveDb = std::array<double, kGraphFrequencyCount>;

// Graph curve slots of the composed curves, for SPL (index 0) and SPL2 (1).
constexpr std::array<int, 2> kSplCurveSlot = {5, 14};
constexpr std::array<int, 2> kEqSplCurveSlot = {0, 15};
constexpr std::array<int, 2> kEqSplLcCurveSlot = {3, 7};

struct ComposedCurves {
    std::array<CurveInts, 2> spl;
    std::array<CurveInts, 2> eqSpl;
    std::array<CurveInts, 2> eqSplLc;
};

// SPL pixels: trunc(step * (dB - base) * 0.5).
void CalcSplPixels(const SplCurveDb& splDb, double baseSpl, int step, CurveInts& pixelsOut);

// The six composed curves. splPixels holds the SPL pixels last computed for
// each curve; they are recomputed only for a shown SPL curve and used by the
// sums either way. A curve that is not shown is empty (every point no value).
void ComposeCurves(const std::array<SplCurveDb, 2>& splDb, const std::array<SplCurveFlags, 2>& flags,
                   std::string_view baseSplText, int step, const CurveInts& eqPixels, const CurveInts& lcPixels,
                   std::array<CurveInts, 2>& splPixels, ComposedCurves& out);
