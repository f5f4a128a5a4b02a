// The spec file and the spec script block of a Filter Design page: keys, the
// script's 128 lines byte for byte, the file written as one save, and the reader.
#include "filter/filter_spec.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include <gtest/gtest.h>

#include "link/register_images.h"
#include "tests/filter/file_bytes.h"
#include "tests/filter/spec_script_lines.h"
#include "tests/pages/config_parser.h"
#include "tests/support/program_state_scope.h"

using filter_test::ReadBytes;
using filter_test::WriteBytes;
using filter_test::DefaultBlock;

namespace {

// Holds the coefficient sets that the script test formats, and the state scope that gives each
// test its file paths.
class FilterSpecTest : public ::testing::Test {
protected:
    // Sets the first of each band's five coefficients to one and the rest to zero, which makes a
    // biquad that passes its input unchanged.
    std::array<CoefficientWord, 80> UnityWords() const
    {
        std::array<CoefficientWord, 80> words{};
        for (int w = 0; w < 80; ++w)
            words[w] = w % 5 == 0 ? kCoefficientOne : kCoefficientZero;
        return words;
    }
    // Repeats one default value across each row of six bands: words 0 to 5 take entry 0, and words
    // 24 to 29, the thresholds, take entry 4.
    std::array<CoefficientWord, kApeqWordCount> DefaultApeqWords() const
    {
        std::array<CoefficientWord, kApeqWordCount> words{};
        for (int w = 0; w < kApeqWordCount; ++w)
            words[w] = CFilterBands::kDefaultApeqWords[w / 6];
        return words;
    }
    CProgramStateScope m_state;
};

}  // namespace

TEST_F(FilterSpecTest, KeyNamesByIndex)
{
    // Indexes outside 0 to 3, negative ones included, must give an empty name.
    const std::pair<int, const char*> cases[] = {{0, "FilterType"}, {1, "Fc"}, {2, "dBGain"}, {3, "Qfactor"},
                                                 {4, ""},           {-1, ""}, {1000, ""}};
    for (const auto& [i, name] : cases)
        EXPECT_EQ(GetSpecKeyName(i), name) << i;
}

TEST_F(FilterSpecTest, TheScriptBlockHasTheHeaderAndOneHundredTwentyEightLines)
{
    g_RegisterImage1[0x19] = 0x11;
    g_RegisterImage1[0x1F] = 0x77;
    g_RegisterImage1[0x0E] = 0xA0;
    g_RegisterImage1[0x15] = 0x5A;
    const std::string block = FormatSpecScript(kSpecScriptHeader, UnityWords(), DefaultApeqWords(), g_RegisterImage1);
    EXPECT_EQ(block, DefaultBlock("========= Audio EQ ===========", g_RegisterImage1));
    // A few lines spelt out.
    EXPECT_EQ(block.substr(0, 32), "========= Audio EQ ===========\r\n");
    EXPECT_NE(block.find("\r\n  1\t\t0x00\t\t0x11000000\r\n"), std::string::npos);
    EXPECT_NE(block.find("\r\n 51\t\t0x5C\t\t0x11000000\r\n"), std::string::npos);
    EXPECT_NE(block.find("\r\n106\t\t0x1F\t\t0x11000000\r\n"), std::string::npos);
    EXPECT_NE(block.find("\r\n113\t\t0x19\t\t0x11\r\n"), std::string::npos);
    EXPECT_NE(block.find("\r\n127\t\t0x15\t\t0x5A\r\n"), std::string::npos);
    size_t lines = 0;
    for (char c : block)
        lines += c == '\n';
    // The header adds one line end to those of the 128 numbered lines.
    EXPECT_EQ(lines, 129u);
}

TEST_F(FilterSpecTest, TheScriptIsReplacedOrAppendedNextToTheChosenName)
{
    // Only the last extension is cut, so the dot inside eq.main survives in the script's name.
    const std::string chosen = m_state.Path("eq.main.txt");
    const std::string script = m_state.Path("eq.main_Spec.txt");
    WriteBytes(script, "old\r\n");
    ASSERT_TRUE(WriteSpecScript(chosen, "one\r\n", false));
    EXPECT_EQ(ReadBytes(script), "one\r\n");
    ASSERT_TRUE(WriteSpecScript(chosen, "two\r\n", true));
    EXPECT_EQ(ReadBytes(script), "one\r\ntwo\r\n");
    // Appending creates a missing script.
    ASSERT_TRUE(WriteSpecScript(m_state.Path("wf.txt"), "wf\r\n", true));
    EXPECT_EQ(ReadBytes(m_state.Path("wf_Spec.txt")), "wf\r\n");
}

TEST_F(FilterSpecTest, NoScriptForAFileNameWithoutExtension)
{
    // The folder has a dot but the file name has none. Cutting the whole path at its last dot
    // would put a_Spec.txt outside the folder, which the checks below rule out.
    const std::string folder = m_state.Path("a.b");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(WriteSpecScript(folder + "/noext", "x\r\n", false));
    EXPECT_EQ(ReadBytes(m_state.Path("a_Spec.txt")), "");
    EXPECT_EQ(ReadBytes(folder + "/noext_Spec.txt"), "");
    // A name without an extension is refused silently, unlike a failed write, which shows a
    // message.
    EXPECT_TRUE(m_state.Notices().Boxes().empty());
}

TEST_F(FilterSpecTest, AFailedScriptKeepsTheOldFileAndTellsTheUser)
{
    const std::string script = m_state.Path("eq_Spec.txt");
    WriteBytes(script, "old\r\n");
    // Fails only the write step, with a disk full error. The other steps return 0 and go ahead.
    SetAtomicWriteFaultHook([](AtomicWriteStep step, const std::string&) { return step == AtomicWriteStep::Write ? ENOSPC : 0; });
    for (bool append : {false, true})
        EXPECT_FALSE(WriteSpecScript(m_state.Path("eq.txt"), "new\r\n", append));
    // Clear the hook before the ASSERT below, which could leave the test early with the fault
    // still in place.
    SetAtomicWriteFaultHook({});
    EXPECT_EQ(ReadBytes(script), "old\r\n");
    const std::vector<std::string> messages = m_state.Notices().Boxes();
    // One message for each attempt, replacing and appending.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("Save Failed: " + script, 0), 0u) << messages[0];
}

TEST_F(FilterSpecTest, TheSpecFileIsOneSaveThatConfigParserReads)
{
    SpecFileValues values;
    for (int b = 0; b < kEqBands; ++b)
        values.bands[b] = {"0", "20", "1.00", "0.70"};
    values.bands[4] = {"1", "1000", "-3.50", "2.00"};
    values.apeqEnable[2] = 1;
    values.limit[5] = 1;
    values.ch2 = 0;
    const std::string path = m_state.Path("FilterSpec_FR.ini");
    // Start from a file with a foreign section and a stale key inside a section that will be
    // written. Both must vanish, because a save replaces the whole file and doesn't merge into it.
    WriteBytes(path, "[Old]\r\nkey=1\r\n[Biquad1]\r\nStale=1\r\n");
    ASSERT_TRUE(WriteSpecFile(path, values));
    const std::string first = ReadBytes(path);
    ASSERT_TRUE(WriteSpecFile(path, values));
    // Saving the same values twice must give the same bytes, so nothing piles up from one save to
    // the next.
    EXPECT_EQ(ReadBytes(path), first);
    EXPECT_EQ(first.find("Old"), std::string::npos);
    EXPECT_EQ(first.find("Stale"), std::string::npos);
    EXPECT_EQ(first.rfind("[Biquad1]\r\nFilterType=0\r\nFc=20\r\ndBGain=1.00\r\nQfactor=0.70\r\n[Biquad2]\r\n", 0), 0u);
    const std::vector<std::string> lines = ConfigParserLines(path);
    // That makes 78 lines: 64 for the bands, six enable flags, six limits and two channels.
    ASSERT_EQ(lines.size(), 16u * 4 + 6 + 6 + 2);
    // The literals are split after \x1f because a following F, d, B or digit would count as part
    // of the hex escape.
    for (const std::string& line : {std::string("Biquad5\x1f" "Fc\x1f" "1000"), std::string("Biquad5\x1f" "dBGain\x1f" "-3.50"),
                                    std::string("APEQ Enable\x1f" "BQ09\x1f" "1"), std::string("APEQ Enable\x1f" "BQ07\x1f" "0"),
                                    std::string("Limit\x1f" "BQ12\x1f" "1"), std::string("CH Enable\x1f" "CH2\x1f" "0"),
                                    std::string("CH Enable\x1f" "CH1\x1f" "1")})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // Chip 2's key order.
    values.keyOrder = {0, 3, 2, 1};
    // The order holds key indexes as GetSpecKeyName numbers them, so 0, 3, 2, 1 puts Qfactor
    // second and Fc last.
    ASSERT_TRUE(WriteSpecFile(path, values));
    EXPECT_EQ(ReadBytes(path).rfind("[Biquad1]\r\nFilterType=0\r\nQfactor=0.70\r\ndBGain=1.00\r\nFc=20\r\n", 0), 0u);
}

TEST_F(FilterSpecTest, TheReaderTakesPrintableValuesOnly)
{
    // Biquad5 has an Fc but no FilterType, so it must not load. Biquad6 has a space before its
    // type, which still reads as 2, and a gain that is no number, which reads as 0.
    const std::string text = "[Biquad5]\r\nFc=300\r\ndBGain=2\r\n[Biquad6]\r\nFilterType= 2\r\nFc=70000\r\ndBGain=x\r\n"
                             "[APEQ Enable]\r\nBQ08=1\r\nBQ09=\x01\r\n[Limit]\r\nBQ09=1\r\n[CH Enable]\r\nCH2=0\r\n";
    const SpecFileSnapshot snap = ReadSpecFile(TextProfileReader(text));
    EXPECT_FALSE(snap.bands[4].loaded);
    ASSERT_TRUE(snap.bands[5].loaded);
    EXPECT_EQ(snap.bands[5].type, 2);
    EXPECT_EQ(snap.bands[5].fc, 70000);
    EXPECT_EQ(snap.bands[5].gain, 0.0);
    // The flag is read although the text has no Biquad8 section, whereas ReadFilterSettings wants
    // a loaded band first. An empty optional keeps a missing or unprintable value apart from a
    // stored 0.
    EXPECT_EQ(snap.apeqEnable[1], std::optional<int>(1));
    EXPECT_EQ(snap.apeqEnable[2], std::nullopt);
    EXPECT_EQ(snap.apeqEnable[0], std::nullopt);
    // BQ09's limit is taken even though its enable value was unusable, as the two are read
    // independently.
    EXPECT_EQ(snap.limit[2], std::optional<int>(1));
    // CH1 isn't in the text, so it falls back to on.
    EXPECT_EQ(snap.ch1, 1);
    EXPECT_EQ(snap.ch2, 0);
}
