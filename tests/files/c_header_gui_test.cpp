// "Export C" of the Output pages in the real main window: the file's lines and
// line ends, the values of the chip's image and pages, chip 2, the parallel BTL
// section, and the file as gcc builds and replays it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ui/main_dlg.h"
#include "filter/filter_registers.h"
#include "link/register_description.h"
#include "link/register_images.h"
#include "platform/c_format.h"
#include "res/main_page_template.h"
#include "res/output_template.h"
#include "state/shared_state.h"
#include "tests/files/c_header_replay.h"
#include "tests/files/outside_tools.h"
#include "tests/files/save_dialog_check.h"
#include "tests/files/status_test_support.h"
#include "tests/filter/filter_design_fixture.h"

namespace {

using filter_test::kDefaultApeq;
using filter_test::kPeakPlain;

// Collects the text before each CR LF. A tail without one is not returned but fails the check at
// the end: "a\r\nb" gives one line and stops at byte 3 of 4. A lone LF stays inside its line.
std::vector<std::string> CrLfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    EXPECT_EQ(at, bytes.size()) << "the text does not end with CR LF";
    return lines;
}

bool IsWordLine(const std::string& line)
{
    // "\t0xRR, 0xWWWWWWWW, "
    unsigned reg = 0, word = 0;
    // 19 is a tab, four characters of register, a comma and blank, ten of value, and again a comma
    // and blank: 1 + 4 + 2 + 10 + 2. sscanf does not look past the second number, so the ending is
    // compared apart.
    return line.size() == 19 && std::sscanf(line.c_str(), "\t0x%2X, 0x%8X", &reg, &word) == 2 &&
           line.substr(line.size() - 2) == ", ";
}

// Exports through the page's button and compares the result with values built from the register
// images and the start-up state of the pages, so the expectation does not come from the exported
// file.
class CHeaderExport : public filter_test::FilterDesignPage {
protected:
    using MainWindowFixture::Click;

    // "Export C" of the chip's Output page into name; the file's bytes.
    std::string Export(int chip, const std::string& name)
    {
        ShowTab(1, 1);
        DeliverPosted();
        State().Files().PushPath(State().Path(name));
        // An export reads the image and the pages; a packet to the chips during it is a failure.
        Bridge().ExpectNothingSent([&] {
            Click(chip == 0 ? PageId::Output : PageId::OutputWF, chip == 0 ? kOutputIds.exportC : kOutputWFIds.exportC);
        });
        return FileBytes(State().Path(name));
    }
    void TwoChips()
    {
        ShowTab(0, 0);
        Click(PageId::Main, main_page_ids::kTwoChipMode);
        DeliverPosted();
        ASSERT_EQ(g_TwoChipMode.load(), 1);
    }
    // What the chip's pages hold from start-up on, but for the bands given, and
    // its image as it stands.
    static ChipExportValues Expected(int chip, const std::vector<std::pair<int, BiquadWords>>& bands = {})
    {
        ChipExportValues v;
        v.biquadWords.fill(kUnityBiquadWords);
        for (const auto& [band, words] : bands)
            v.biquadWords[band] = words;
        // The 30 words lie by word number and not by band: w 0 to 5 take word 0 of the default
        // set, w 24 to 29 take word 4.
        for (int w = 0; w < 30; ++w)
            v.apeqWords[w] = kDefaultApeq[w / 6];
        for (auto& filter : v.splitWords)
            filter = {kUnityBiquadWords, kUnityBiquadWords};
        // The live image is copied at the time of the call, so this is called once the test has
        // finished changing registers.
        const std::atomic<uint8_t>* image = chip == 0 ? g_RegisterImage1 : g_RegisterImage2;
        for (int r = 0; r < 256; ++r)
            v.registers[r] = image[r].load();
        return v;
    }
    void ExpectReplay(const std::string& name, const ChipExportValues& v, bool parallelBtl)
    {
        // GTEST_SKIP returns from this helper alone and marks the test as skipped; the checks that
        // follow in the calling test still run.
        if (!export_test::HaveTool("gcc"))
            GTEST_SKIP() << "gcc is not installed";
        bool ok = false;
        const std::string replay = export_test::ReplayCHeader(State().Path(name), State().Folder(), ok);
        ASSERT_TRUE(ok) << replay;
        EXPECT_EQ(replay, c_header_test::ExpectedReplay(v, parallelBtl));
    }
};

TEST_F(CHeaderExport, ChipOneFromItsOutputPage)
{
    g_RegisterImage1[0x02] = 0x01;
    g_RegisterImage1[0x0C] = 0x9A;
    g_RegisterImage1[0x16] = 0x05;
    // Thresholds L 20, H 30, S 106, P 40, which the DRC page shows as it opens.
    g_RegisterImage1[0x20] = 20;
    g_RegisterImage1[0x22] = 30;
    g_RegisterImage1[0x2A] = 106;
    g_RegisterImage1[0x26] = 40;
    // Comes after the stores above, since the export takes the dB texts from the page and the page
    // reads the registers when opened.
    ShowTab(0, 3);
    ShowDesign();
    // Counted from 0, band 3 owns the four-byte registers 3 * 5 = 15 to 19, which are 0x0F to 0x13
    // in the lines looked for below.
    EnterPeakBand(3);

    const std::string bytes = Export(0, "init.txt");
    ExpectOneSaveDialog(State().Files().Requests(), "txt", "txt File(*.txt)|*.txt|All File(*.*)|*.*|");

    // Every line ends with CR LF, the last one "}; " too, and no LF stands alone.
    const std::vector<std::string> lines = CrLfLines(bytes);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "}; ");
    size_t lf = 0;
    for (size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; ++at, ++lf)
        EXPECT_EQ(bytes[at - 1], '\r');
    // CrLfLines counted the CR LF pairs; an equal count of LFs means that none stands outside a
    // pair.
    EXPECT_EQ(lf, lines.size());
    EXPECT_EQ(bytes.rfind("#include <Drv_config.h>\r\n\r\n//Chip name : KR44-5390F-A\r\n\r\n"
                          "//Initial Saved Chip Number : #1\r\n\r\nconst INIT_STRUCT section0[] = {\r\n",
                          0),
              0u);

    // The nine sections in order, with 30, 80 and 30 word lines in 1, 3 and 5.
    std::vector<size_t> starts;
    for (int s = 0; s <= 8; ++s) {
        // The Init body also names each section, but as getArgument(section0) and so on; the "[] =
        // {" picks the definition.
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(StrPrintf("section%d[] = {", s)) != std::string::npos;
        });
        ASSERT_NE(it, lines.end()) << s;
        starts.push_back(static_cast<size_t>(it - lines.begin()));
    }
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
    const auto words = [&](int s) {
        // Section 8 has no successor, so its range runs to the end and takes in Init, which has no
        // word lines.
        const size_t end = s < 8 ? starts[s + 1] : lines.size();
        return std::count_if(lines.begin() + static_cast<long>(starts[s]), lines.begin() + static_cast<long>(end),
                             IsWordLine);
    };
    // The first 30 is 3 filters of 2 sections of 5 words, 80 is 16 bands of 5, and the last 30 are
    // the APEQ words.
    const int wordCounts[] = {0, 30, 0, 80, 0, 30, 0, 0, 0};
    for (int s = 0; s <= 8; ++s)
        EXPECT_EQ(words(s), wordCounts[s]) << s;

    // Values of the image, the DRC page's texts and the designed band.
    const std::string expectedLines[] = {
        "\t0x02, 0x01, // MCLK ( 48k = 0x00, 96k = 0x01, 36k=0x02 )",
        "\t0x20, 0x14, // Low band DRC threshold = 3.50 dB",
        "\t0x22, 0x1E, // High band DRC threshold = 1.00 dB",
        "\t0x26, 0x28, // Post band DRC threshold = 0 dB",
        "\t0x2A, 0x6A, // Sub band DRC threshold = -9.0 dB",
        "\t0x0C, 0x9A, // Master volume Control ",
        "\t0x16, 0x05, // Master Fine Volume : 0 dB ",
        StrPrintf("\t0x17, 0x9F, // channel 1 vol = %s", DescribeRegister(0, 0x17).c_str()),
        StrPrintf("\t0x68, 0x60, // Phase Control %s", DescribeRegister(0, 0x68).c_str()),
        StrPrintf("\t0x%02X, 0x%08X, ", 0x0F, kPeakPlain[0]),
        StrPrintf("\t0x%02X, 0x%08X, ", 0x13, kPeakPlain[4]),
    };
    for (const std::string& line : expectedLines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // Parallel BTL is off: section 7 is its header and its end.
    EXPECT_EQ(lines[starts[7] + 1], "};");

    ExpectReplay("init.txt", Expected(0, {{3, kPeakPlain}}), false);
    EXPECT_TRUE(State().Boxes().Texts().empty());
}

TEST_F(CHeaderExport, ChipTwoFromItsOwnPageAndParallelBtlOfEachChip)
{
    TwoChips();
    g_RegisterImage2[0x02] = 0x02;
    g_RegisterImage2[0x3D] = 0x44;
    // Chip 1's "Parallel BTL Mode" ticked (0x3E 0x00, 0x3F 0x09), chip 2's not.
    Click(PageId::Main, main_page_ids::kBtl1);
    // Fatal, because the expected rows of chip 1's section 7 below rest on this click having
    // reached the image.
    ASSERT_EQ(g_RegisterImage1[0x3F].load(), 0x09);

    // Chip 1's flag is on by now, so the empty section 7 found here shows that the flag is read
    // per chip.
    const std::string two = Export(1, "wf.txt");
    EXPECT_NE(two.find("//Initial Saved Chip Number : #2\r\n\r\nconst INIT_STRUCT section0[] = {\r\n"), std::string::npos);
    EXPECT_NE(two.find("\t0x02, 0x02, // MCLK"), std::string::npos);
    EXPECT_NE(two.find("\t0x3D, 0x44, // WCK Synchronizing Control \r\n"), std::string::npos);
    EXPECT_NE(two.find("//Only use ON PBTL MODE\r\n};\r\n"), std::string::npos);
    ExpectReplay("wf.txt", Expected(1), false);

    const std::string one = Export(0, "fr.txt");
    EXPECT_NE(one.find(StrPrintf("//Only use ON PBTL MODE\r\n\t0x03, 0x4E, // Mixer 00 = %s \r\n",
                                 DescribeRegister(0, 0x03).c_str())),
              std::string::npos);
    EXPECT_NE(one.find(StrPrintf("\t0x3F, 0x09, // %s \r\n};\r\n", DescribeRegister(0, 0x3F).c_str())),
              std::string::npos);
    ExpectReplay("fr.txt", Expected(0), true);
}

TEST_F(CHeaderExport, CancelWritesNothingAndAFailedWriteIsReported)
{
    ShowTab(1, 1);
    State().Files().PushCancel();
    Click(PageId::Output, kOutputIds.exportC);
    EXPECT_EQ(State().Files().Requests().size(), 1u);
    EXPECT_TRUE(State().Boxes().Texts().empty());

    const std::string missing = State().Path("nowhere/init.txt");
    // The folder does not exist, so the file cannot be created and the write fails after the
    // dialog.
    State().Files().PushPath(missing);
    Click(PageId::Output, kOutputIds.exportC);
    ASSERT_EQ(State().Boxes().Texts().size(), 1u);
    EXPECT_EQ(State().Boxes().Texts()[0].rfind("Save Failed: " + missing + "\r\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(missing));

    // An old file of the chosen name is replaced whole.
    const std::string path = State().Path("old.txt");
    // 20000 bytes is far longer than an export, so a write that did not cut the file would leave
    // some of these characters behind.
    WriteFileBytes(path, std::string(20000, '@'));
    State().Files().PushPath(path);
    Click(PageId::Output, kOutputIds.exportC);
    const std::string bytes = FileBytes(path);
    EXPECT_EQ(bytes.find('@'), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "}; \r\n");
}

}  // namespace
