// The number rules of the Input and Volume pages, the quick buttons' file list and
// the register section writer, checked against the pages' own tables.
#include "pages/amp_rules.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/register_images.h"
#include "link/register_value_texts.h"
#include "pages/config_files.h"
#include "pages/register_section.h"
#include "platform/private_profile.h"
#include "tests/pages/config_parser.h"

namespace {

// The rows fit code = 126 - 2 * position, one less when inverted: position 24 gives 126 - 48 = 78
// (0x4E), or 77 inverted. Position 63 gives 0 for both polarities, as there is no code below it.
// Both codes of a pair lead back to the same position.
TEST(MixerCode, PositionAndPolarityGiveTheCodeAndBack)
{
    const struct {
        int position;
        bool inverted;
        uint8_t code;
    } cases[] = {
        {0, false, 126}, {0, true, 125}, {24, false, 0x4E}, {24, true, 0x4D},
        {62, false, 2},  {62, true, 1},  {63, false, 0},    {63, true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MixerCode(c.position, c.inverted), c.code) << c.position << " " << c.inverted;
        EXPECT_EQ(MixerPosition(c.code), c.position) << int(c.code);
    }
}

TEST(MixerCode, CodesAboveTheSliderClampToItsTop)
{
    for (int code : {0x7F, 0x80, 0xFF})
        EXPECT_EQ(MixerPosition(static_cast<uint8_t>(code)), 0) << code;
}

// The texts the pages show, from the slider's ends and the pages' examples.
TEST(PageTexts, MixerGainOfTheSlidersEvenCodes)
{
    // The scale is not linear: the 24 codes from 78 to 102 span 6 dB, the next 24 up to 126 span
    // 12 dB.
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "-150 dB"}, {2, "-32.0 dB"}, {54, "-6.0 dB"}, {0x4E, "0.0 dB"}, {102, "6.0 dB"}, {126, "18.0 dB"}};
    for (const auto& c : cases)
        EXPECT_EQ(MixerGainText(c.code), c.text) << c.code;
}

TEST(PageTexts, MasterAndChannelLevels)
{
    // From 4 up the rows fit (master - 255) / 2 + fine / 8: for 0x80 and 1 that is -63.5 + 0.125 =
    // -63.375. Below 4 the text is fixed and the fine part has no effect.
    const struct {
        int master;
        int fine;
        const char* text;
    } masters[] = {{3, 2, "-295.000 dB"}, {0, 0, "-295.000 dB"}, {4, 0, "-125.500 dB"}, {255, 3, "0.375 dB"},
                   {0x80, 1, "-63.375 dB"}};
    for (const auto& m : masters)
        EXPECT_EQ(MasterVolumeText(m.master, m.fine), m.text) << m.master << " " << m.fine;
    // The rows fit (value - 159) / 2, so 1 gives -79.0; 0 is a special case and does not continue
    // to -79.5.
    const struct {
        int value;
        const char* text;
    } channels[] = {{159, "0.0 dB"}, {0, "-295.0 dB"}, {255, "48.0 dB"}, {1, "-79.0 dB"}, {158, "-0.5 dB"}};
    for (const auto& c : channels)
        EXPECT_EQ(ChannelVolumeText(c.value), c.text) << c.value;
}

TEST(OffsetText, HalfDecibelSteps)
{
    EXPECT_EQ(OffsetText(0), "0.0 dB");
    EXPECT_EQ(OffsetText(1), "0.5 dB");
    EXPECT_EQ(OffsetText(-20), "-10.0 dB");
}

TEST(OutputPower, EstimateFromThePrescalerAndTheInputs)
{
    // The divisor 6.9 used below is the sum of the last four inputs, 3 * 0.3 + 6. The prescaler
    // counts as a fraction of 128, so 0x40 is 0.5 and 0x7F is 0.9921875.
    const OutputPowerInputs defaults{"20", "0.3", "0.3", "0.3", "6"};
    // Shown when there is no estimate: for prescaler 0x80, and when the resistances add up to 0
    // and the division is impossible.
    const std::string dashes = "-----------";
    const struct {
        int prescaler;
        OutputPowerInputs inputs;
        OutputPowerTexts texts;
    } cases[] = {
        // I = 0.5 * 20 / 6.9, P = I^2 / 2 * 6, P * 1.3, I * 6.
        {0x40, defaults, {"1.449", "6.301", "8.192", "8.696"}},
        // I = 0.9921875 * 20 / 6.9.
        {0x7F, defaults, {"2.876", "24.813", "32.256", "17.255"}},
        {0x80, defaults, {dashes, dashes, dashes, dashes}},
        {0x40, {"20", "0", "0", "0", "0"}, {dashes, dashes, dashes, dashes}},
        // Unreadable text counts as 0: no supply, no current.
        {0x40, {"x", "0.3", "0.3", "0.3", "6"}, {"0.000", "0.000", "0.000", "0.000"}},
    };
    for (const auto& c : cases) {
        const OutputPowerTexts t = EstimateOutputPower(c.prescaler, c.inputs);
        EXPECT_EQ(t.current, c.texts.current) << c.prescaler;
        EXPECT_EQ(t.power1, c.texts.power1) << c.prescaler;
        EXPECT_EQ(t.power10, c.texts.power10) << c.prescaler;
        EXPECT_EQ(t.speakerVpeak, c.texts.speakerVpeak) << c.prescaler;
    }
}

TEST(FilterEnabled, EveryFieldOfTheEqRegistersMustBeOn)
{
    std::atomic<uint8_t> image[256] = {};
    const uint8_t enabled[] = {0x3F, 0x15, 7, 7, 0xFF, 0x55, 0x0F, 0x05};
    for (int i = 0; i < 8; ++i)
        image[0x0E + i] = enabled[i];
    // Without this check the failures expected below would prove nothing, since a function that
    // returned false for anything would pass them.
    EXPECT_TRUE(IsFilterEnabledInImage(image));
    // One bad value per register from 0x0E to 0x15. More bits set does not mean enabled: in 0x11
    // the value 0x0F keeps the three bits of 7 and adds one, and still counts as off.
    const struct {
        int reg;
        uint8_t value;
    } offs[] = {{0x0E, 0x3C}, {0x0F, 0x0D}, {0x10, 6}, {0x11, 0x0F}, {0x12, 0x3F}, {0x13, 0x54}, {0x14, 0x0C},
                {0x15, 0x04}};
    for (const auto& off : offs) {
        // Put back after the check, so each row is tested with the other seven registers on.
        const uint8_t kept = image[off.reg];
        image[off.reg] = off.value;
        EXPECT_FALSE(IsFilterEnabledInImage(image)) << off.reg;
        image[off.reg] = kept;
    }
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kpa-pages-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    void Touch(const std::string& name) { std::ofstream(m_dir + "/" + name) << "x"; }
    std::string m_dir;
};

using ConfigFiles = TempFolder;

TEST_F(ConfigFiles, SevenFilesGiveTheFirstFiveByNameInAnyCase)
{
    for (const char* name : {"g.cfg", "B.cfg", "a.CFG", "e.cfg", "D.Cfg", "c.cfg", "f.cfg", "notes.txt", "x.cfgx"})
        Touch(name);
    // Sorts between D.Cfg and e.cfg, so it would push e.cfg out of the first five if directories
    // were listed.
    std::filesystem::create_directory(m_dir + "/dir.cfg");
    EXPECT_EQ(ListConfigFileNames(m_dir, 5), (std::vector<std::string>{"a.CFG", "B.cfg", "c.cfg", "D.Cfg", "e.cfg"}));
}

TEST_F(ConfigFiles, FewerFilesAndOddNames)
{
    Touch("R&D.cfg");
    Touch("one.cfg");
    // Byte order would put the capital R first; ignoring case, "one" comes before it.
    EXPECT_EQ(ListConfigFileNames(m_dir, 5), (std::vector<std::string>{"one.cfg", "R&D.cfg"}));
    EXPECT_TRUE(ListConfigFileNames(m_dir + "/missing", 5).empty());
    EXPECT_EQ(ConfigFilePath(m_dir, "one.cfg"), m_dir + "/one.cfg");
    EXPECT_EQ(ConfigFilePath(m_dir + "/", "one.cfg"), m_dir + "/one.cfg");
    // An empty folder still gets the slash, which makes the path start at the root.
    EXPECT_EQ(ConfigFilePath("", "one.cfg"), "/one.cfg");
}

using RegisterSectionWriter = TempFolder;

TEST_F(RegisterSectionWriter, CountComesLastInThePlaceOfTheZero)
{
    const std::string path = m_dir + "/status.txt";
    const SectionLine lines[] = {{0x0C, 0x9F, "Master Volume : x"}, {0x3C, 0x4C, "Prescaler Value"}};
    {
        // The writer is given the path, not the batch. The inner scope ends the batch after its
        // commit, before the file is read back.
        CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromEmpty);
        ASSERT_TRUE(WriteRegisterSection(path, "Volume #2", lines));
        ASSERT_TRUE(batch.Commit().ok);
    }
    // Read as raw bytes because the CR LF line ends are part of the expected text.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "[Volume #2]\r\nNumberOfData=02\r\nSizeOfData=01\r\nData00=0C:9F % Master Volume : x\r\n"
                     "Data01=3C:4C % Prescaler Value\r\n");
    // The literals are split after \x1f because a hex escape takes in all hex digits that follow:
    // the 0 of "02" and the D of "Data00" would otherwise become part of it.
    EXPECT_EQ(ConfigParserLines(path),
              (std::vector<std::string>{"Volume #2\x1fNumberOfData\x1f" "02", "Volume #2\x1fSizeOfData\x1f" "01",
                                        "Volume #2\x1f" "Data00\x1f" "0C:9F % Master Volume : x",
                                        "Volume #2\x1f" "Data01\x1f" "3C:4C % Prescaler Value"}));
}

}  // namespace
