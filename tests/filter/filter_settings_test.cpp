// A Filter Design page's sections of a settings file: what the writer puts where,
// what the reader takes back, and the loader's frame with its progress.
#include "filter/filter_settings.h"

#include <sstream>

#include <gtest/gtest.h>

#include "platform/private_profile.h"
#include "tests/filter/file_bytes.h"
#include "tests/pages/config_parser.h"
#include "tests/support/program_state_scope.h"

using filter_test::ReadBytes;

namespace {

// The section names of the file in the order they stand.
std::vector<std::string> SectionOrder(const std::string& bytes)
{
    std::vector<std::string> names;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        // The empty check must come first, as line[0] is read next. getline leaves the carriage
        // return on the line, but cutting at the closing bracket drops it from the name.
        if (!line.empty() && line[0] == '[')
            names.push_back(line.substr(1, line.find(']') - 1));
    }
    return names;
}

// Builds the section list by hand: 22 names, or 27 with the parameter sections. The four APEQ
// sections come straight after Biquad7 because BQ07 is the first band with APEQ keys. The keys of
// BQ08 to BQ12 join sections that already stand in the file, so they add no names further down.
std::vector<std::string> ExpectedOrder(const std::string& prefix, bool apeq)
{
    std::vector<std::string> names;
    for (int n = 1; n <= 16; ++n) {
        names.push_back(prefix + "Biquad" + std::to_string(n));
        if (n == 7) {
            for (const char* s : {"APEQ Enable", "Limit", "APEQ Rate", "APEQ Th"})
                names.push_back(prefix + s);
        }
    }
    names.push_back(prefix + "CH Enable");
    names.push_back(prefix + "LC Filter");
    if (apeq) {
        for (const char* s : {"P0", "P1", "P2", "P3", "Threshold"})
            names.push_back(prefix + s);
    }
    return names;
}

// GoogleTest builds a new fixture for each test, so each one gets its own m_state, which also
// supplies the file paths.
class FilterSettingsTest : public ::testing::Test {
protected:
    CProgramStateScope m_state;
};

}  // namespace

TEST_F(FilterSettingsTest, SectionsStandInThePagesOrderWithTheParameterSectionsOnlyForApeq)
{
    struct Case {
        std::string prefix;
        bool apeq;
    };
    for (const Case& c : {Case{"", false}, Case{"", true}, Case{"#2 ", false}, Case{"#2 ", true}}) {
        SCOPED_TRACE(c.prefix + (c.apeq ? "apeq" : "plain"));
        const std::string path = m_state.Path("sections.ini");
        // The four cases share one path. Without the removal, sections left by the case before
        // could change the order or the key count.
        std::remove(path.c_str());
        CFilterBands bands(0);
        FilterSettingsExtras extras;
        // This flag alone decides whether P0 to P3 and Threshold are written. The bands themselves
        // are the same in all four cases.
        extras.anyApeqMode = c.apeq;
        ASSERT_TRUE(WriteFilterSettings(path, FilterSectionNames{c.prefix}, bands, extras));
        EXPECT_EQ(SectionOrder(ReadBytes(path)), ExpectedOrder(c.prefix, c.apeq));
        const std::vector<std::string> lines = ConfigParserLines(path);
        // Five sections of six keys add 30 lines, so the totals are 94 without APEQ and 124 with
        // it.
        const size_t perApeqSection = c.apeq ? 5 * 6 : 0;
        // 16 bands of four keys, four APEQ sections of six, two channels, four LC texts.
        EXPECT_EQ(lines.size(), 16 * 4 + 4 * 6 + 2 + 4 + perApeqSection);
    }
}

TEST_F(FilterSettingsTest, ValuesAreTheMembersInTheirFormats)
{
    const std::string path = m_state.Path("values.ini");
    CFilterBands bands(0);
    // Band arrays count from zero, so index 7 is Biquad8. The APEQ arrays count from BQ07, so
    // index 1 there is the same band.
    bands.m_type[7] = 1;
    bands.m_fc[7] = 1000;
    // Gains are written with two decimals, so this value must come out rounded as -3.46.
    bands.m_gain[7] = -3.456;
    bands.m_q[7] = 1.5;
    bands.m_apeqEnable[1] = 1;
    bands.m_limit[1] = 1;
    // A threshold is stored as two hex digits with the top bit set: 40 is 0x28 and is written as
    // A8, and 127 is 0x7F and is written as FF.
    bands.m_thresholdPos[1] = 40;
    bands.m_thresholdPos[5] = 127;
    // The words lie in rows of six, one row per section. Row 2, column 1 is therefore the P2 value
    // of APEQ2.
    bands.m_apeqWords[6 * 2 + 1] = 0x0A3DB800;
    FilterSettingsExtras extras;
    // Rates are written as two hex digits, so 0x35 must appear as 35 and an unset rate as 00.
    extras.rates[1] = 0x35;
    extras.ch2 = 0;
    extras.lc = {"22", "1000", "220", "4"};
    extras.anyApeqMode = true;
    ASSERT_TRUE(WriteFilterSettings(path, FilterSectionNames{}, bands, extras));
    const std::vector<std::string> lines = ConfigParserLines(path);
    // Looks for a whole line of section, key and value joined by the 0x1F separator, so a value
    // that only begins with the expected text doesn't match.
    auto has = [&](const std::string& section, const std::string& key, const std::string& value) {
        return std::find(lines.begin(), lines.end(), section + "\x1f" + key + "\x1f" + value) != lines.end();
    };
    struct Key {
        const char* section;
        const char* key;
        const char* value;
    };
    // The Biquad1 rows and most of the parameter rows were not set above, so they check the
    // starting values of CFilterBands.
    for (const Key& k : {Key{"Biquad8", "FilterType", "1"}, Key{"Biquad8", "Fc", "1000"}, Key{"Biquad8", "dBGain", "-3.46"},
                         Key{"Biquad8", "Qfactor", "1.50"}, Key{"Biquad1", "FilterType", "0"}, Key{"Biquad1", "Fc", "20"},
                         Key{"Biquad1", "dBGain", "1.00"}, Key{"Biquad1", "Qfactor", "0.70"}, Key{"APEQ Enable", "BQ08", "1"},
                         Key{"APEQ Enable", "BQ07", "0"}, Key{"Limit", "BQ08", "1"}, Key{"APEQ Rate", "APEQ2", "35"},
                         Key{"APEQ Rate", "APEQ1", "00"}, Key{"APEQ Th", "APEQ2", "A8"}, Key{"APEQ Th", "APEQ6", "FF"},
                         Key{"CH Enable", "CH1", "1"}, Key{"CH Enable", "CH2", "0"}, Key{"LC Filter", "L1", "22"},
                         Key{"LC Filter", "C1", "1000"}, Key{"LC Filter", "C2", "220"}, Key{"LC Filter", "R", "4"},
                         Key{"P2", "APEQ2", "0A3DB800"}, Key{"P0", "APEQ1", "10000000"}, Key{"P1", "APEQ6", "11000000"},
                         Key{"P3", "APEQ3", "20000000"}, Key{"Threshold", "APEQ4", "11000000"}})
        EXPECT_TRUE(has(k.section, k.key, k.value)) << k.section << " " << k.key << " " << k.value;
    // The APEQ keys of a band follow right after its Biquad keys.
    const std::string bytes = ReadBytes(path);
    EXPECT_LT(bytes.find("[Biquad7]"), bytes.find("[APEQ Enable]"));
    EXPECT_LT(bytes.find("[APEQ Th]"), bytes.find("[Biquad8]"));
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
}

TEST_F(FilterSettingsTest, ThresholdBytesLoadWithoutTheirTopBit)
{
    struct Case {
        const char* stored;
        int position;
    };
    // Only the low seven bits count. 0x1A8 and 0xA8 both reduce to 0x28, which is 40, and 0x80
    // reduces to 0.
    for (const Case c : {Case{"A8", 40}, Case{"28", 40}, Case{"FF", 127}, Case{"80", 0}, Case{"7F", 127}, Case{"1A8", 40}}) {
        // The band needs a printable type and its APEQ flag must be 1. Otherwise the threshold
        // isn't read at all and details stays false.
        const std::string text = std::string("[Biquad7]\r\nFilterType=1\r\n[APEQ Enable]\r\nBQ07=1\r\n[APEQ Th]\r\nAPEQ1=") +
                                 c.stored + "\r\n";
        const FilterSettingsSnapshot snap = ReadFilterSettings(TextProfileReader(text), FilterSectionNames{});
        ASSERT_TRUE(snap.apeq[0].details) << c.stored;
        EXPECT_EQ(snap.apeq[0].thresholdPos, c.position) << c.stored;
        EXPECT_LE(snap.apeq[0].thresholdPos, 127);
    }
}

TEST_F(FilterSettingsTest, ABandWithoutAPrintableTypeIsNotLoaded)
{
    struct Case {
        std::string type;
        bool loaded;
    };
    // The first character decides: a space or a letter loads the band, while control characters,
    // 0x7F and bytes above it do not. The literal is split after \x01 because the 5 would
    // otherwise be read as part of the hex escape.
    for (const Case& c : {Case{"", false}, Case{"\x01" "5", false}, Case{"\x7f", false}, Case{"\xc3\xa4", false},
                          Case{" 5", true}, Case{"x", true}, Case{"5", true}}) {
        const std::string text = "[Biquad3]\r\nFilterType=" + c.type + "\r\nFc=70000\r\ndBGain=2.5\r\nQfactor=0.33\r\n";
        const FilterSettingsSnapshot snap = ReadFilterSettings(TextProfileReader(text), FilterSectionNames{});
        EXPECT_EQ(snap.bands[2].loaded, c.loaded) << c.type;
        // Biquad3 is the only band in the text, so anyBand must follow its result exactly.
        EXPECT_EQ(snap.anyBand, c.loaded) << c.type;
        if (c.loaded) {
            // Fc is kept as read, not clamped.
            EXPECT_EQ(snap.bands[2].fc, 70000);
            EXPECT_EQ(snap.bands[2].gain, 2.5);
            EXPECT_EQ(snap.bands[2].gainText, "2.5");
            EXPECT_EQ(snap.bands[2].q, 0.33);
        }
    }
}

TEST_F(FilterSettingsTest, AnApeqBandThatIsOffKeepsItsLimitRateAndThreshold)
{
    // Limit, rate and threshold are all present and differ from their defaults, but with the flag
    // at 0 they must not be taken over.
    const std::string text = "[Biquad9]\r\nFilterType=1\r\n[APEQ Enable]\r\nBQ09=0\r\n[Limit]\r\nBQ09=1\r\n"
                             "[APEQ Rate]\r\nAPEQ3=44\r\n[APEQ Th]\r\nAPEQ3=90\r\n";
    const FilterSettingsSnapshot snap = ReadFilterSettings(TextProfileReader(text), FilterSectionNames{});
    // read says that the flag itself was taken from the file, and details that the three values
    // behind it were too. A caller can thus switch the band off and leave its other settings
    // alone.
    EXPECT_TRUE(snap.apeq[2].read);
    EXPECT_EQ(snap.apeq[2].enable, 0);
    EXPECT_FALSE(snap.apeq[2].details);
    // A band that was not loaded has no APEQ flag read either.
    EXPECT_FALSE(snap.apeq[0].read);
}

TEST_F(FilterSettingsTest, MissingKeysFallBackToTheirDefaults)
{
    // BQ07 is switched on here without any limit, rate or threshold keys, so the fallbacks for
    // those three come into play.
    const std::string text = "[#2 Biquad1]\r\nFilterType=2\r\n[#2 Biquad7]\r\nFilterType=1\r\n[#2 APEQ Enable]\r\nBQ07=1\r\n";
    const FilterSettingsSnapshot snap = ReadFilterSettings(TextProfileReader(text), FilterSectionNames{"#2 ", "Subrix #2"});
    EXPECT_EQ(snap.bands[0].type, 2);
    // A missing Fc in a loaded band gives an empty text and the number 0, unlike the bass
    // feature's Fc, which falls back to 20.
    EXPECT_EQ(snap.bands[0].fcText, "");
    EXPECT_EQ(snap.bands[0].fc, 0);
    EXPECT_EQ(snap.ch1, 1);
    EXPECT_EQ(snap.ch2, 1);
    EXPECT_EQ(snap.lc.l1, "10");
    EXPECT_EQ(snap.lc.c1, "470");
    EXPECT_EQ(snap.lc.c2, "110");
    EXPECT_EQ(snap.lc.r, "8");
    EXPECT_EQ(snap.apeq[0].limit, 0);
    EXPECT_EQ(snap.apeq[0].rate, 0);
    EXPECT_EQ(snap.apeq[0].thresholdPos, 40);
    EXPECT_EQ(snap.subrixType, 0);
    EXPECT_EQ(snap.subrixFc, "20");
    EXPECT_EQ(snap.subrixQ, "0.7");
}

TEST_F(FilterSettingsTest, TheBassFeaturesSectionIsReadIntoTheSnapshot)
{
    struct Case {
        FilterSectionNames names;
        std::string text;
    };
    // The second case also holds a plain [Subrix] section with Fc=99. Reading 45 proves that the
    // section name passed in is used, not a fixed one.
    for (const Case& c : {Case{{"", "Subrix"}, "[Biquad2]\r\nFilterType=0\r\n[Subrix]\r\nFilterType=3\r\nFc=45\r\nQfactor=1.2\r\n"},
                          Case{{"#2 ", "Subrix #2"},
                               "[#2 Biquad2]\r\nFilterType=0\r\n[Subrix]\r\nFc=99\r\n[Subrix #2]\r\nFilterType=3\r\nFc=45\r\n"
                               "Qfactor=1.2\r\n"}}) {
        const FilterSettingsSnapshot snap = ReadFilterSettings(TextProfileReader(c.text), c.names);
        EXPECT_EQ(snap.subrixType, 3);
        EXPECT_EQ(snap.subrixFc, "45");
        EXPECT_EQ(snap.subrixQ, "1.2");
    }
}

TEST_F(FilterSettingsTest, TheLoadFrameReportsEachRunsProgress)
{
    std::array<BiquadWords, kEqBands> words{};
    for (int b = 0; b < kEqBands; ++b) {
        // Each word encodes its place, so a swapped band or coefficient shows up. Band 15,
        // coefficient 4 becomes 0xF04.
        for (int c = 0; c < 5; ++c)
            words[b][c] = static_cast<CoefficientWord>(0x100 * b + c);
    }
    std::array<CoefficientWord, kApeqWordCount> apeqWords{};
    for (int w = 0; w < kApeqWordCount; ++w)
        apeqWords[w] = static_cast<CoefficientWord>(0x9000 + w);
    for (bool apeq : {false, true}) {
        const std::vector<LoadFrameStep> steps = SettingsLoadFrame(words, apeq, apeqWords);
        // The frame has two opening writes, 80 biquad words and two closing writes. APEQ adds one
        // switching write and 30 words, for 115 steps instead of 84.
        ASSERT_EQ(steps.size(), apeq ? 2u + 80 + 1 + 30 + 2 : 2u + 80 + 2);
        EXPECT_EQ(steps[0].write, ByteWrite(0x33, 3));
        EXPECT_EQ(steps[1].write, ByteWrite(0x7E, 3));
        EXPECT_EQ(steps[2].write, WordWrite(BiquadRegisterTable[0], 0x000));
        EXPECT_EQ(steps[81].write, WordWrite(BiquadRegisterTable[79], 0xF04));
        // 100 (w + 1) / 80 with the remainder dropped.
        const int first[] = {1, 2, 3, 5, 6, 7, 8, 10};
        for (int w = 0; w < 8; ++w)
            EXPECT_EQ(steps[2 + w].progress, first[w]) << w;
        EXPECT_EQ(steps[2 + 39].progress, 50);
        EXPECT_EQ(steps[2 + 79].progress, 100);
        // Writes that only frame the data carry -1 in place of a percentage, so they can be told
        // apart from real progress.
        EXPECT_EQ(steps[0].progress, -1);
        size_t tail = 82;
        if (apeq) {
            // The APEQ words reuse register numbers from 0 up that the biquad words have just
            // used, so this write of 0x7E must come between the two runs.
            EXPECT_EQ(steps[82].write, ByteWrite(0x7E, 8));
            EXPECT_EQ(steps[83].write, WordWrite(ApeqRegisterTable[0], 0x9000));
            // The percentage starts again for the second run and counts 30 words: 100 / 30 gives
            // 3, then 6, then 10.
            EXPECT_EQ(steps[83].progress, 3);
            EXPECT_EQ(steps[84].progress, 6);
            EXPECT_EQ(steps[85].progress, 10);
            EXPECT_EQ(steps[112].write, WordWrite(ApeqRegisterTable[29], 0x901D));
            EXPECT_EQ(steps[112].progress, 100);
            tail = 113;
        }
        // The closing writes undo the opening ones in reverse order, 0x7E first and 0x33 last.
        EXPECT_EQ(steps[tail].write, ByteWrite(0x7E, 0));
        EXPECT_EQ(steps[tail + 1].write, ByteWrite(0x33, 0));
    }
}
