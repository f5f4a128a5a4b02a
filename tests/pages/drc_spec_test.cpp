/*
 * Checks the text that AppendDrcSpec adds to an existing script file: a DRC block with filter
 * words and registers, then an RS DRC block. The fixture fills words and image with values that
 * reveal their own position, so a swapped or skipped line shows up in the comparison. The failure
 * tests check the return value, the disk and the message boxes, which differ between a missing
 * script and a path without an extension.
 */
#include "pages/drc_spec.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/c_format.h"
#include "platform/spec_script_name.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"

namespace {

// Reads in binary so that the \r\n line ends are compared as written.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DrcSpec : public ::testing::Test {
protected:
    // The indices split w into a group of ten, a half of five and a place: word 13 goes to
    // [1][0][3], word 27 to [2][1][2]. The XOR gives each register a different byte.
    DrcSpec()
    {
        // Word w of the 30 holds 0x11000000 + w, so each line shows its place.
        for (int w = 0; w < 30; ++w)
            m_words[w / 10][(w / 5) % 2][w % 5] = 0x11000000u + static_cast<uint32_t>(w);
        for (int reg = 0; reg < 256; ++reg)
            m_image[reg] = static_cast<uint8_t>(reg ^ 0xA5);
    }
    // The block points to the fixture's words and image and does not copy them here. The default
    // headings are chip 1's.
    DrcSpecBlock Block(const char* drc = "============ DRC =============",
                       const char* rs = "========== RS DRC ============")
    {
        return {drc, rs, &m_words, m_image};
    }

    CProgramStateScope m_state;
    RecordingHost m_host;
    SplitFilterSet m_words{};
    std::atomic<uint8_t> m_image[256] = {};
};

// A dot at the very end counts as an extension, but a dot in a folder name does not. Without an
// extension there is no script path.
TEST(SpecScriptName, TheFileNamesLastExtensionGoes)
{
    EXPECT_EQ(SpecScriptPath("/tmp/eq.main.txt"), "/tmp/eq.main_Spec.txt");
    EXPECT_EQ(SpecScriptPath("eq.txt"), "eq_Spec.txt");
    EXPECT_EQ(SpecScriptPath("/tmp/out."), "/tmp/out_Spec.txt");
    EXPECT_FALSE(SpecScriptPath("/tmp/eq"));
    EXPECT_FALSE(SpecScriptPath("/tmp/my.folder/eq"));
}

TEST_F(DrcSpec, BlocksFollowTheScriptByteForByte)
{
    const std::string script = m_state.Path("tune_Spec.txt");
    const std::string before = "========= Audio EQ ===========\r\n  0\t\t0x7E\t\t0x03\r\n";
    // The script must exist beforehand because AppendDrcSpec does not create it. Its old content
    // has to stay in front of the new blocks.
    std::ofstream(script, std::ios::binary) << before;
    ASSERT_TRUE(AppendDrcSpec(m_state.Path("tune.txt"), Block()));

    // Register r's image byte is r ^ 0xA5.
    std::string expected = before + "============ DRC =============\r\n  0\t\t0x7E\t\t0x03\r\n";
    for (int n = 1; n <= 30; ++n)
        expected += StrPrintf("%3d\t\t0x%02X\t\t0x%08X\r\n", n, 0x31 + n, 0x11000000 + n - 1);
    expected += " 31\t\t0x7E\t\t0x00\r\n"
                " 32\t\t0x20\t\t0x85\r\n"
                " 33\t\t0x21\t\t0x84\r\n"
                " 34\t\t0x22\t\t0x87\r\n"
                " 35\t\t0x23\t\t0x86\r\n"
                " 36\t\t0x26\t\t0x83\r\n"
                " 37\t\t0x27\t\t0x82\r\n"
                " 38\t\t0x2A\t\t0x8F\r\n"
                " 39\t\t0x2B\t\t0x8E\r\n"
                " 40\t\t0x29\t\t0x8C\r\n"
                " 41\t\t0x2C\t\t0x89\r\n"
                " 42\t\t0x3C\t\t0x99\r\n"
                "========== RS DRC ============\r\n"
                "  0\t\t0x24\t\t0x81\r\n"
                "  1\t\t0x25\t\t0x80\r\n"
                "  2\t\t0x4D\t\t0xE8\r\n"
                "  3\t\t0x4E\t\t0xEB\r\n"
                "  4\t\t0x4F\t\t0xEA\r\n"
                "  5\t\t0x2D\t\t0x88\r\n"
                "  6\t\t0x07\t\t0xA2\r\n";
    EXPECT_EQ(ReadBytes(script), expected);
    // The word lines as the equaliser block writes its own.
    EXPECT_NE(expected.find("\r\n  1\t\t0x32\t\t0x11000000\r\n"), std::string::npos);
    EXPECT_NE(expected.find("\r\n 30\t\t0x4F\t\t0x1100001D\r\n 31\t\t0x7E"), std::string::npos);
    EXPECT_TRUE(m_host.Boxes().empty());

    // Chip 2's blocks follow chip 1's in the same file.
    ASSERT_TRUE(AppendDrcSpec(m_state.Path("tune.txt"), Block("============ DRC WF =============",
                                                               "========== RS DRC WF ============")));
    const std::string both = ReadBytes(script);
    EXPECT_EQ(both.substr(0, expected.size()), expected);
    // The heading has 33 characters, 35 with its \r\n, so it must begin right where chip 1's
    // blocks end.
    EXPECT_EQ(both.substr(expected.size(), 35), "============ DRC WF =============\r\n");
    EXPECT_NE(both.find("========== RS DRC WF ============\r\n  0\t\t0x24"), std::string::npos);
}

// The name in the message is the derived script path, not the path passed in.
TEST_F(DrcSpec, AMissingScriptIsNotCreatedAndTheUserIsTold)
{
    const std::string script = m_state.Path("gone_Spec.txt");
    EXPECT_FALSE(AppendDrcSpec(m_state.Path("gone.txt"), Block()));
    EXPECT_FALSE(std::filesystem::exists(script));
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0], "Save Failed: " + script + "\r\nnot found");
}

// No script name can be derived here, so the call fails without a message box, unlike the missing
// script above.
TEST_F(DrcSpec, APathWithoutExtensionWritesNothing)
{
    EXPECT_FALSE(AppendDrcSpec(m_state.Path("noext"), Block()));
    EXPECT_FALSE(std::filesystem::exists(m_state.Path("noext_Spec.txt")));
    EXPECT_TRUE(m_host.Boxes().empty());
}

}  // namespace
