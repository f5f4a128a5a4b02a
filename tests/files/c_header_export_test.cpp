// The C header text from a record of distinct values: byte for byte as the
// tables of its sections say, and as gcc reads it, replayed through a stub of
// the firmware's register writers.
#include "files/c_header_export.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/c_format.h"
#include "platform/text_file.h"
#include "tests/files/c_header_replay.h"
#include "tests/files/outside_tools.h"
#include "tests/support/program_state_scope.h"

namespace {

using namespace c_header_test;

// Each byte register holds its own address and is described as "d<address>";
// every word differs from every other.
CHeaderChip DistinctChip(bool parallelBtl)
{
    CHeaderChip chip;
    ChipExportValues& v = chip.values;
    // b + 1 goes to the top byte and the word number to the bottom: band 2, word 4 is 0x03000004.
    // Starting at 1 keeps band 0's words apart from the two sets below, whose top byte is 0.
    for (int b = 0; b < 16; ++b) {
        for (int c = 0; c < 5; ++c)
            v.biquadWords[b][c] = 0x01000000u * (b + 1) | static_cast<uint32_t>(c);
    }
    for (int w = 0; w < 30; ++w)
        v.apeqWords[w] = 0x00A00000u | static_cast<uint32_t>(w);
    // Filter, section and word each get a hex digit of their own, so filter 2, section 1, word 4
    // is 0x00500214 and a swapped index shows in the text.
    for (int f = 0; f < 3; ++f) {
        for (int s = 0; s < 2; ++s) {
            for (int w = 0; w < 5; ++w)
                v.splitWords[f][s][w] = 0x00500000u | static_cast<uint32_t>(0x100 * f + 0x10 * s + w);
        }
    }
    // With value, address and description all derived from r, a row that takes its byte or its
    // text from the wrong register no longer matches.
    for (int r = 0; r < 256; ++r) {
        v.registers[r] = static_cast<uint8_t>(r);
        chip.descriptions[r] = StrPrintf("d%02X", r);
    }
    // The order is low, high, sub, post, while the text prints post at 0x26 before sub at 0x2A.
    chip.thresholdTexts = {"tL", "tH", "tS", "tP"};
    chip.parallelBtl = parallelBtl;
    return chip;
}

// Pairs the two lists by position and runs over regs, so words must hold at least as many entries.
// Each line keeps a blank after its last comma.
std::string WordLines(const std::vector<int>& regs, const std::vector<uint32_t>& words)
{
    std::string text;
    for (size_t i = 0; i < regs.size(); ++i)
        text += StrPrintf("\t0x%02X, 0x%08X, \n", regs[i], words[i]);
    return text;
}

TEST(CHeaderExport, TheTextIsTheSectionsOfThePartByteForByte)
{
    const CHeaderChip chip = DistinctChip(true);
    const ChipExportValues& v = chip.values;
    // WordLines takes vectors, and the record's APEQ words are already flat, so a copy is enough;
    // the other two sets are nested and go through helpers.
    const std::vector<uint32_t> apeq(v.apeqWords.begin(), v.apeqWords.end());
    // Rows whose value equals their address come from the record; rows such as 0x33, 0x03 or 0x35,
    // 0x04 are fixed by the format. Their order is part of the check: 0x7E is set to 0x03 before
    // the tables of split and biquad words, to 0x08 before the APEQ words, and back to 0x00
    // afterwards. Blanks and spelling are compared too, so a tidied literal fails.
    const std::string expected =
        "#include <Drv_config.h>\n\n//Chip name : KR44-5390F-A\n\n//Initial Saved Chip Number : #1\n\n"
        "const INIT_STRUCT section0[] = {\n"
        "\t0x0B, 0x01, // Soft Reset contorl\n"
        "\t0x02, 0x02, // MCLK ( 48k = 0x00, 96k = 0x01, 36k=0x02 )\n"
        "\t0x33, 0x03, // Soft Mute On Control\n"
        "\t0x7E, 0x03, // Enable coefficient write for ch1/ch2\n"
        "};\n"
        "const COEFFICIENT_STRUCT section1[] = { //DRC Coefficients\n" +
        WordLines(kSplitRegisters, AllSplitWords(v)) +
        "};\n"
        "const INIT_STRUCT section2[] = {\n"
        "\t0x7E, 0x00, // Disable coefficient write for ch1/ch2\n"
        "\t0x33, 0x00, // Soft Mute Off Control/ch2\n"
        "\t0x20, 0x20, // Low band DRC threshold = tL\n"
        "\t0x21, 0x21, // d21\n"
        "\t0x22, 0x22, // High band DRC threshold = tH\n"
        "\t0x23, 0x23, // d23\n"
        "\t0x26, 0x26, // Post band DRC threshold = tP\n"
        "\t0x27, 0x27, // d27\n"
        "\t0x2A, 0x2A, // Sub band DRC threshold = tS\n"
        "\t0x2B, 0x2B, // d2B \n"
        "\t0x29, 0x29, // d29 \n"
        "\t0x2C, 0x2C, // d2C \n"
        "\t0x17, 0x17, // channel 1 vol = d17\n"
        "\t0x18, 0x18, // channel 2 vol = d18\n"
        "\t0x43, 0x43, // d43\n"
        "\t0x3C, 0x3C, // Prescaler Value CH12\n"
        "\t0x33, 0x03, // Soft Mute On Control/ch2\n"
        "\t0x7E, 0x03, // Enable coefficient write for ch1/ch2\n"
        "};\n"
        "const COEFFICIENT_STRUCT section3[] = { // BQ Coefficients\n" +
        WordLines(kBiquadRegisters, AllBiquadWords(v)) +
        "};\n"
        "const INIT_STRUCT section4[] = {\n"
        "\t0x7E, 0x08, // Enable APEQ settings\n"
        "};\n"
        "const COEFFICIENT_STRUCT section5[] = { // APEQ Coefficients\n" +
        WordLines(kApeqRegisters, apeq) +
        "};\n"
        "const INIT_STRUCT section6[] = {\n"
        "\t0x7E, 0x00, // Disable coefficient write for ch1/ch2\n"
        "\t0x33, 0x00, // Soft Mute Off Control/ch2\n"
        "\t0x19, 0x19, // APEQ Path Option\n"
        "\t0x1A, 0x1A, // d1A\n"
        "\t0x1B, 0x1B, // d1B\n"
        "\t0x1C, 0x1C, // d1C\n"
        "\t0x1D, 0x1D, // d1D\n"
        "\t0x1E, 0x1E, // d1E\n"
        "\t0x1F, 0x1F, // d1F\n"
        "\t0x0E, 0x0E, // CH1 BQ1 ~ BQ3 Enable\n"
        "\t0x0F, 0x0F, // CH2 BQ1 ~ BQ3 Enable\n"
        "\t0x10, 0x10, // CH1 BQ4 ~ BQ6 Enable\n"
        "\t0x11, 0x11, // CH2 BQ4 ~ BQ6 Enable\n"
        "\t0x12, 0x12, // CH1 BQ7 ~ BQ10 Enable\n"
        "\t0x13, 0x13, // CH2 BQ7 ~ BQ10 Enable\n"
        "\t0x14, 0x14, // CH1 BQ11 ~ BQ12 Enable\n"
        "\t0x15, 0x15, // CH2 BQ11 ~ BQ12 Enable\n"
        "\t0x68, 0x68, // Phase Control d68\n"
        "\t0x38, 0x38, // d38\n"
        "\t0x41, 0x41, // d41\n"
        "\t0x24, 0x24, // d24\n"
        "\t0x25, 0x25, // d25 \n"
        "\t0x4D, 0x4D, // d4D \n"
        "\t0x4E, 0x4E, // d4E \n"
        "\t0x4F, 0x4F, // d4F \n"
        "\t0x2D, 0x2D, // d2D \n"
        "\t0x07, 0x07, // d07 \n"
        "};\n"
        "const INIT_STRUCT section7[] = { //Only use ON PBTL MODE\n"
        "\t0x03, 0x03, // Mixer 00 = d03 \n"
        "\t0x04, 0x04, // Mixer 01 = d04 \n"
        "\t0x05, 0x05, // Mixer 10 = d05 \n"
        "\t0x06, 0x06, // Mixer 11 = d06 \n"
        "\t0x3E, 0x3E, // d3E \n"
        "\t0x3F, 0x3F, // d3F \n"
        "};\n"
        "const INIT_STRUCT section8[] = {\n"
        "\t0x3D, 0x3D, // WCK Synchronizing Control \n"
        "\t0x0C, 0x0C, // Master volume Control \n"
        "\t0x16, 0x16, // Master Fine Volume : 0 dB \n"
        "\t0x35, 0x04, //Reset the Auto_PWM_MASK_restore_counter to 0, PWM MASK output is high \n"
        "\t0x34, 0x00, // PWM switching on\n"
        "\t0x33, 0x00, // soft-mute off (increase Volume) \n"
        "};\n"
        "void Init(void)\n{\n"
        "\tExportC_write1byte(getArgument(section0));\n"
        "\tExportC_write4byte(getArgument(section1));\n"
        "\tExportC_write1byte(getArgument(section2));\n"
        "\tExportC_write4byte(getArgument(section3));\n"
        "\tExportC_write1byte(getArgument(section4));\n"
        "\tExportC_write4byte(getArgument(section5));\n"
        "\tExportC_write1byte(getArgument(section6));\n"
        "\tExportC_write1byte(getArgument(section7));\n"
        "\tExportC_write1byte(getArgument(section8));\n"
        "}; \n";
    EXPECT_EQ(FormatCHeaderPreamble(0) + FormatCHeaderSections(chip), expected);
}

TEST(CHeaderExport, ChipTwoAndAClearParallelBtlFlagChangeOnlyTheirLines)
{
    EXPECT_EQ(FormatCHeaderPreamble(1),
              "#include <Drv_config.h>\n\n//Chip name : KR44-5390F-A\n\n//Initial Saved Chip Number : #2\n\n");
    // An index past the second chip is labelled like index 1, as #2.
    EXPECT_EQ(FormatCHeaderPreamble(7), FormatCHeaderPreamble(1));
    const std::string on = FormatCHeaderSections(DistinctChip(true));
    const std::string off = FormatCHeaderSections(DistinctChip(false));
    const std::string header = "const INIT_STRUCT section7[] = { //Only use ON PBTL MODE\n";
    // The table stays declared but empty, because Init names section7 in either case.
    EXPECT_NE(off.find(header + "};\nconst INIT_STRUCT section8[]"), std::string::npos);
    const size_t at = on.find(header) + header.size();
    // Searching from at matters: the earlier sections end with the same text. What lies between is
    // section 7's six rows, and cutting them out must give the other text exactly.
    const size_t end = on.find("};\n", at);
    EXPECT_EQ(off, on.substr(0, at) + on.substr(end));
}

TEST(CHeaderExport, GccBuildsItAndInitHandsEveryTableToItsWriter)
{
    if (!export_test::HaveTool("gcc"))
        GTEST_SKIP() << "gcc is not installed";
    // One state folder serves both passes, so the second header replaces the first under the same
    // name.
    CProgramStateScope state;
    for (bool btl : {true, false}) {
        SCOPED_TRACE(btl);
        const CHeaderChip chip = DistinctChip(btl);
        const std::string path = state.Path("init.txt");
        ASSERT_TRUE(WriteTextModeFile(path, FormatCHeaderPreamble(0) + FormatCHeaderSections(chip)));
        // Set by the replay; when it is false the returned string serves as the failure message.
        bool ok = false;
        const std::string replay = export_test::ReplayCHeader(path, state.Folder(), ok);
        ASSERT_TRUE(ok) << replay;

        // Built from the record and not from the header text, so it checks what a compiled Init
        // passes on. For a clear flag the table of section 7 appears as the line "1 0": width 1,
        // no entries.
        const std::string expected = c_header_test::ExpectedReplay(chip.values, btl);
        EXPECT_EQ(replay, expected);
    }
}

}  // namespace
