// The two-way model against references computed here from first principles: the
// cookbook peaking filter evaluated on the unit circle, the LC filter as a series
// inductor into a capacitor parallel to the load, the band split as the analog
// Butterworth prototypes at the bilinear transform's s, and the sums of both paths
// from the factors the rows name.
#include "filter/two_way_model.h"

#include <cmath>
#include <complex>
#include <string>

#include <gtest/gtest.h>

#include "dsp/frequency_table.h"

namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kFs = 96000.0;

// A path whose 16 bands pass through and whose LC texts are the page's defaults.
FilterPreset FlatPath()
{
    FilterPreset path;
    for (BiquadSpecText& band : path.bands)
        band = {0, "1000", "0.00", "0.70"};
    path.l1 = "10";
    path.c1 = "470";
    path.c2 = "110";
    path.r = "8";
    path.baseSpl = "81.0";
    path.pointCount = kGraphFrequencyCount;
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        path.frequencies[i] = GraphFrequencyTable[i];
    return path;
}

Complex UnitCircle(double f)
{
    return std::polar(1.0, -2.0 * kPi * f / kFs);  // z^-1
}

// The cookbook peaking band, evaluated directly at z = e^jw.
Complex PeakingReference(double f0, double gainDb, double q, double f)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * f0 / kFs;
    const double alpha = std::sin(w0) / (2.0 * q);
    const Complex z1 = UnitCircle(f);
    const Complex num = (1.0 + alpha * a) - 2.0 * std::cos(w0) * z1 + (1.0 - alpha * a) * z1 * z1;
    const Complex den = (1.0 + alpha / a) - 2.0 * std::cos(w0) * z1 + (1.0 - alpha / a) * z1 * z1;
    return num / den;
}

void ExpectNear(Complex actual, Complex expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << what;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << what;
}

}  // namespace

TEST(TwoWayModel, ThePathEqIsTheProductOfItsBandsOnTheUnitCircle)
{
    FilterPreset path = FlatPath();
    path.bands[4] = {1, "1000", "6.00", "1.41"};
    path.bands[9] = {1, "8000", "-4.50", "2.00"};
    EvaluateBqSet(path, 0, 0);
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        const double f = GraphFrequencyTable[i];
        const Complex expected = PeakingReference(1000, 6.0, 1.41, f) * PeakingReference(8000, -4.5, 2.0, f);
        // The words hold single precision, which the poles near the unit circle
        // magnify close to the peaks.
        ExpectNear(path.eqResponse[i], expected, 1e-4, "f = " + std::to_string(f));
    }
    // A peak has its full gain and no phase at its centre (table point 68 is 1000 Hz).
    EXPECT_NEAR(std::abs(PeakingReference(1000, 6.0, 1.41, 1000)), std::pow(10.0, 6.0 / 20.0), 1e-12);
}

TEST(TwoWayModel, AGainBandShiftsTheEqBySixDbAndTheBassFeatureTakesItsBands)
{
    FilterPreset path = FlatPath();
    path.bands[1] = {11, "20", "6.00", "1.00"};
    const struct {
        uint8_t reg0E;
        uint8_t reg0F;
        double db;
    } kCases[] = {
        {0x00, 0x00, 6.0},
        // BQ2's field (bits 3-2) = 2 in either channel's register: the band is flat.
        {0x08, 0x00, 0.0},
        {0x00, 0x08, 0.0},
        // 1 and 3 are ordinary modes.
        {0x04, 0x0C, 6.0},
        // BQ1's field does not touch BQ2.
        {0x02, 0x02, 6.0},
    };
    for (const auto& c : kCases) {
        EvaluateBqSet(path, c.reg0E, c.reg0F);
        for (int i : {0, 68, 136}) {
            EXPECT_NEAR(20.0 * std::log10(std::abs(path.eqResponse[i])), c.db, 1e-5) << int(c.reg0E) << int(c.reg0F);
            EXPECT_NEAR(std::arg(path.eqResponse[i]), 0.0, 1e-9);
        }
    }
}

TEST(TwoWayModel, TheLcFilterIsASeriesInductorIntoACapacitorParallelToTheLoad)
{
    FilterPreset path = FlatPath();
    CalcLcPathResponse(path);
    const double l = 2 * 10e-6;                 // both halves of the BTL output
    const double c = 470e-9 + 110e-9 / 2;
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        const double w = 2.0 * kPi * path.frequencies[i];
        const Complex load = 1.0 / (1.0 / 8.0 + Complex(0.0, w * c));
        const Complex expected = load / (load + Complex(0.0, w * l));
        ExpectNear(path.lcResponse[i], expected, 1e-9, "f = " + std::to_string(path.frequencies[i]));
    }

    path.l1 = "0";
    CalcLcPathResponse(path);
    EXPECT_EQ(path.lcResponse[100], Complex(1.0, 0.0));

    // Without a load, or with texts that give no divisor, no point has a value.
    for (const auto& [l1, r] : {std::pair<const char*, const char*>{"10", "0"}, {"0", "0"}, {"1e999", "8"}}) {
        path.l1 = l1;
        path.r = r;
        CalcLcPathResponse(path);
        for (int i : {0, 68, 136})
            EXPECT_TRUE(std::isnan(path.lcResponse[i].real())) << l1 << " " << r;
    }
    // Every row with L has no value there; the others keep theirs.
    EvaluateBqSet(path, 0, 0);
    path.CalcCrossoverResponse();
    FilterPreset other = FlatPath();
    CalcPathResponse(other, 0, 0);
    TwoWayResponse out;
    ResetTwoWayResponse(out);
    SumTwoWayPaths(path, other, out);
    for (int k : {4, 7, 10, 17, 21, 22})
        EXPECT_TRUE(std::isnan(std::abs(out.responses[kTwoWayFirstCombinationRow + k][50]))) << k;
    for (int k : {0, 3, 14})
        EXPECT_FALSE(std::isnan(std::abs(out.responses[kTwoWayFirstCombinationRow + k][50]))) << k;
}

namespace {

// The low-pass and high-pass Butterworth pair of an order, crossing at fc, summed
// at graph point i: the analog prototypes at the bilinear transform's s.
Complex ButterworthPairSum(double fc, int order, int i)
{
    const double c = 1.0 / std::tan(kPi * fc / kFs);
    // Crossover at s = j.
    const Complex s(0.0, c * std::tan(kPi * GraphFrequencyTable[i] / kFs));
    const Complex first = 1.0 / (s + 1.0);
    const Complex second = order == 3 ? 1.0 / (s * s + s + 1.0) : 1.0;
    const Complex low = first * second;
    const Complex high = (s * first) * (order == 3 ? s * s * second : 1.0);
    return low + high;
}

}  // namespace

TEST(TwoWayModel, TheCrossoverIsTheButterworthPairAtTheBilinearFrequency)
{
    for (int order : {1, 3}) {
        for (int mode : {2, 3}) {
            FilterPreset path = FlatPath();
            path.split = {static_cast<uint8_t>(mode), 2000, 150, static_cast<uint8_t>(order), nullptr};
            path.CalcCrossoverResponse();
            for (int i = 0; i < kGraphFrequencyCount; ++i) {
                ExpectNear(path.crossoverResponse[i], ButterworthPairSum(2000, order, i), 1e-6,
                           "order " + std::to_string(order) + " point " + std::to_string(i));
                // Odd-order Butterworth pairs add up to an all-pass.
                EXPECT_NEAR(std::abs(path.crossoverResponse[i]), 1.0, 1e-6);
            }
        }
    }
}

// The band-split page designs its words between 10 and 47990 Hz, whatever its
// edit holds; the view draws the crossover the chip runs. A stored 0 Hz would
// have no filter at all (every point without a value), one above half the
// sample rate a crossover the chip never runs.
TEST(TwoWayModel, ACrossoverOutsideTheDesignRangeIsDrawnAtItsEdge)
{
    struct Case {
        int stored;
        double designed;
    };
    for (const Case& k : {Case{0, 10}, Case{60000, 47990}, Case{70000, 47990}}) {
        for (int order : {1, 3}) {
            SCOPED_TRACE("stored " + std::to_string(k.stored) + " order " + std::to_string(order));
            FilterPreset path = FlatPath();
            path.split = {2, k.stored, 0, static_cast<uint8_t>(order), nullptr};
            CalcPathResponse(path, 0, 0);
            for (int i = 0; i < kGraphFrequencyCount; ++i)
                ExpectNear(path.crossoverResponse[i], ButterworthPairSum(k.designed, order, i), 1e-6,
                           "point " + std::to_string(i));
            // The rows with the crossover keep their curves.
            TwoWayResponse out;
            ResetTwoWayResponse(out);
            SumTwoWayPaths(path, path, out);
            for (int i = 0; i < kGraphFrequencyCount; ++i)
                ASSERT_TRUE(std::isfinite(std::abs(out.responses[kTwoWayFirstCombinationRow + 3][i]))) << i;
        }
    }
}

TEST(TwoWayModel, CrossoverCoefficientsAndModesWithoutASplit)
{
    FilterPreset path = FlatPath();
    path.split = {2, 12000, 0, 1, nullptr};
    path.CalcCrossoverResponse();
    // c = 1 / tan(pi / 8): the high-pass first, then the low-pass.
    const double c = 1.0 + std::sqrt(2.0);
    EXPECT_NEAR(path.crossover[0][0][0], c / (1 + c), 1e-12);
    EXPECT_NEAR(path.crossover[0][0][1], -c / (1 + c), 1e-12);
    EXPECT_NEAR(path.crossover[1][0][0], 0.29289321881345, 1e-12);
    EXPECT_NEAR(path.crossover[1][0][3], -0.41421356237310, 1e-12);
    for (int kind : {0, 1})
        EXPECT_EQ(path.crossover[kind][1][0], 1.0);

    // An order from a file that is neither 1 nor 3 designs as order 1.
    FilterPreset odd = path;
    odd.split.order = 2;
    odd.CalcCrossoverResponse();
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        EXPECT_EQ(odd.crossoverResponse[i], path.crossoverResponse[i]);

    // Off and one band: no split, X = 1 at every point.
    for (uint8_t mode : {0, 1}) {
        path.split.mode = mode;
        path.CalcCrossoverResponse();
        for (int i = 0; i < kGraphFrequencyCount; ++i)
            EXPECT_EQ(path.crossoverResponse[i], Complex(1.0, 0.0));
    }
}

namespace {

// Path factors that tell every product apart.
void SetFactors(FilterPreset& path, Complex e, Complex l, Complex x, Complex s0, Complex s1)
{
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        path.eqResponse[i] = e;
        path.lcResponse[i] = l;
        path.crossoverResponse[i] = x;
        path.splComplex[0][i] = s0;
        path.splComplex[1][i] = s1;
    }
}

struct Factors {
    Complex e, l, x, s0, s1;
    // The product of the named factors: "E", "L", "X", "S0", "S1" joined by ".".
    Complex Of(const std::string& names) const
    {
        Complex v = 1.0;
        if (names.find('E') != std::string::npos)
            v *= e;
        if (names.find('L') != std::string::npos)
            v *= l;
        if (names.find('X') != std::string::npos)
            v *= x;
        if (names.find("S0") != std::string::npos)
            v *= s0;
        if (names.find("S1") != std::string::npos)
            v *= s1;
        return v;
    }
};

}  // namespace

TEST(TwoWayModel, EveryRowSumsThePolaritySignedProductsOfBothPaths)
{
    const Factors fr{{2.0, 0.5}, {0.9, -0.1}, {0.7, 0.7}, {1.5, 0.25}, {0.3, -0.8}};
    const Factors wf{{0.4, -1.1}, {1.2, 0.3}, {-0.6, 0.2}, {0.8, 0.9}, {-1.3, 0.1}};
    FilterPreset a = FlatPath(), b = FlatPath();
    SetFactors(a, fr.e, fr.l, fr.x, fr.s0, fr.s1);
    SetFactors(b, wf.e, wf.l, wf.x, wf.s0, wf.s1);
    // The products the rows hold, as the view windows' combinations name them.
    const char* const kRows[kTwoWayRows] = {
        "E.S0",   "E.S1",   "E.S0",   "E.S1",     "E",        "S0",     "S1",     "X",      "L",
        "E.S0",   "E.S1",   "E.L",    "L.S0",     "L.S1",     "E.L.S0", "E.L.S1", "S0.X",   "S1.X",
        "E.X",    "E.S0.X", "E.S1.X", "L.X",      "E.L.X",    "L.S0.X", "L.S1.X", "E.L.S0.X", "E.L.S1.X",
    };
    const struct {
        int frFlag;
        int wfFlag;
    } kPolarities[] = {{1, 1}, {0, 0}, {1, 0}, {0, 7}};
    for (const auto& p : kPolarities) {
        a.polarity = p.frFlag;
        b.polarity = p.wfFlag;
        // An inverted input (the flag set) counts +1, a normal one -1.
        const double sa = p.frFlag ? 1.0 : -1.0, sb = p.wfFlag ? 1.0 : -1.0;
        TwoWayResponse out;
        ResetTwoWayResponse(out);
        SumTwoWayPaths(a, b, out);
        for (int n = 0; n < kTwoWayRows; ++n) {
            Complex expected;
            if (n < 2)
                expected = sa * fr.Of(kRows[n]);
            else if (n < 4)
                expected = sb * wf.Of(kRows[n]);
            else
                expected = sa * fr.Of(kRows[n]) + sb * wf.Of(kRows[n]);
            const std::string what = "row " + std::to_string(n) + " flags " + std::to_string(p.frFlag) + "/" +
                                     std::to_string(p.wfFlag);
            for (int i : {0, 136}) {
                ExpectNear(out.responses[n][i], expected, 1e-12, what);
                EXPECT_NEAR(out.phases[n][i], std::atan2(expected.imag(), expected.real()) * 180.0 / kPi, 1e-6)
                    << what;
            }
        }
    }
}

TEST(TwoWayModel, EqualPathsOfOppositePolarityCancelAndNormalOnesTurnByHalfATurn)
{
    FilterPreset a = FlatPath();
    a.bands[3] = {1, "500", "3.00", "1.00"};
    a.split = {2, 1500, 0, 3, nullptr};
    CalcPathResponse(a, 0, 0);
    FilterPreset b = a;
    TwoWayResponse inverted, normal, opposite;
    for (TwoWayResponse* r : {&inverted, &normal, &opposite})
        ResetTwoWayResponse(*r);
    a.polarity = b.polarity = 1;
    SumTwoWayPaths(a, b, inverted);
    a.polarity = b.polarity = 0;
    SumTwoWayPaths(a, b, normal);
    a.polarity = 1;
    SumTwoWayPaths(a, b, opposite);
    const int eqDrc = kTwoWayFirstCombinationRow + 14;
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        EXPECT_NEAR(std::abs(normal.responses[eqDrc][i]), std::abs(inverted.responses[eqDrc][i]), 1e-12);
        const double turn = std::remainder(normal.phases[eqDrc][i] - inverted.phases[eqDrc][i], 360.0);
        EXPECT_NEAR(std::abs(turn), 180.0, 1e-6) << i;
        EXPECT_EQ(opposite.responses[eqDrc][i], Complex(0.0, 0.0)) << i;
    }
}

TEST(TwoWayModel, TheSumTakesPresenceAndGainFromThePathsAndStopsAtItsCount)
{
    FilterPreset a = FlatPath(), b = FlatPath();
    a.splLoaded = {1, 0};
    b.splLoaded = {0, 1};
    a.baseSpl = "84.5dB";
    b.baseSpl = "60";
    SetFactors(a, 1.0, 1.0, 1.0, 1.0, 1.0);
    SetFactors(b, 1.0, 1.0, 1.0, 1.0, 1.0);
    TwoWayResponse out;
    ResetTwoWayResponse(out);
    EXPECT_EQ(out.pointCount, kGraphFrequencyCount);
    EXPECT_EQ(out.frequencies[136], 50000);
    out.pointCount = 10;
    SumTwoWayPaths(a, b, out);
    EXPECT_EQ(out.frPresent, (std::array<int32_t, 2>{1, 0}));
    EXPECT_EQ(out.wfPresent, (std::array<int32_t, 2>{0, 1}));
    EXPECT_EQ(out.gain, 84.5);
    EXPECT_EQ(out.responses[4][9], Complex(-2.0, 0.0));
    EXPECT_EQ(out.responses[4][10], Complex(0.0, 0.0));
}

TEST(TwoWayModel, TheRecordsStartClearedWithTheGraphFrequencies)
{
    g_PhaseWeighting = 0.5;
    g_TwoWayPaths[0].polarity = 1;
    g_TwoWayResponse.gain = 3.0;
    g_TwoWayResponse.responses[7][3] = 2.0;
    ResetTwoWayRecords();
    EXPECT_EQ(g_PhaseWeighting, 0.0);
    EXPECT_EQ(g_TwoWayPaths[0].polarity, 0);
    EXPECT_EQ(g_TwoWayPaths[1].pointCount, kGraphFrequencyCount);
    EXPECT_EQ(g_TwoWayResponse.gain, 0.0);
    EXPECT_EQ(g_TwoWayResponse.responses[7][3], Complex(0.0, 0.0));
    EXPECT_EQ(g_TwoWayResponse.pointCount, kGraphFrequencyCount);
    EXPECT_EQ(g_TwoWayResponse.frequencies[0], 20);
}
