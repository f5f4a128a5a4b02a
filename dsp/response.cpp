/*
 * Computes response curves in pixels for the graph: the equaliser's summed bands, the LC output
 * filter, measured SPL and their sums. Both equaliser entry points gather pointers to coefficient
 * words and leave the work to SumBands. Each pixel curve is scaled by a step per 2 dB, so curves
 * made with the same step can be added point by point, as ComposeCurves does.
 */
#include "dsp/response.h"

#include <cmath>

#include "dsp/biquad_design.h"
#include "dsp/frequency_angles.h"
#include "dsp/unit_bq.h"
#include "platform/c_format.h"

namespace {

struct DecodedSection {
    double b0, b1, b2, a1, a2;
};

// The last two words are negated because SectionDb takes the denominator as 1 + a1 z^-1 + a2 z^-2.
DecodedSection Decode(const BiquadWords& w)
{
    return {DecodeCoefficientWord(w[0]), DecodeCoefficientWord(w[1]), DecodeCoefficientWord(w[2]),
            -DecodeCoefficientWord(w[3]), -DecodeCoefficientWord(w[4])};
}

// Numerator and denominator are evaluated on the unit circle. The sine terms carry the opposite
// sign of e^-jw, which squaring removes, and 10 log10 of the squared ratio saves the square root.
double SectionDb(const DecodedSection& s, double cw, double sw, double c2w, double s2w)
{
    const double nr = s.b0 + s.b1 * cw + s.b2 * c2w, ni = s.b1 * sw + s.b2 * s2w;
    const double dr = 1.0 + s.a1 * cw + s.a2 * c2w, di = s.a1 * sw + s.a2 * s2w;
    return 10.0 * std::log10((nr * nr + ni * ni) / (dr * dr + di * di));
}

// Sum over the bands in band order, as the chip's cascade multiplies them.
void SumBands(const std::array<const BiquadWords*, kEqBandCount>& bands, uint8_t reg0E, uint8_t reg0F, int step,
              CurveInts& dbOut, CurveInts& pixelsOut)
{
    std::array<DecodedSection, kEqBandCount> decoded;
    // Decoding happens once per band, ahead of the frequency loop. A near-unity band never has its
    // own words read.
    for (int n = 0; n < kEqBandCount; ++n)
        decoded[n] = Decode(BandIsNearUnity(n, reg0E, reg0F) ? kUnityBiquadWords : *bands[n]);
    const std::array<FrequencyAngle, kGraphFrequencyCount>& angles = GraphFrequencyAngles();
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        const FrequencyAngle& a = angles[i];
        // Adding decibels equals multiplying the magnitudes of the sections.
        double sum = 0.0;
        for (const DecodedSection& s : decoded)
            sum += SectionDb(s, a.cosW, a.sinW, a.cos2W, a.sin2W);
        dbOut[i] = ToCurveInt(sum * 65536.0);
        // The half comes from step being per 2 dB: 6 dB at step 19 gives 57 pixels, and 1 dB gives
        // 9.5, cut to 9.
        pixelsOut[i] = ToCurveInt(step * sum * 0.5);
    }
}

}  // namespace

bool BandIsNearUnity(int band, uint8_t reg0E, uint8_t reg0F)
{
    if (band < 0 || band > 2)
        return false;
    // Each band has a two-bit field: band 2 uses bits 4-5, so 0x20 in either register matches.
    const int shift = 2 * band;
    return ((reg0E >> shift) & 0x03) == 2 || ((reg0F >> shift) & 0x03) == 2;
}

void CalcEqResponse(const EqBandWords& bands, uint8_t reg0E, uint8_t reg0F, int step, CurveInts& dbOut,
                    CurveInts& pixelsOut)
{
    std::array<const BiquadWords*, kEqBandCount> pointers;
    for (int n = 0; n < kEqBandCount; ++n)
        pointers[n] = &bands[n];
    SumBands(pointers, reg0E, reg0F, step, dbOut, pixelsOut);
}

void CalcBiquadSumResponse(std::span<const UnitBQ* const, kEqBandCount> units, uint8_t reg0E, uint8_t reg0F,
                           CurveInts& dbOut, CurveInts& pixelsOut)
{
    std::array<const BiquadWords*, kEqBandCount> pointers;
    // A null unit takes the unity words, so empty slots are allowed. The pointers refer to the
    // units' own coefficients and are used only during this call.
    for (int n = 0; n < kEqBandCount; ++n)
        pointers[n] = units[n] ? &units[n]->GetCoefficients() : &kUnityBiquadWords;
    SumBands(pointers, reg0E, reg0F, 19, dbOut, pixelsOut);
}

double LcFilterDb(double l1MicroHenry, double c1NanoFarad, double c2NanoFarad, double r, double freqHz)
{
    // Units become henry and farad here. The default texts 10, 470 and 110 give L = 20 µH and Ct =
    // 470 + 55 = 525 nF.
    const double l = 2.0 * l1MicroHenry / 1000000.0;
    const double ct = c1NanoFarad / 1e9 + (c2NanoFarad / 1e9) * 0.5;
    const double omega = freqHz * kFilterTwoPi;
    const double re = r - omega * omega * l * ct * r;
    const double im = omega * l;
    return 10.0 * std::log10((r * r) / (re * re + im * im));
}

void CalcLcResponse(const LcFilterTexts& lc, int step, CurveInts& pixelsOut)
{
    const double l1 = ParseDouble(lc.l1), c1 = ParseDouble(lc.c1), c2 = ParseDouble(lc.c2);
    const double r = ParseDouble(lc.r);
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        pixelsOut[i] = ToCurveInt(step * LcFilterDb(l1, c1, c2, r, GraphFrequencyTable[i]) * 0.5);
}

void CalcSplPixels(const SplCurveDb& splDb, double baseSpl, int step, CurveInts& pixelsOut)
{
    // A level equal to baseSpl falls on the zero line; 5 dB above it at step 22 is 55 pixels.
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        pixelsOut[i] = ToCurveInt(step * (splDb[i] - baseSpl) * 0.5);
}

void ComposeCurves(const std::array<SplCurveDb, 2>& splDb, const std::array<SplCurveFlags, 2>& flags,
                   std::string_view baseSplText, int step, const CurveInts& eqPixels, const CurveInts& lcPixels,
                   std::array<CurveInts, 2>& splPixels, ComposedCurves& out)
{
    const double base = ParseDouble(baseSplText);
    for (int j = 0; j < 2; ++j) {
        // With spl off, the sums below use what splPixels[j] held on entry, so the caller must
        // keep that array between calls and give it defined contents first.
        if (flags[j].spl) {
            CalcSplPixels(splDb[j], base, step, splPixels[j]);
            out.spl[j] = splPixels[j];
        } else {
            out.spl[j] = EmptyCurve();
        }
        // Both sums start empty because the loop writes only those whose flag is set.
        out.eqSpl[j] = EmptyCurve();
        out.eqSplLc[j] = EmptyCurve();
        for (int i = 0; i < kGraphFrequencyCount; ++i) {
            const int32_t eqSpl = AddCurveValues(splPixels[j][i], eqPixels[i]);
            if (flags[j].eqSpl)
                out.eqSpl[j][i] = eqSpl;
            if (flags[j].eqSplLc)
                out.eqSplLc[j][i] = AddCurveValues(AddCurveValues(splPixels[j][i], lcPixels[i]), eqPixels[i]);
        }
    }
}
