/*
 * Checks the response curves computed at the points of GraphFrequencyTable: the summed EQ bands,
 * the LC output filter, and the SPL curves combined with both. Expected values come from a
 * reference file, an independent network formula or hand calculation. The dB curves are integers
 * in units of 1/65536 dB, while pixel curves are step * dB / 2, both truncated toward zero. A
 * point without a value is kCurveNoValue and must stay so through the sums.
 */
#include "dsp/response.h"

#include <clocale>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/biquad_design.h"
#include "dsp/unit_apeq.h"
#include "dsp/unit_bq.h"
#include "tests/dsp/reference_data.h"

namespace {

// Every band passes the signal unchanged, so a test can redesign one of them and see its effect
// alone.
EqBandWords UnityBands()
{
    EqBandWords bands;
    bands.fill(kUnityBiquadWords);
    return bands;
}

// Returns -1 for a frequency that is not in the table. Callers index with the result directly, so
// hz must be an exact table entry.
int FrequencyIndex(int hz)
{
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        if (GraphFrequencyTable[i] == hz)
            return i;
    return -1;
}

TEST(FrequencyTable, RunsFrom20HzTo50kHzInRisingSteps)
{
    EXPECT_EQ(GraphFrequencyTable[0], 20);
    EXPECT_EQ(GraphFrequencyTable[68], 1000);
    EXPECT_EQ(GraphFrequencyTable[120], 20000);
    EXPECT_EQ(GraphFrequencyTable[136], 50000);
    for (int i = 1; i < kGraphFrequencyCount; ++i)
        EXPECT_GT(GraphFrequencyTable[i], GraphFrequencyTable[i - 1]) << i;
}

TEST(EqResponse, UnityBandsGiveZeroEverywhere)
{
    // These are the three grid steps in use, one for each graph scale.
    for (int step : {19, 22, 32}) {
        CurveInts db, pixels;
        // Filled with a non-zero value so that a point left unwritten is noticed.
        db.fill(77);
        pixels.fill(77);
        CalcEqResponse(UnityBands(), 0, 0, step, db, pixels);
        for (int i = 0; i < kGraphFrequencyCount; ++i) {
            ASSERT_EQ(db[i], 0) << i;
            ASSERT_EQ(pixels[i], 0) << i;
        }
    }
}

TEST(EqResponse, MatchesTheIndependentSummedResponse)
{
    ReferenceFile ref("eq_sums.txt");
    int sets = 0;
    while (!ref.AtEnd()) {
        // A set is a header record with a name, one record of five words for each band, and one
        // record with the expected dB at every frequency.
        const auto& head = ref.Next();
        ASSERT_EQ(head.at(0), "set");
        SCOPED_TRACE(head.at(1));
        EqBandWords bands;
        for (BiquadWords& b : bands)
            b = ReferenceFile::Words(ref.Next(), 0);
        const std::vector<double> expected = ReferenceFile::Numbers(ref.Next());
        ASSERT_EQ(expected.size(), static_cast<size_t>(kGraphFrequencyCount));
        CurveInts db, pixels;
        CalcEqResponse(bands, 0, 0, 22, db, pixels);
        for (int i = 0; i < kGraphFrequencyCount; ++i) {
            // One unit either way: the truncation may fall on the other side of a
            // boundary when two correct evaluations differ in the last bits.
            EXPECT_NEAR(db[i], std::trunc(expected[i] * 65536.0), 1.0) << i;
            EXPECT_NEAR(pixels[i], std::trunc(22.0 * expected[i] * 0.5), 1.0) << i;
        }
        ++sets;
    }
    // Without this, a missing or empty file would skip the loop and leave nothing compared.
    EXPECT_EQ(sets, 2);
}

TEST(EqResponse, PeakingBandReachesItsGainAtTheCentre)
{
    EqBandWords bands = UnityBands();
    DesignBiquad(bands[5], BiquadType::Peaking, 6.0, 1000, 1.0);
    CurveInts db, pixels;
    CalcEqResponse(bands, 0, 0, 19, db, pixels);
    EXPECT_NEAR(db[FrequencyIndex(1000)], 6.0 * 65536.0, 2.0);
    // Far from the centre the band is nearly flat.
    EXPECT_LT(std::abs(db[FrequencyIndex(20)]), 0.05 * 65536.0);
    EXPECT_GT(db[FrequencyIndex(1000)], db[FrequencyIndex(500)]);
    EXPECT_GT(db[FrequencyIndex(1000)], db[FrequencyIndex(2000)]);
}

TEST(EqResponse, NegativeValuesTruncateTowardZero)
{
    EqBandWords bands = UnityBands();
    // A gain band is flat, so every frequency has the same expected value: 19 * -0.3 / 2 = -2.85,
    // which rounding down would turn into -3.
    DesignBiquad(bands[9], BiquadType::Gain, -0.3, 1000, 0.7);
    CurveInts db, pixels;
    CalcEqResponse(bands, 0, 0, 19, db, pixels);
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        ASSERT_EQ(pixels[i], -2) << i;            // -2.85 truncated
        ASSERT_NEAR(db[i], -19660, 1) << i;       // -19660.8 truncated
    }
}

TEST(EqResponse, BassFeatureModeMakesTheFirstThreeBandsFlat)
{
    struct Case {
        int band;
        uint8_t reg0E, reg0F;
        bool flat;
    };
    // The rows fit a two-bit field per band, at bits 2 * band and up: a value of 2 in either
    // register makes the band flat, 1 and 3 do not. For band 1, 0x08 holds 2 and 0x0C holds 3;
    // 0xFB also holds 2, showing that the neighbouring bits are ignored. Band 3 stays active with
    // 0x80, as only bands 0 to 2 take part.
    const Case cases[] = {
        {1, 0x08, 0x00, true},  {1, 0x00, 0x08, true},  {1, 0x04, 0x00, false}, {1, 0x0C, 0x0C, false},
        {1, 0x02, 0x02, false}, {0, 0x02, 0x00, true},  {0, 0x00, 0xFE, true},  {2, 0x20, 0x00, true},
        {2, 0x10, 0x30, false}, {3, 0x80, 0x80, false}, {1, 0xFB, 0x00, true},
    };
    for (const Case& c : cases) {
        EqBandWords bands = UnityBands();
        DesignBiquad(bands[c.band], BiquadType::Peaking, 6.0, 1000, 1.0);
        CurveInts db, pixels;
        CalcEqResponse(bands, c.reg0E, c.reg0F, 19, db, pixels);
        const int centre = db[FrequencyIndex(1000)];
        // The predicate and the computed curve must agree, so both are checked against the same
        // flag.
        EXPECT_EQ(BandIsNearUnity(c.band, c.reg0E, c.reg0F), c.flat);
        if (c.flat)
            EXPECT_EQ(centre, 0) << "band " << c.band << std::hex << " " << int(c.reg0E) << " " << int(c.reg0F);
        else
            EXPECT_NEAR(centre, 6.0 * 65536.0, 2.0) << "band " << c.band << std::hex << " " << int(c.reg0E);
    }
}

TEST(EqResponse, UnitObjectsSumTheWordsTheyHandOut)
{
    std::vector<std::unique_ptr<UnitBQ>> owned;
    std::array<const UnitBQ*, kEqBandCount> units{};
    EqBandWords expectedWords;
    for (int n = 0; n < kEqBandCount; ++n) {
        // Bands 6 to 11 use the derived unit, held through the base pointer like the others.
        std::unique_ptr<UnitBQ> unit = (n >= 6 && n < 12) ? std::make_unique<UnitAPEQ>() : std::make_unique<UnitBQ>();
        unit->m_Type = static_cast<uint8_t>(n % 4);
        unit->m_Fc = 100 + 700 * n;
        unit->m_Gain = n % 2 ? 4.0 : -3.0;
        if (n == 7)
            static_cast<UnitAPEQ*>(unit.get())->m_ApeqEnable = 1;
        // Compute comes after the settings, since the words are read right afterwards.
        unit->Compute();
        expectedWords[n] = unit->GetCoefficients();
        units[n] = unit.get();
        // Moving the pointer does not move the unit, so the raw pointer in units stays valid as
        // long as owned lives.
        owned.push_back(std::move(unit));
    }
    EXPECT_EQ(expectedWords[7], static_cast<UnitAPEQ*>(owned[7].get())->m_CoefB);
    CurveInts db, pixels, expectedDb, expectedPixels;
    // Register value 0x02 makes band 0 flat in both calls. The first call takes no step and must
    // match the second at 19.
    CalcBiquadSumResponse(units, 0x02, 0x00, db, pixels);
    CalcEqResponse(expectedWords, 0x02, 0x00, 19, expectedDb, expectedPixels);
    EXPECT_EQ(db, expectedDb);
    EXPECT_EQ(pixels, expectedPixels);
}

// The LC filter as a network: L in series, then C parallel with the load R.
double LadderDb(double l, double c, double r, double f)
{
    const std::complex<double> jw(0.0, 6.283185307178 * f);
    // Load and capacitor are parallel, so their admittances add; the output is then the share of
    // the voltage across them.
    const std::complex<double> shunt = 1.0 / (1.0 / r + jw * c);
    return 20.0 * std::log10(std::abs(shunt / (jw * l + shunt)));
}

TEST(LcResponse, DefaultsFollowTheLadderNetwork)
{
    const LcFilterTexts lc;  // 10 µH, 470 nF, 110 nF, 8 ohm
    // The network sees twice the coil value and half of the second capacitor added to the first:
    // 20 µH and 470 + 55 = 525 nF. LcFilterDb is given the plain values in µH and nF and has to
    // reach the same result.
    const double l = 2.0 * 10e-6, c = 470e-9 + 110e-9 / 2.0;
    CurveInts pixels;
    CalcLcResponse(lc, 19, pixels);
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        const double f = GraphFrequencyTable[i];
        const double expected = LadderDb(l, c, 8.0, f);
        EXPECT_NEAR(LcFilterDb(10, 470, 110, 8, f), expected, 1e-9) << f;
        EXPECT_NEAR(pixels[i], std::trunc(19.0 * expected * 0.5), 1.0) << f;
    }
    // Near the corner the filter peaks and well above it falls away.
    EXPECT_GT(pixels[FrequencyIndex(40000)], 0);
    EXPECT_LT(pixels[FrequencyIndex(20)], 1);
}

TEST(LcResponse, DegenerateValuesStayDrawableOrMissing)
{
    CurveInts pixels;
    // With L = 0 nothing is in series with the load, so the output equals the input and every
    // point is 0 dB.
    CalcLcResponse({"0", "470", "110", "8"}, 19, pixels);
    for (int v : pixels)
        ASSERT_EQ(v, 0);
    // R = 0: minus infinity dB clamps, it is not mistaken for a missing point.
    CalcLcResponse({"10", "470", "110", "0"}, 19, pixels);
    // The clamp stops one above INT32_MIN, which keeps the point distinct from kCurveNoValue.
    for (int v : pixels)
        ASSERT_EQ(v, INT32_MIN + 1);
    // 0/0 has no value at all.
    CalcLcResponse({"0", "470", "110", "0"}, 19, pixels);
    for (int v : pixels)
        ASSERT_EQ(v, kCurveNoValue);
}

struct ComposeFixture : testing::Test {
    void SetUp() override
    {
        for (int i = 0; i < kGraphFrequencyCount; ++i) {
            // Chosen against the base of 81.0: the first set lies 0 to 6 dB above it, the second
            // 11 to 15 dB below.
            spl[0][i] = 81.0 + (i % 7);
            spl[1][i] = 70.0 - (i % 5);
            eq[i] = i - 60;
            lc[i] = -(i / 10);
        }
        // Recognisable pixel values, so a test can tell kept results from newly computed ones.
        kept[0].fill(1000);
        kept[1].fill(2000);
    }
    std::array<SplCurveDb, 2> spl;
    CurveInts eq, lc;
    std::array<CurveInts, 2> kept;
    ComposedCurves out;
};

TEST_F(ComposeFixture, FillsShownSlotsAndEmptiesTheOthers)
{
    const SplCurveFlags cases[] = {{true, true, true}, {false, true, false}, {true, false, true}, {false, false, false}};
    for (const SplCurveFlags& f : cases) {
        // ComposeCurves overwrites the kept pixels of a shown SPL curve, so the inputs are
        // restored for each combination of flags.
        SetUp();
        const std::array<SplCurveFlags, 2> flags = {f, SplCurveFlags{true, true, true}};
        ComposeCurves(spl, flags, "81.0", 19, eq, lc, kept, out);
        for (int i = 0; i < kGraphFrequencyCount; ++i) {
            // A hidden SPL curve keeps the SPL pixels last computed for it.
            const int splPixels = f.spl ? static_cast<int>(std::trunc(19.0 * (i % 7) * 0.5)) : 1000;
            ASSERT_EQ(kept[0][i], splPixels) << i;
            ASSERT_EQ(out.spl[0][i], f.spl ? splPixels : kCurveNoValue) << i;
            ASSERT_EQ(out.eqSpl[0][i], f.eqSpl ? splPixels + eq[i] : kCurveNoValue) << i;
            ASSERT_EQ(out.eqSplLc[0][i], f.eqSplLc ? splPixels + lc[i] + eq[i] : kCurveNoValue) << i;
            // At i = 0 this is 19 * -11 / 2 = -104.5, truncated to -104.
            const int spl2 = static_cast<int>(std::trunc(19.0 * (70.0 - (i % 5) - 81.0) * 0.5));
            ASSERT_EQ(out.spl[1][i], spl2) << i;
            ASSERT_EQ(out.eqSplLc[1][i], spl2 + lc[i] + eq[i]) << i;
        }
    }
    // The six slots all differ and lie within 0 to 15, so both sets fit in one plot.
    EXPECT_EQ(kSplCurveSlot, (std::array<int, 2>{5, 14}));
    EXPECT_EQ(kEqSplCurveSlot, (std::array<int, 2>{0, 15}));
    EXPECT_EQ(kEqSplLcCurveSlot, (std::array<int, 2>{3, 7}));
}

TEST_F(ComposeFixture, MissingPointsStayMissingInTheSums)
{
    // A missing EQ point removes both sums at that index, while a missing LC point removes only
    // the sum that includes the LC filter.
    eq[10] = kCurveNoValue;
    lc[20] = kCurveNoValue;
    const std::array<SplCurveFlags, 2> flags = {SplCurveFlags{true, true, true}, SplCurveFlags{}};
    ComposeCurves(spl, flags, "", 19, eq, lc, kept, out);
    EXPECT_EQ(out.eqSpl[0][10], kCurveNoValue);
    EXPECT_EQ(out.eqSplLc[0][10], kCurveNoValue);
    EXPECT_NE(out.eqSpl[0][20], kCurveNoValue);
    EXPECT_EQ(out.eqSplLc[0][20], kCurveNoValue);
    // An empty base reads as 0 dB.
    EXPECT_EQ(out.spl[0][0], static_cast<int>(std::trunc(19.0 * 81.0 * 0.5)));
}

// Runs a test under a locale whose decimal sign is a comma. The setting is process-wide, so
// TearDown puts "C" back for the tests that follow.
struct CommaLocale : testing::Test {
    void SetUp() override
    {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
            GTEST_SKIP() << "no de_DE locale installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, TextsStillReadWithAPoint)
{
    std::array<SplCurveDb, 2> spl{};
    spl[0].fill(82.5);
    CurveInts eq{}, lc{};
    std::array<CurveInts, 2> kept{};
    ComposedCurves out;
    ComposeCurves(spl, {SplCurveFlags{true, false, false}, SplCurveFlags{}}, "81.5", 32, eq, lc, kept, out);
    // Reading the base only up to the point would give 81 and so 32 * 1.5 / 2 = 24 instead of 16.
    EXPECT_EQ(out.spl[0][0], 16);  // 32 * (82.5 - 81.5) / 2

    CurveInts pixels, truncated;
    CalcLcResponse({"10.5", "470.5", "110.5", "8.5"}, 19, pixels);
    CalcLcResponse({"10", "470", "110", "8"}, 19, truncated);
    // If parsing stopped at the point, both calls would get the same numbers and the curves would
    // be equal.
    EXPECT_NE(pixels, truncated);
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        EXPECT_EQ(pixels[i], ToCurveInt(19.0 * LcFilterDb(10.5, 470.5, 110.5, 8.5, GraphFrequencyTable[i]) * 0.5))
            << i;
}

}  // namespace
