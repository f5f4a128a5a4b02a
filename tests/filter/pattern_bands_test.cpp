/*
 * Checks how pattern filter bands travel between settings text and UnitBQ objects, and how they
 * map to pixels in the graph. The reading tests parse INI text into a Bands set through an array
 * of pointers and compare each unit with a freshly designed reference. The writing test goes the
 * other way and looks the keys up again in the returned text. The last two tests cover marker
 * positions and the drag targets that turn a pixel back into a frequency and a gain.
 */
#include "filter/pattern_bands.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "dsp/biquad_design.h"
#include "dsp/unit_bq.h"
#include "platform/private_profile.h"

namespace {

// Owns the units that both pointer arrays refer to, so a Bands object must outlive the arrays and
// stay in place while they are in use.
struct Bands {
    std::array<UnitBQ, kPatternBands> units;
    std::array<UnitBQ*, kPatternBands> Pointers()
    {
        std::array<UnitBQ*, kPatternBands> p;
        for (int n = 0; n < kPatternBands; ++n)
            p[n] = &units[n];
        return p;
    }
    std::array<const UnitBQ*, kPatternBands> ConstPointers()
    {
        std::array<const UnitBQ*, kPatternBands> p;
        for (int n = 0; n < kPatternBands; ++n)
            p[n] = &units[n];
        return p;
    }
};

BiquadWords Designed(BiquadType type, double gain, int fc, double q)
{
    BiquadWords words{};
    DesignBiquad(words, type, gain, fc, q);
    return words;
}

TEST(PatternBands, ReadsEachChannelUntilAFilterTypeIsMissing)
{
    const std::string file = "[Biquad1]\r\nFilterType=1\r\nFc=1000\r\ndBGain=6.5\r\nQfactor=2.0\r\n"
                             "[Biquad2]\r\nFilterType=2\r\n"
                             "[Biquad4]\r\nFilterType=3\r\nFc=5000\r\n"
                             "[WF Biquad1]\r\nFilterType=6\r\nFc=80\r\ndBGain=0\r\nQfactor=0.5\r\n";
    Bands tw, wf;
    // A marker value: band 4 has a section with Fc=5000, so finding 4321 afterwards proves that
    // the reader stopped before it.
    tw.units[3].m_Fc = 4321;
    EXPECT_EQ(ReadPatternBands(file, 0, tw.Pointers()), 2);
    EXPECT_EQ(ReadPatternBands(file, 1, wf.Pointers()), 1);

    struct Case {
        const UnitBQ& unit;
        int type, fc;
        double gain, q;
        int changed;
    };
    const Case cases[] = {
        {tw.units[0], 1, 1000, 6.5, 2.0, 1},
        // Missing keys take 20 Hz, 1.0 dB and Q 0.7.
        {tw.units[1], 2, 20, 1.0, 0.7, 1},
        // Band 3 has no section, so band 4 is never reached.
        {tw.units[2], 0, 20, 1.0, static_cast<double>(0.7f), 0},
        {tw.units[3], 0, 4321, 1.0, static_cast<double>(0.7f), 0},
        {wf.units[0], 6, 80, 0.0, 0.5, 1},
        {wf.units[1], 0, 20, 1.0, static_cast<double>(0.7f), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fc);
        EXPECT_EQ(c.unit.m_Type, c.type);
        EXPECT_EQ(c.unit.m_Fc, c.fc);
        EXPECT_DOUBLE_EQ(c.unit.m_Gain, c.gain);
        // The comparison is tight enough to tell 0.7, given for a missing key, from 0.7f widened
        // to double, which an untouched unit holds.
        EXPECT_DOUBLE_EQ(c.unit.m_Q, c.q);
        EXPECT_EQ(c.unit.m_Changed, c.changed);
        const BiquadWords expected =
            c.changed ? Designed(static_cast<BiquadType>(c.type), c.gain, c.fc, c.q) : kUnityBiquadWords;
        EXPECT_EQ(c.unit.GetCoefficients(), expected);
    }
    // Guards the loop above: if the design gave unity words, a band that was never designed would
    // pass too.
    EXPECT_NE(tw.units[0].GetCoefficients(), kUnityBiquadWords);
}

TEST(PatternBands, AFileWithoutBandOneReadsNothing)
{
    Bands tw;
    EXPECT_EQ(ReadPatternBands("[Biquad2]\r\nFilterType=1\r\n", 0, tw.Pointers()), 0);
    // The chip-2 names of this program's settings files are not the WF names.
    EXPECT_EQ(ReadPatternBands("[#2 Biquad1]\r\nFilterType=1\r\n", 1, tw.Pointers()), 0);
    EXPECT_EQ(tw.units[0].m_Type, 0);
    EXPECT_EQ(tw.units[0].m_Changed, 0);
}

TEST(PatternBands, WritesTheFourKeysAndKeepsTheRest)
{
    Bands wf;
    // Fc differs per band, 100 for band 1 up to 1600 for band 16, so a band written to the wrong
    // section shows up.
    for (int n = 0; n < kPatternBands; ++n)
        SetBandSettings(wf.units[n], 1, 100 * (n + 1), -1.0 / 3.0, 1.005);
    const std::string before = "[WF Biquad1]\r\nFilterType=5\r\nExtra=keep\r\n[Other]\r\nKey=1\r\n";
    const std::string after = WritePatternBands(before, 1, wf.ConstPointers());

    EXPECT_EQ(GetProfileStringFromText(after, "Other", "Key", ""), "1");
    EXPECT_EQ(GetProfileStringFromText(after, "WF Biquad1", "Extra", ""), "keep");
    EXPECT_EQ(GetProfileStringFromText(after, "WF Biquad1", "FilterType", ""), "1");
    EXPECT_EQ(GetProfileStringFromText(after, "WF Biquad16", "Fc", ""), "1600");
    EXPECT_EQ(GetProfileStringFromText(after, "WF Biquad7", "dBGain", ""), "-0.33");
    // 1.005 has no exact double; the nearest one lies just below it, so two decimals give 1.00 and
    // not 1.01.
    EXPECT_EQ(GetProfileStringFromText(after, "WF Biquad7", "Qfactor", ""), "1.00");
    EXPECT_EQ(GetProfileStringFromText(after, "Biquad1", "FilterType", "none"), "none");
    // The keys in their order within a new section.
    EXPECT_NE(after.find("[WF Biquad2]\r\nFilterType=1\r\nFc=200\r\ndBGain=-0.33\r\nQfactor=1.00\r\n"),
              std::string::npos);
}

TEST(PatternBands, MarkerPositions)
{
    // Points are 5.75 pixels apart, starting at 85. 47000 Hz lies 3000 of 4000 Hz below the last
    // point: 867 - 4.3125 = 862.6875, cut to 862. For 15 Hz, 85 - 5 x 5.75 = 56.25 gives 56.
    const struct {
        int fc;
        int x;
    } cases[] = {
        {20, 85},     {1000, 85 + 391},  // point 68: int(68 x 5.75) = 391
        {999, 475},  // just below point 68: 476 - 5.75 / 60, truncated
        {50000, 867},  // the last point, 85 + int(136 x 5.75)
        {47000, 862},  // below the last point, scaled by the step before it (4000 Hz)
        {60000, 867},  // above the table: stays at the last point
        {15, 56},  // below 20 Hz by the first step
        {0, 0},  // never past the window's left edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(PatternMarkerX(c.fc), c.x) << c.fc;
    // The scale is 9.5 pixels per dB, cut toward zero, so 1 dB gives 9 and -1 dB gives -9, not
    // -10.
    EXPECT_EQ(PatternMarkerY(1.0), 9);
    EXPECT_EQ(PatternMarkerY(-1.0), -9);
    EXPECT_EQ(PatternMarkerY(6.0), 57);
}

TEST(PatternBands, DragTargets)
{
    // The gain is y / 9.5 without rounding, so 5 pixels give 10/19 dB. x 481 is 5 pixels past
    // point 68, less than one step of 5.75, and keeps its frequency.
    const struct {
        int x, y;
        int fc;
        double gain;
    } cases[] = {
        {85, 0, 20, 0.0},          {10, 19, 20, 2.0},  // left of the first point: 20 Hz
        {476, -38, 1000, -4.0},  // point 68
        {481, 5, 1000, 10.0 / 19},  // still point 68
        {2000, 0, 50000, 0.0},  // far right: the last point
    };
    for (const auto& c : cases) {
        const PatternDragTarget t = PatternDragTargetAt(c.x, c.y);
        EXPECT_EQ(t.fc, c.fc) << c.x;
        EXPECT_DOUBLE_EQ(t.gain, c.gain) << c.x;
    }
}

}  // namespace
