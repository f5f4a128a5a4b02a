// What the pattern filter page takes from its input filter's settings file: the
// one-byte registers per chip, the band-split words and the APEQ bands.
#include "files/pattern_input.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "dsp/apeq_design.h"
#include "dsp/biquad_design.h"
#include "dsp/unit_apeq.h"
#include "filter/pattern_bands.h"
#include "tests/support/program_state_scope.h"

namespace {

// GoogleTest builds a new fixture for each test, so m_state is created before the body and
// destroyed after it. The expected zeros below rely on the global register images starting
// cleared.
class PatternInputTest : public ::testing::Test {
protected:
    CProgramStateScope m_state;
};

// Expected value for a band that the mode leaves unsplit: two unity biquads in series.
const BiquadPairWords kPassThrough = {kUnityBiquadWords, kUnityBiquadWords};

TEST_F(PatternInputTest, RegistersGoToTheChipTheSectionNames)
{
    // Two gaps are deliberate: [Input] announces four lines but has no Data02, and section 05 is
    // named without having a body. Neither may stop the lines that follow.
    const std::string file = "[Information]\r\n2ChipMode=1\r\nNumberOfSection=06\r\n"
                             "NameOfSection00=Input\r\nNameOfSection01=Volume #2\r\nNameOfSection02=xSWx\r\n"
                             "NameOfSection03=sw\r\nNameOfSection04=RS DRC\r\nNameOfSection05=Empty\r\n"
                             "[Input]\r\nNumberOfData=04\r\nSizeOfData=01\r\nData00=00:12 % I2S\r\nData01=FF:34\r\n"
                             "Data03=05:AB\r\n"
                             "[Volume #2]\r\nNumberOfData=01\r\nSizeOfData=01\r\nData00=0C:CF\r\n"
                             "[xSWx]\r\nNumberOfData=01\r\nSizeOfData=01\r\nData00=20:21\r\n"
                             "[sw]\r\nNumberOfData=01\r\nSizeOfData=01\r\nData00=21:22\r\n"
                             "[RS DRC]\r\nNumberOfData=01\r\nSizeOfData=04\r\nData00=22:11000000\r\n";
    // Planted before the load, so a loader that cleared the image first would fail the 0x40 case.
    g_PatternInputImage[0][0x40] = 0x77;
    EXPECT_EQ(LoadPatternInputRegisters(file), 2);

    const struct {
        // Plain int, because a uint8_t would be printed as a character in the failure message.
        int chip, reg, value;
    } kCases[] = {
        {0, 0x00, 0x12}, {0, 0x05, 0xAB},  // after a missing line, which stores nothing
        {1, 0x0C, 0xCF},  // "#2"
        {1, 0x20, 0x21},  // "SW" anywhere
        {0, 0x21, 0x22},  // "sw" is chip 1's
        {0, 0x22, 0x00},  // a four-byte section stores nothing
        {0, 0x40, 0x77},  // what the file does not name stays
        {1, 0x00, 0x00},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(g_PatternInputImage[c.chip][c.reg], c.value) << c.chip << " " << c.reg;
    EXPECT_TRUE(m_state.Notices().Boxes().empty());
}

TEST_F(PatternInputTest, ChannelsOfTheTwoChipMode)
{
    // 5 gives two channels and -1 gives one, so the rule is "greater than zero", not "equals 1" or
    // "not zero".
    const struct {
        const char* info;
        int channels;
    } kCases[] = {
        {"", 1},
        {"[Information]\r\n2ChipMode=0\r\n", 1},
        {"[Information]\r\n2ChipMode=1\r\n", 2},
        {"[Information]\r\n2ChipMode=5\r\n", 2},
        {"[Information]\r\n2ChipMode=-1\r\n", 1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(LoadPatternInputRegisters(c.info), c.channels) << c.info;
}

TEST_F(PatternInputTest, BadHexTellsTheUserOnceAndStoresNothing)
{
    // Data00 has a bad register and Data01 a bad value, which covers both sides of the colon.
    // Data02 is good and must still load after them.
    const std::string file =
        "[Information]\r\nNumberOfSection=01\r\nNameOfSection00=Input\r\n"
        "[Input]\r\nNumberOfData=03\r\nSizeOfData=01\r\nData00=0G:12\r\nData01=01:ZZ\r\nData02=02:33\r\n";
    LoadPatternInputRegisters(file);
    EXPECT_EQ(g_PatternInputImage[0][0x00], 0);
    EXPECT_EQ(g_PatternInputImage[0][0x01], 0);
    EXPECT_EQ(g_PatternInputImage[0][0x02], 0x33);
    // Comparing the whole list also checks the count: two bad lines, one box.
    EXPECT_EQ(m_state.Notices().Boxes(), std::vector<std::string>{"Invalid Hexa string"});
}

// Builds expected words with the design function itself at 96000 Hz. The cases therefore check
// which kind, order and frequency the loader passes on, not the filter arithmetic.
SplitFilterWords Split(int kind, int order, uint16_t fc)
{
    SplitFilterWords words{};
    CalcSplitFilter(words[0], words[1], kind, 96000.0, order, fc);
    return words;
}

TEST_F(PatternInputTest, DrcWordsFollowTheBandMode)
{
    struct Case {
        const char* drc;
        SplitFilterSet expected;
    };
    const Case kCases[] = {
        {"Mode=1\r\nFrequency=500\r\n", {kPassThrough, kPassThrough, kPassThrough}},
        {"", {kPassThrough, kPassThrough, kPassThrough}},
        // The band-split page keeps its order list's index: 1 is order 3, 0 order 1.
        {"Mode=2\r\nFrequency=500\r\nOrder=1\r\n", {Split(0, 3, 500), Split(1, 3, 500), kPassThrough}},
        {"Mode=2\r\nFrequency=500\r\nOrder=0\r\n", {Split(0, 1, 500), Split(1, 1, 500), kPassThrough}},
        // Without an order the design is first order; without a frequency 20 Hz.
        {"Mode=3\r\nSubFrequency=80\r\n", {Split(0, 1, 20), Split(1, 1, 20), Split(2, 1, 80)}},
        // A frequency beyond 50000 does not wrap onto a low one.
        {"Mode=2\r\nFrequency=70000\r\nOrder=1\r\n", {Split(0, 3, 50000), Split(1, 3, 50000), kPassThrough}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.drc);
        // The third band is cleared before each load, so a pass-through there has to be written by
        // that load and cannot be left over from the case before.
        g_PatternDrcWords[0][2] = {};
        LoadPatternDrcWords(std::string("[DRC]\r\n") + c.drc, 0);
        EXPECT_EQ(g_PatternDrcWords[0], c.expected);
    }
    // Guards the table above: if a designed split came out as unity, the cases could not tell it
    // from pass-through.
    EXPECT_NE(Split(0, 3, 500)[1], kUnityBiquadWords);
    // Chip 2 reads "DRC #2" and leaves chip 1's words alone.
    LoadPatternDrcWords("[DRC]\r\nMode=1\r\n[DRC #2]\r\nMode=2\r\nFrequency=300\r\nOrder=0\r\n", 1);
    EXPECT_EQ(g_PatternDrcWords[1][0], Split(0, 1, 300));
    // Still the 50000 Hz words of the last case in the loop. The [DRC] section in the text just
    // loaded says Mode=1, which would have replaced them had it been read.
    EXPECT_EQ(g_PatternDrcWords[0][0], Split(0, 3, 50000));
}

// Owns the bands that LoadPatternApeq works on. The pointer arrays borrow from this object, so it
// must outlive them and must not be copied or moved in between.
struct InputBands {
    std::array<UnitBQ, kPatternBands> bands;
    std::array<UnitAPEQ, kPatternApeqBands> apeq;
    std::array<UnitAPEQ*, kPatternApeqBands> ApeqPointers()
    {
        std::array<UnitAPEQ*, kPatternApeqBands> p;
        for (int k = 0; k < kPatternApeqBands; ++k)
            p[k] = &apeq[k];
        return p;
    }
    std::array<const UnitBQ*, kPatternBands> BandPointers()
    {
        std::array<const UnitBQ*, kPatternBands> p;
        for (int n = 0; n < kPatternBands; ++n)
            p[n] = &bands[n];
        return p;
    }
};

TEST_F(PatternInputTest, ApeqBandsTakeTheFileAndTheInputBands)
{
    InputBands in;
    // APEQ band k takes its design from input band k + 6: bands[6] is BQ07 in the file and feeds
    // apeq[0], bands[7] is BQ08 and feeds apeq[1].
    SetBandSettings(in.bands[6], 1, 1000, 6.0, 0.7);  // BQ7
    SetBandSettings(in.bands[7], 1, 2000, 3.0, 1.0);  // BQ8
    // Stale values on the band the file disables, so that its reset to 0 and 0xA8 can be seen.
    in.apeq[2].m_ApeqEnable = 1;
    in.apeq[2].m_Threshold = 0x90;
    const std::string file = "[APEQ Enable]\r\nBQ07=1\r\nBQ08=1\r\nBQ09=0\r\n"
                             "[Limit]\r\nBQ08=1\r\n"
                             "[APEQ Rate]\r\nAPEQ1=24\r\nAPEQ2=11\r\nAPEQ3=99\r\n"
                             "[APEQ Th]\r\nAPEQ1=A8\r\nAPEQ2=90\r\nAPEQ3=80\r\n"
                             "[WF APEQ Enable]\r\nBQ07=1\r\n";
    LoadPatternApeq(file, 0, in.ApeqPointers(), in.BandPointers());

    const UnitAPEQ& u0 = in.apeq[0];
    EXPECT_EQ(u0.m_ApeqEnable, 1);
    EXPECT_EQ(u0.m_Limit, 0);
    EXPECT_EQ(u0.m_Threshold, 0xA8);
    // Rates are read as hex and stored from register 0x1A up, one per band: "24" becomes 0x24 in
    // 0x1A, and "11" becomes 0x11 in 0x1B.
    EXPECT_EQ(g_PatternInputImage[0][0x1A], 0x24);
    EXPECT_EQ(u0.m_Fc, 1000);
    EXPECT_EQ(u0.m_Changed, 1);
    BiquadWords plain{}, diff{};
    DesignApeqBiquad(plain, diff, BiquadType::Peaking, 1000, 6.0, 0.7, 96000.0);
    EXPECT_EQ(u0.m_Coef, plain);
    // Compares addresses, not values: an enabled band must hand out m_CoefB itself.
    EXPECT_EQ(&u0.GetCoefficients(), &u0.m_CoefB);
    EXPECT_EQ(u0.m_CoefB, diff);
    EXPECT_EQ(u0.m_Apeq[4], 0x11000000u);  // position 40: 0 dB

    const UnitAPEQ& u1 = in.apeq[1];
    EXPECT_EQ(u1.m_Limit, 1);
    // The limit flag makes GetGain report 0.1, although the input band was set to 3.0.
    EXPECT_EQ(u1.GetGain(), 0.1);
    // The table position is the threshold less 0x80: 0x90 gives 0x10 here, and 0xA8 gave 40 above.
    EXPECT_EQ(u1.m_Apeq[4], ApeqThresholdTable[0x10]);
    EXPECT_EQ(g_PatternInputImage[0][0x1B], 0x11);

    // BQ9 is not enabled: reset, its rate and threshold unread, designed plain.
    const UnitAPEQ& u2 = in.apeq[2];
    EXPECT_EQ(u2.m_ApeqEnable, 0);
    EXPECT_EQ(u2.m_Threshold, 0xA8);
    EXPECT_EQ(g_PatternInputImage[0][0x1C], 0);
    EXPECT_EQ(u2.m_Type, 0);
    EXPECT_EQ(u2.m_Changed, 1);
    // The text has a [WF APEQ Enable] section too, but a load for channel 0 must leave chip 2's
    // image alone.
    EXPECT_EQ(g_PatternInputImage[1][0x1A], 0);
}

TEST_F(PatternInputTest, ChannelOneReadsTheWfSections)
{
    InputBands in;
    // Decoys surround the WF sections: "[#2 APEQ Enable]" must not enable BQ07, and the plain
    // "[APEQ Rate]" must not supply 0x11 in place of 0x3C.
    const std::string file =
        "[#2 APEQ Enable]\r\nBQ07=1\r\n[WF APEQ Enable]\r\nBQ08=1\r\n[WF APEQ Rate]\r\nAPEQ2=3C\r\n"
        "[APEQ Rate]\r\nAPEQ2=11\r\n";
    LoadPatternApeq(file, 1, in.ApeqPointers(), in.BandPointers());
    EXPECT_EQ(in.apeq[0].m_ApeqEnable, 0);
    EXPECT_EQ(in.apeq[1].m_ApeqEnable, 1);
    EXPECT_EQ(g_PatternInputImage[1][0x1B], 0x3C);
    EXPECT_EQ(g_PatternInputImage[0][0x1B], 0);
}

}  // namespace
