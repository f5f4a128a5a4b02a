#include "filter/two_way_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/band_split.h"
#include "dsp/biquad_design.h"
#include "dsp/frequency_angles.h"
#include "dsp/response.h"
#include "platform/c_format.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Products of the factors of one path point: E EQ, L LC, X crossover, S0 and
// S1 the SPL curves.
enum Factor : unsigned { kE = 1, kL = 2, kX = 4, kS0 = 8, kS1 = 16 };

// The factors of rows 4-26, the 23 combinations, in row order.
constexpr unsigned kCombinationFactors[kTwoWayCombinations] = {
    kE,           kS0,           kS1,           kX,           kL,           kE | kS0,          kE | kS1,     kE | kL,
    kL | kS0,     kL | kS1,      kE | kL | kS0, kE | kL | kS1, kS0 | kX,     kS1 | kX,          kE | kX,      kE | kS0 | kX,
    kE | kS1 | kX, kL | kX,      kE | kL | kX,  kL | kS0 | kX, kL | kS1 | kX, kE | kL | kS0 | kX, kE | kL | kS1 | kX,
};

struct PathPoint {
    std::complex<double> e, l, x, s0, s1;
};

// Multiplies only the factors whose bits are set, starting from 1, so an LC value that is NaN does
// not reach a row without kL. For kE | kS0 | kX, which is 13, the result is e * s0 * x.
std::complex<double> Product(const PathPoint& p, unsigned factors)
{
    std::complex<double> v = 1.0;
    if (factors & kE)
        v *= p.e;
    if (factors & kL)
        v *= p.l;
    if (factors & kS0)
        v *= p.s0;
    if (factors & kS1)
        v *= p.s1;
    if (factors & kX)
        v *= p.x;
    return v;
}

PathPoint PointOf(const FilterPreset& path, int i)
{
    // The braces fill PathPoint by position, so this order has to follow its members.
    return {path.eqResponse[i], path.lcResponse[i], path.crossoverResponse[i], path.splComplex[0][i],
            path.splComplex[1][i]};
}

// +1 for an inverted input (the polarity flag set), -1 otherwise.
double PolaritySign(const FilterPreset& path)
{
    return path.polarity != 0 ? 1.0 : -1.0;
}

std::complex<double> SectionOf(const double (&c)[5], int point)
{
    return SectionResponse(c[0], c[1], c[2], c[3], c[4], point);
}

// The points every path array may hold.
int PathPoints(int count)
{
    return std::clamp(count, 0, kPresetPoints);
}

}  // namespace

std::complex<double> SectionResponse(double b0, double b1, double b2, double a1, double a2, int point)
{
    const FrequencyAngle& a = GraphFrequencyAngles()[point];
    // z^-1 is cos w - j sin w, hence the minus before the sine sums. At w = 0 the quotient is (b0
    // + b1 + b2) / (1 + a1 + a2).
    const std::complex<double> n(b0 + b1 * a.cosW + b2 * a.cos2W, -(b1 * a.sinW + b2 * a.sin2W));
    const std::complex<double> d(1.0 + a1 * a.cosW + a2 * a.cos2W, -(a1 * a.sinW + a2 * a.sin2W));
    return n / d;
}

void EvaluateBand(double fs, const FilterPreset& record, int band, BiquadWords& out)
{
    const BiquadSpecText& text = record.bands[band];
    const BiquadBand design{static_cast<BiquadType>(text.type), DesignableFcHz(ParseDecimalInt(text.Fc)),
                            ParseDouble(text.gain), ParseDouble(text.Q)};
    DesignBiquad(out, design, fs);
}

void EvaluateBqSet(FilterPreset& record, uint8_t reg0E, uint8_t reg0F)
{
    struct Decoded {
        double b0, b1, b2, a1, a2;
    };
    std::array<Decoded, kEqBands> bands;
    for (int n = 0; n < kEqBands; ++n) {
        BiquadWords words;
        EvaluateBand(kChipSampleRate, record, n, words);
        if (BandIsNearUnity(n, reg0E, reg0F))
            words = kUnityBiquadWords;
        // The words hold a1 and a2 with the opposite sign to the denominator SectionResponse uses,
        // hence the two minus signs. Each band is decoded once, before the loop over the
        // frequencies.
        bands[n] = {DecodeCoefficientWord(words[0]), DecodeCoefficientWord(words[1]), DecodeCoefficientWord(words[2]),
                    -DecodeCoefficientWord(words[3]), -DecodeCoefficientWord(words[4])};
    }
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        std::complex<double> product = 1.0;
        for (const Decoded& b : bands)
            product *= SectionResponse(b.b0, b.b1, b.b2, b.a1, b.a2, i);
        record.eqResponse[i] = product;
    }
}

void CalcLcPathResponse(FilterPreset& record)
{
    // L1 is scaled by 1e-6 and doubled, the capacitors by 1e-9 with C2 halved: L1 = 10 gives l =
    // 20e-6, and C1 = 100 with C2 = 680 gives ct = 440e-9.
    const double l = 2.0 * ParseDouble(record.l1) / 1000000.0;
    const double ct = ParseDouble(record.c1) / 1e9 + (ParseDouble(record.c2) / 1e9) * 0.5;
    const double r = ParseDouble(record.r);
    for (int i = 0; i < PathPoints(record.pointCount); ++i) {
        const double omega = record.frequencies[i] * kFilterTwoPi;
        const std::complex<double> divisor(r - omega * omega * l * ct * r, omega * l);
        // Without a load (R = 0) the model has no output to speak of; such a
        // point, like one without a defined divisor, has no value.
        const bool defined = r != 0.0 && divisor != 0.0 && std::isfinite(divisor.real()) &&
                             std::isfinite(divisor.imag());
        record.lcResponse[i] = defined ? std::complex<double>(r) / divisor : std::complex<double>(kNaN, kNaN);
    }
}

void CalcCrossoverCoefficients(FilterPreset& record, int kind, double fs)
{
    // Designed where the band-split page designs its words: a stored 0 Hz would
    // give no filter at all, and one above half the sample rate one the chip never runs.
    const double c = 1.0 / std::tan(SplitDesignFcHz(record.split.frequency) / fs * kFilterPi);
    double(&first)[5] = record.crossover[kind == 1 ? 0 : 1][0];
    double(&second)[5] = record.crossover[kind == 1 ? 0 : 1][1];
    const double a1 = (1.0 - c) / (1.0 + c);
    if (kind == 1) {
        const double b = c / (1.0 + c);
        first[0] = b, first[1] = -b, first[2] = 0.0;
    } else {
        first[0] = first[1] = 1.0 / (1.0 + c), first[2] = 0.0;
    }
    first[3] = a1, first[4] = 0.0;
    if (record.split.order != 3) {
        second[0] = 1.0, second[1] = second[2] = second[3] = second[4] = 0.0;
        return;
    }
    const double d = 1.0 + c + c * c;
    if (kind == 1) {
        const double b = c * c / d;
        second[0] = b, second[1] = -2.0 * b, second[2] = b;
    } else {
        second[0] = 1.0 / d, second[1] = 2.0 / d, second[2] = 1.0 / d;
    }
    second[3] = (2.0 - 2.0 * c * c) / d;
    second[4] = (1.0 - c + c * c) / d;
}

void FilterPreset::CalcCrossoverResponse()
{
    CalcCrossoverCoefficients(*this, 0, kChipSampleRate);
    CalcCrossoverCoefficients(*this, 1, kChipSampleRate);
    const bool split = this->split.mode == 2 || this->split.mode == 3;
    const auto& high = crossover[0];
    const auto& low = crossover[1];
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        if (!split) {
            crossoverResponse[i] = 1.0;
            continue;
        }
        // At order 1 the two numerators add up to the shared denominator, so the sum is 1 apart
        // from rounding. At order 3 the magnitude is still 1, but the phase turns with frequency.
        const std::complex<double> lo = SectionOf(low[0], i) * SectionOf(low[1], i);
        const std::complex<double> hi = SectionOf(high[0], i) * SectionOf(high[1], i);
        crossoverResponse[i] = lo + hi;
    }
}

void CalcPathResponse(FilterPreset& record, uint8_t reg0E, uint8_t reg0F)
{
    EvaluateBqSet(record, reg0E, reg0F);
    CalcLcPathResponse(record);
    record.CalcCrossoverResponse();
}

void SumTwoWayPaths(const FilterPreset& fr, const FilterPreset& wf, TwoWayResponse& out)
{
    const double a = PolaritySign(fr);
    const double b = PolaritySign(wf);
    out.frPresent = fr.splLoaded;
    out.wfPresent = wf.splLoaded;
    out.gain = ParseDouble(fr.baseSpl);
    // out.pointCount must be set beforehand; points past the limit keep their old values. The
    // presence flags are only passed on and leave no path out of the sums.
    const int count = std::min(PathPoints(out.pointCount), kTwoWayPoints);
    for (int i = 0; i < count; ++i) {
        const PathPoint f = PointOf(fr, i);
        const PathPoint w = PointOf(wf, i);
        auto& rows = out.responses;
        rows[kTwoWayRowFrSpl1][i] = a * f.e * f.s0;
        rows[kTwoWayRowFrSpl2][i] = a * f.e * f.s1;
        rows[kTwoWayRowWfSpl1][i] = b * w.e * w.s0;
        rows[kTwoWayRowWfSpl2][i] = b * w.e * w.s1;
        for (int k = 0; k < kTwoWayCombinations; ++k) {
            const unsigned factors = kCombinationFactors[k];
            // With e = 1 in both paths, equal polarity flags give the kE row a magnitude of 2, and
            // different flags make it 0.
            rows[kTwoWayFirstCombinationRow + k][i] = a * Product(f, factors) + b * Product(w, factors);
        }
        // atan2 keeps the quadrant, so phases lie between -180 and 180 degrees without unwrapping,
        // and a NaN value gives a NaN phase.
        for (int n = 0; n < kTwoWayRows; ++n)
            out.phases[n][i] = std::atan2(rows[n][i].imag(), rows[n][i].real()) * 180.0 / kFilterPi;
    }
}

void ResetTwoWayRecords()
{
    g_PhaseWeighting = 0.0;
    ResetTwoWayPaths();
    ResetTwoWayResponse(g_TwoWayResponse);
}
