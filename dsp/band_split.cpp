#include "dsp/band_split.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "dsp/frequency_angles.h"

namespace {

// Takes a1 and a2 with the signs of the denominator 1 + a1 z^-1 + a2 z^-2 and negates them,
// because the words hold -a1 and -a2; SectionResponse undoes this.
void StoreSection(BiquadWords& out, double b0, double b1, double b2, double a1, double a2)
{
    out = {EncodeCoefficientWord(b0), EncodeCoefficientWord(b1), EncodeCoefficientWord(b2),
           EncodeCoefficientWord(-a1), EncodeCoefficientWord(-a2)};
    // Below about 5 Hz the third-order section's poles lie so close to z = 1
    // that single precision puts one on or past it; the chip would run away.
    if (!IsStableBiquad(out))
        out = kUnityBiquadWords;
}

// dB and phase of a section at w, with the response convention N/D where
// N = b0 + b1 e^-jw + b2 e^-2jw.
void SectionResponse(const BiquadWords& words, const FrequencyAngle& a, double& db, double& phase)
{
    const double b0 = DecodeCoefficientWord(words[0]), b1 = DecodeCoefficientWord(words[1]);
    const double b2 = DecodeCoefficientWord(words[2]);
    const double a1 = -DecodeCoefficientWord(words[3]), a2 = -DecodeCoefficientWord(words[4]);
    const std::complex<double> n(b0 + b1 * a.cosW + b2 * a.cos2W, -(b1 * a.sinW + b2 * a.sin2W));
    const std::complex<double> d(1.0 + a1 * a.cosW + a2 * a.cos2W, -(a1 * a.sinW + a2 * a.sin2W));
    db = 10.0 * std::log10(std::norm(n) / std::norm(d));
    const std::complex<double> h = n / d;
    phase = std::atan2(h.imag(), h.real());
}

// Adds to db and phase without clearing them, so callers start from 0 and may call it again to
// cascade another filter.
void AddFilter(const SplitFilterWords& filter, const FrequencyAngle& a, double& db, double& phase)
{
    for (const BiquadWords& section : filter) {
        double sdb = 0.0, sphase = 0.0;
        SectionResponse(section, a, sdb, sphase);
        db += sdb;
        phase += sphase;
    }
}

// A point at -6 dB stores -393216 as its magnitude and -22 pixels.
void StorePoint(SplitResponse& out, int i, double db, double phase)
{
    out.magnitude[i] = ToCurveInt(db * 65536.0);
    out.phase[i] = ToCurveInt(phase * 65536.0);
    out.pixels[i] = ToCurveInt(db * 22.0 / 6.0);
}

// A magnitude at the bottom of the int32 range, about -32768 dB, underflows to amplitude 0 here.
std::complex<double> FromCurveInts(int32_t magnitude, int32_t phase)
{
    const double p = phase / 65536.0;
    return std::pow(10.0, magnitude / 65536.0 / 20.0) * std::complex<double>(std::cos(p), std::sin(p));
}

}  // namespace

void CalcSplitFilter(BiquadWords& section1, BiquadWords& section2, int kind, double fs, int order, uint16_t fcHz)
{
    if (kind < 0 || kind > 2) {
        section1 = kUnityBiquadWords;
        section2 = kUnityBiquadWords;
        return;
    }
    const double c = 1.0 / std::tan(SplitDesignFcHz(fcHz) / fs * kFilterPi);
    const double a1 = (1.0 - c) / (1.0 + c);
    if (kind == 1)
        StoreSection(section1, c / (1.0 + c), -c / (1.0 + c), 0.0, a1, 0.0);
    else
        StoreSection(section1, 1.0 / (1.0 + c), 1.0 / (1.0 + c), 0.0, a1, 0.0);

    if (order != 3 || kind == 2) {
        section2 = kUnityBiquadWords;
        return;
    }
    const double c2 = c * c;
    const double d = 1.0 + c + c2;
    const double a1s = (2.0 - 2.0 * c2) / d;
    const double a2s = (1.0 - c + c2) / d;
    if (kind == 0)
        StoreSection(section2, 1.0 / d, 2.0 / d, 1.0 / d, a1s, a2s);
    else
        StoreSection(section2, c2 / d, -2.0 * c2 / d, c2 / d, a1s, a2s);
}

void CalcSplitFilterWords(std::span<CoefficientWord, 10> words, int kind, double fs, int order, uint16_t fcHz)
{
    BiquadWords s1, s2;
    CalcSplitFilter(s1, s2, kind, fs, order, fcHz);
    std::copy(s1.begin(), s1.end(), words.begin());
    std::copy(s2.begin(), s2.end(), words.begin() + 5);
}

void ComputeSplitFilterValues(const SplitFilterWords& filter, SplitResponseValues& out)
{
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        double db = 0.0, phase = 0.0;
        AddFilter(filter, GraphFrequencyAngles()[i], db, phase);
        out.db[i] = db;
        out.phase[i] = phase;
    }
}

void ComputeSplitFilterResponse(const SplitFilterWords& filter, SplitResponse& out)
{
    SplitResponseValues values;
    ComputeSplitFilterValues(filter, values);
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        StorePoint(out, i, values.db[i], values.phase[i]);
}

void ComputeCombinedSplitValues(const SplitFilterSet& set, SplitResponseValues& low, SplitResponseValues& sub)
{
    ComputeSplitFilterValues(set[0], low);
    SplitResponse drawnLow;
    // Filter 0 is saved as curve integers first, since the next loop overwrites low.db; low.phase
    // remains filter 0's.
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        StorePoint(drawnLow, i, low.db[i], low.phase[i]);
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        const FrequencyAngle& a = GraphFrequencyAngles()[i];
        double db = 0.0, phase = 0.0;
        AddFilter(set[0], a, db, phase);
        AddFilter(set[2], a, db, phase);
        sub.db[i] = db;
        sub.phase[i] = phase;

        const std::complex<double> h0 = FromCurveInts(drawnLow.magnitude[i], drawnLow.phase[i]);
        const std::complex<double> hc = FromCurveInts(ToCurveInt(db * 65536.0), ToCurveInt(phase * 65536.0));
        // With h0 = 1 and hc = 0.5 in phase, the low band is 0.5, about -6 dB. Equal values give
        // minus infinity, which StorePoint clamps later.
        low.db[i] = 10.0 * std::log10(std::norm(h0 - hc));
    }
}

void ComputeCombinedSplitResponse(const SplitFilterSet& set, SplitResponse& low, SplitResponse& sub)
{
    SplitResponseValues lowValues, subValues;
    ComputeCombinedSplitValues(set, lowValues, subValues);
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        StorePoint(sub, i, subValues.db[i], subValues.phase[i]);
        StorePoint(low, i, lowValues.db[i], lowValues.phase[i]);
    }
}
