// The Excel 2003 XML workbooks as files: written out, checked by xmllint and read
// back cell by cell with Python's XML parser.
#include "files/excel_workbook.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "tests/files/workbook_reader.h"
#include "tests/support/program_state_scope.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Columns of the peq sheet's data rows after their first cells.
constexpr int kBiquadColumns = 80;
constexpr int kRateColumns = 6;
constexpr int kModeColumns = 8;
constexpr int kApeqColumns = 30;

// Two chips whose values tell every cell apart, and a readback that left exactly
// what they hold.
WorkbookInput TwoChips()
{
    WorkbookInput in;
    in.ampChipType = "KR44";
    in.mounting = "Stand";
    in.country = "EU";
    in.twoChipMode = true;
    in.onBoardMode = true;
    for (int c = 0; c < 2; ++c) {
        WorkbookChipValues& chip = in.chips[c];
        CompareSnapshotChip& snap = in.snapshot.chips[c];
        const uint32_t base = 0x1000u * static_cast<uint32_t>(c);
        for (int k = 0; k < 80; ++k) {
            chip.values.biquadWords[k / 5][k % 5] = 0x11000000u + base + static_cast<uint32_t>(k);
            snap.biquadWords[k] = 0x11000000u + base + static_cast<uint32_t>(k);
        }
        for (int r = 0; r < 256; ++r)
            chip.values.registers[r] = static_cast<uint8_t>(r ^ (c ? 0x80 : 0));
        std::copy(chip.values.registers.begin(), chip.values.registers.begin() + kSnapshotByteCount,
                  snap.bytes.begin());
        for (int p = 0; p < 30; ++p) {
            chip.values.apeqWords[p] = 0x12000000u + base + static_cast<uint32_t>(p);
            snap.apeqWords[p] = chip.values.apeqWords[p];
        }
        for (int i = 0; i < 30; ++i) {
            chip.values.splitWords[i / 10][(i / 5) % 2][i % 5] = 0x13000000u + base + static_cast<uint32_t>(i);
            snap.splitWords[i] = 0x13000000u + base + static_cast<uint32_t>(i);
        }
        chip.apeqEnable.fill(1);
        chip.drcBandMode = 3;
    }
    return in;
}

class WorkbookFile : public ::testing::Test {
protected:
    // Writes the text, checks it with xmllint and reads it back.
    std::vector<WorkbookSheet> WriteAndRead(const std::string& text)
    {
        const std::string path = m_state.Path("book.xls");
        EXPECT_TRUE(WriteFileAtomically(path, text));
        EXPECT_TRUE(IsWellFormedXml(path));
        return ReadWorkbook(path);
    }
    std::vector<WorkbookSheet> Compare(const WorkbookInput& in, uint8_t chipSelect = kAllChips, int compareMode = 1)
    {
        m_verdict = CompareVerdict{false, false, false};
        return WriteAndRead(CompareWorkbook(in, chipSelect, compareMode, m_verdict));
    }

    CProgramStateScope m_state;
    CompareVerdict m_verdict;
};

std::string Hex8(uint32_t w)
{
    return StrPrintf("0x%08X", w);
}
std::string Hex2(unsigned b)
{
    return StrPrintf("0x%02X", b);
}

std::vector<std::string> Names(const std::vector<WorkbookSheet>& sheets)
{
    std::vector<std::string> names;
    for (const WorkbookSheet& s : sheets)
        names.push_back(s.name);
    return names;
}

// The first cells of each row: the kind of row at a glance.
std::vector<std::string> FirstCells(const Rows& rows)
{
    std::vector<std::string> firsts;
    for (const auto& row : rows)
        firsts.push_back(row.empty() ? "" : row[0]);
    return firsts;
}

const std::vector<std::string>* RowStartingWith(const Rows& rows, const std::string& first, const std::string& order)
{
    for (const auto& row : rows) {
        if (row.size() > 2 && row[0] == first && (row[1] == order || row[2] == order))
            return &row;
    }
    return nullptr;
}

}  // namespace

TEST_F(WorkbookFile, AmpTableHoldsEachChipsValuesUnderItsHeaders)
{
    const std::string text = AmpTableWorkbook(TwoChips(), kAllChips);
    ASSERT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n",
                         0),
              0u);
    const auto sheets = WriteAndRead(text);
    ASSERT_EQ(Names(sheets), (std::vector<std::string>{"peq_Stand", "drc"}));

    const Rows& peq = sheets[0].rows;
    ASSERT_EQ(peq.size(), 4u);
    EXPECT_EQ(peq[0], (std::vector<std::string>{"Input Parameters", "", "", "STAND TYPE"}));
    const std::vector<std::string>& header = peq[1];
    ASSERT_EQ(header.size(), 3u + kBiquadColumns + kRateColumns + kModeColumns + kApeqColumns);
    EXPECT_EQ(header[0], "tv.model.ampChipType");
    EXPECT_EQ(header[1], "country");
    EXPECT_EQ(header[2], "order");
    EXPECT_EQ(header[3], "B0_1_Stand");
    EXPECT_EQ(header[7], "A2_1_Stand");
    EXPECT_EQ(header[82], "A2_16_Stand");
    EXPECT_EQ(header[83], "ReleaseTime0");
    EXPECT_EQ(header[88], "ReleaseTime5");
    EXPECT_EQ(header[89], "PEQCtl0_ch1");
    EXPECT_EQ(header[96], "APEQCtl1_ch2");
    EXPECT_EQ(header[97], "APEQCoef0_0");
    EXPECT_EQ(header[98], "APEQCoef0_1");
    EXPECT_EQ(header[103], "APEQCoef1_0");
    EXPECT_EQ(header[126], "APEQCoef4_5");

    // Both value rows carry the same amp type and the country; order tells them apart.
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const std::vector<std::string>& row = peq[2 + c];
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[0], "KR44");
        EXPECT_EQ(row[1], "EU");
        EXPECT_EQ(row[2], std::to_string(c + 1));
        const uint8_t flip = c ? 0x80 : 0;
        EXPECT_EQ(row[3], Hex8(0x11000000u + 0x1000u * c));
        EXPECT_EQ(row[82], Hex8(0x11000000u + 0x1000u * c + 79));
        EXPECT_EQ(row[83], Hex2(0x1A ^ flip));  // ReleaseTime0: register 0x1A
        EXPECT_EQ(row[88], Hex2(0x1F ^ flip));
        EXPECT_EQ(row[89], Hex2(0x0E ^ flip));  // PEQCtl0_ch1: register 0x0E
        EXPECT_EQ(row[96], Hex2(0x15 ^ flip));
        EXPECT_EQ(row[97], Hex8(0x12000000u + 0x1000u * c));
        EXPECT_EQ(row[126], Hex8(0x12000000u + 0x1000u * c + 29));
    }

    const Rows& drc = sheets[1].rows;
    ASSERT_EQ(drc.size(), 3u);
    const std::vector<std::string> drcHead(drc[0].begin(), drc[0].begin() + 13);
    EXPECT_EQ(drcHead,
              (std::vector<std::string>{"tv.model.ampChipType", "country", "order", "ampL_Drc", "ampL_Drc_AttakRelease",
                                        "ampH_Drc", "ampH_Drc_AttakRelease", "ampPost_Drc", "ampPost_Drc_AttakRelease",
                                        "ampSubDrc", "ampSubDrc_AttakRelease", "amp_enable_Drc", "amp_enable_subDrc"}));
    ASSERT_EQ(drc[0].size(), 50u);
    EXPECT_EQ(drc[0][13], "drcCoef_1_1");
    EXPECT_EQ(drc[0][18], "drcCoef_2_1");
    EXPECT_EQ(drc[0][42], "drcCoef_6_5");
    const std::vector<std::string> tailHead(drc[0].begin() + 43, drc[0].end());
    EXPECT_EQ(tailHead,
              (std::vector<std::string>{"vrms_Enable", "lowBandPeriod", "highBandPeriod", "subBandPeriod",
                                        "postBandPeriod", "th_Mapping", "release_Filter"}));
    const std::vector<std::string>& chipOne = drc[1];
    ASSERT_EQ(chipOne.size(), 50u);
    const std::vector<std::string> bytes(chipOne.begin() + 3, chipOne.begin() + 13);
    EXPECT_EQ(bytes,
              (std::vector<std::string>{"0x20", "0x21", "0x22", "0x23", "0x26", "0x27", "0x2A", "0x2B", "0x29",
                                        "0x2C"}));
    EXPECT_EQ(chipOne[13], Hex8(0x13000000));
    EXPECT_EQ(chipOne[42], Hex8(0x13000000 + 29));
    const std::vector<std::string> tail(chipOne.begin() + 43, chipOne.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"0x24", "0x25", "0x4D", "0x4E", "0x4F", "0x2D", "0x07"}));
    EXPECT_EQ(drc[2][2], "2");
}

TEST_F(WorkbookFile, CompareLayoutSetsReadbackValueAndComparedRowsOfBothChips)
{
    const auto sheets = Compare(TwoChips());
    ASSERT_EQ(Names(sheets), (std::vector<std::string>{"peq_Stand", "drc", "peq_Stand_Sorted"}));
    const std::vector<std::string> kinds = {"KR44_Readback", "KR44_Readback", "", "",
                                            "KR44_Compare",  "KR44_Compare",  "", "",
                                            "KR44_Compared", "KR44_Compared", "", "Test Result"};
    std::vector<std::string> peqKinds = {"Input Parameters", "tv.model.ampChipType"};
    peqKinds.insert(peqKinds.end(), kinds.begin(), kinds.end());
    EXPECT_EQ(FirstCells(sheets[0].rows), peqKinds);
    std::vector<std::string> otherKinds = {"tv.model.ampChipType"};
    otherKinds.insert(otherKinds.end(), kinds.begin(), kinds.end());
    EXPECT_EQ(FirstCells(sheets[1].rows), otherKinds);
    EXPECT_EQ(FirstCells(sheets[2].rows), otherKinds);

    const Rows& peq = sheets[0].rows;
    // No country column in the compare layout; value rows count on after the readback rows.
    EXPECT_EQ(peq[1][1], "order");
    EXPECT_EQ(peq[1].size(), 2u + kBiquadColumns + kRateColumns + kModeColumns + kApeqColumns);
    const std::vector<std::string> orders = {peq[2][1], peq[3][1], peq[6][1], peq[7][1], peq[10][1], peq[11][1]};
    EXPECT_EQ(orders, (std::vector<std::string>{"1", "2", "3", "4", "1", "2"}));
    EXPECT_TRUE(peq[4].empty() && peq[5].empty() && peq[12].empty());
    for (const WorkbookSheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        for (int row : {10, 11}) {
            const auto& marks = sheet.rows[sheet.name == "peq_Stand" ? row : row - 1];
            for (size_t i = 2; i < marks.size(); ++i)
                EXPECT_EQ(marks[i], "O") << i;
        }
        EXPECT_EQ(sheet.rows.back(), (std::vector<std::string>{"Test Result", "PASS"}));
    }
    EXPECT_TRUE(m_verdict.eqRegistersOk && m_verdict.eqCoefficientsOk && m_verdict.drcOk);
    EXPECT_EQ(CompareVerdictText(m_verdict), "EQ : OK, DRC : OK");
}

struct MismatchCase {
    const char* name;
    std::function<void(WorkbookInput&)> change;
    // Test Result of the peq, drc and sorted sheets.
    const char* peq;
    const char* drc;
    const char* sorted;
    bool registersOk;
    bool coefficientsOk;
    bool drcOk;
    const char* text;
};

TEST_F(WorkbookFile, EachSheetJudgesItsOwnValues)
{
    const MismatchCase cases[] = {
        {"a biquad word", [](WorkbookInput& in) { in.snapshot.chips[0].biquadWords[7] ^= 1; }, "FAIL", "PASS", "FAIL",
         true, false, true, "EQ : NG, DRC : OK"},
        {"an APEQ rate of chip 2", [](WorkbookInput& in) { in.snapshot.chips[1].bytes[0x1C] ^= 1; }, "FAIL", "PASS",
         "PASS", false, true, true, "EQ : NG, DRC : OK"},
        {"a BQ mode", [](WorkbookInput& in) { in.chips[0].values.registers[0x15] ^= 1; }, "FAIL", "PASS", "PASS", false,
         true, true, "EQ : NG, DRC : OK"},
        {"a DRC period", [](WorkbookInput& in) { in.snapshot.chips[0].bytes[0x4E] ^= 1; }, "PASS", "FAIL", "PASS", true,
         true, false, "EQ : OK, DRC : NG"},
        {"a third-filter word in 3 Band", [](WorkbookInput& in) { in.snapshot.chips[1].splitWords[25] ^= 1; }, "PASS",
         "FAIL", "PASS", true, true, false, "EQ : OK, DRC : NG"},
        {"a third-filter word in 2 Band",
         [](WorkbookInput& in) {
             in.snapshot.chips[1].splitWords[25] ^= 1;
             in.chips[1].drcBandMode = 2;
         },
         "PASS", "PASS", "PASS", true, true, true, "EQ : OK, DRC : OK"},
        {"an APEQ word of a band that is not in APEQ mode",
         [](WorkbookInput& in) {
             in.chips[0].apeqEnable[5] = 0;
             in.snapshot.chips[0].apeqWords[11] ^= 1;
         },
         "PASS", "PASS", "PASS", true, true, true, "EQ : OK, DRC : OK"},
        {"an APEQ threshold", [](WorkbookInput& in) { in.snapshot.chips[1].apeqWords[27] ^= 1; }, "FAIL", "PASS",
         "FAIL", true, false, true, "EQ : NG, DRC : OK"},
    };
    for (const MismatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookInput in = TwoChips();
        c.change(in);
        const auto sheets = Compare(in);
        ASSERT_EQ(sheets.size(), 3u);
        EXPECT_EQ(sheets[0].rows.back()[1], c.peq);
        EXPECT_EQ(sheets[1].rows.back()[1], c.drc);
        EXPECT_EQ(sheets[2].rows.back()[1], c.sorted);
        EXPECT_EQ(m_verdict.eqRegistersOk, c.registersOk);
        EXPECT_EQ(m_verdict.eqCoefficientsOk, c.coefficientsOk);
        EXPECT_EQ(m_verdict.drcOk, c.drcOk);
        EXPECT_EQ(CompareVerdictText(m_verdict), c.text);
    }
}

TEST_F(WorkbookFile, MarksSayWhichValueDiffersAndWhatIsNotCompared)
{
    WorkbookInput in = TwoChips();
    in.snapshot.chips[0].biquadWords[7] ^= 1;
    in.snapshot.chips[0].bytes[0x1A] ^= 1;
    in.chips[0].apeqEnable[2] = 0;
    in.chips[1].drcBandMode = 0;  // "Off"
    const auto sheets = Compare(in);
    const auto* peqOne = RowStartingWith(sheets[0].rows, "KR44_Compared", "1");
    ASSERT_NE(peqOne, nullptr);
    EXPECT_EQ((*peqOne)[2 + 7], "X");
    EXPECT_EQ((*peqOne)[2 + 8], "O");
    EXPECT_EQ((*peqOne)[2 + 80], "X");  // ReleaseTime0
    const size_t apeq = 2 + kBiquadColumns + kRateColumns + kModeColumns;
    // APEQ band 2 stands at positions 2, 8, 14, 20 and 26.
    for (size_t p = 0; p < 30; ++p)
        EXPECT_EQ((*peqOne)[apeq + p], p % 6 == 2 ? "N/A" : "O") << p;
    // With the band mode "Off" no band-split word of chip 2 is compared.
    const auto* drcTwo = RowStartingWith(sheets[1].rows, "KR44_Compared", "2");
    ASSERT_NE(drcTwo, nullptr);
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ((*drcTwo)[12 + i], "N/A") << i;
    EXPECT_EQ((*drcTwo)[2], "O");
    EXPECT_EQ((*drcTwo)[42], "O");
}

TEST_F(WorkbookFile, SortedSheetForgivesBandsInAnotherOrder)
{
    WorkbookInput in = TwoChips();
    auto& snap = in.snapshot.chips[0].biquadWords;
    for (int c = 0; c < 5; ++c)
        std::swap(snap[c], snap[5 + c]);
    const auto sheets = Compare(in);
    EXPECT_EQ(sheets[0].rows.back()[1], "FAIL");
    EXPECT_EQ(sheets[2].rows.back()[1], "PASS");
    const auto* sorted = RowStartingWith(sheets[2].rows, "KR44_Compared", "1");
    ASSERT_NE(sorted, nullptr);
    for (size_t i = 2; i < sorted->size(); ++i)
        EXPECT_EQ((*sorted)[i], "O") << i;
    // The readback row shows the records in ascending order: band 1's words first.
    const auto* readback = RowStartingWith(sheets[2].rows, "KR44_Readback", "1");
    ASSERT_NE(readback, nullptr);
    EXPECT_EQ((*readback)[2], Hex8(0x11000000));
    // APEQ records follow record by record: band 0's P0, P1, ... then band 1's.
    EXPECT_EQ((*readback)[2 + 80], Hex8(0x12000000));
    EXPECT_EQ((*readback)[2 + 81], Hex8(0x12000000 + 6));
    EXPECT_EQ((*readback)[2 + 85], Hex8(0x12000000 + 1));
    // The coefficients' verdict is the sorted sheet's: the peq sheet's own
    // coefficient marks only set its Test Result.
    EXPECT_EQ(CompareVerdictText(m_verdict), "EQ : OK, DRC : OK");
}

TEST_F(WorkbookFile, CompareInEvmModeHasOnlyValueRows)
{
    WorkbookInput in = TwoChips();
    in.onBoardMode = false;
    in.snapshot.chips[0].biquadWords[0] ^= 1;  // nothing compares it
    const auto sheets = Compare(in);
    for (const WorkbookSheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        const Rows& rows = sheet.rows;
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[rows.size() - 2][0], "KR44_Compare");
        EXPECT_EQ(rows[rows.size() - 2][1], "1");
        EXPECT_EQ(rows.back()[0], "KR44_Compare");
        EXPECT_EQ(rows.back()[1], "2");
        EXPECT_EQ(rows[rows.size() - 3][1], "order") << "no country column";
    }
    EXPECT_EQ(CompareVerdictText(m_verdict), "EQ : OK, DRC : OK");
}

TEST_F(WorkbookFile, ChipTwoAloneInOneChipModeWritesNoDataRows)
{
    WorkbookInput in = TwoChips();
    in.twoChipMode = false;
    {
        const auto sheets = WriteAndRead(AmpTableWorkbook(in, 1));
        ASSERT_EQ(sheets.size(), 2u);
        EXPECT_EQ(sheets[0].rows.size(), 2u);
        EXPECT_EQ(sheets[1].rows.size(), 1u);
    }
    const auto sheets = Compare(in, 1);
    EXPECT_EQ(FirstCells(sheets[0].rows),
              (std::vector<std::string>{"Input Parameters", "tv.model.ampChipType", "", "", "", "", "",
                                        "Test Result"}));
    EXPECT_EQ(sheets[0].rows.back()[1], "PASS");
    EXPECT_EQ(CompareVerdictText(m_verdict), "EQ : OK, DRC : OK");
    // With 255 one-chip mode has chip 1's rows only: its value row counts on
    // after its readback row.
    const auto both = Compare(in, kAllChips);
    const std::vector<std::string> firsts = FirstCells(both[0].rows);
    EXPECT_EQ(std::count(firsts.begin(), firsts.end(), "KR44_Compare"), 1);
    EXPECT_NE(RowStartingWith(both[0].rows, "KR44_Compare", "2"), nullptr);
}

TEST_F(WorkbookFile, TypedTextsAreEscapedAndLinesEndWithCrLf)
{
    WorkbookInput in = TwoChips();
    in.ampChipType = "A&B <\"amp\">";
    in.mounting = "wall\"mount'";
    const std::string text = AmpTableWorkbook(in, kAllChips);
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a line end without CR at " << i;
    EXPECT_EQ(text.substr(text.size() - 13), "</Workbook>\r\n");
    const auto sheets = WriteAndRead(text);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "peq_wall\"mount'");
    EXPECT_EQ(sheets[0].rows[0][3], "WALL\"MOUNT' TYPE");
    EXPECT_EQ(sheets[0].rows[1][3], "B0_1_wall\"mount'");
    EXPECT_EQ(sheets[0].rows[2][0], "A&B <\"amp\">");
}

TEST(SortCoefficientRecords, OrdersByTheFirstDifferingWordAndKeepsEqualOnes)
{
    struct Case {
        std::vector<CoefficientRecord> in;
        std::vector<CoefficientRecord> out;
    };
    const Case cases[] = {
        {{{3, 0, 0, 0, 0}, {1, 9, 9, 9, 9}, {2, 0, 0, 0, 0}}, {{1, 9, 9, 9, 9}, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}}},
        // The last word decides when the others are equal.
        {{{1, 1, 1, 1, 2}, {1, 1, 1, 1, 1}}, {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 2}}},
        // Unsigned: 0x80000000 is larger than 0x7FFFFFFF.
        {{{0x80000000u, 0, 0, 0, 0}, {0x7FFFFFFFu, 5, 0, 0, 0}},
         {{0x7FFFFFFFu, 5, 0, 0, 0}, {0x80000000u, 0, 0, 0, 0}}},
        {{{5, 5, 5, 5, 5}}, {{5, 5, 5, 5, 5}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<CoefficientRecord> records = c.in;
        SortCoefficientRecords(records.data(), static_cast<int>(records.size()));
        EXPECT_EQ(records, c.out);
    }
}

TEST(WorkbookPaths, NameTheFilesBesideTheSettingsFileOrInTheFolder)
{
    EXPECT_EQ(AmpTableWorkbookPath("/d/tv/set1.txt", "EU"), std::optional<std::string>("/d/tv/amp_tableEU.xls"));
    EXPECT_EQ(AmpTableWorkbookPath("/d/tv/set1.txt", ""), std::optional<std::string>("/d/tv/amp_table.xls"));
    // A folder name with a '.' keeps the workbook beside the file.
    EXPECT_EQ(AmpTableWorkbookPath("/d/my.dir/set1", "KR"), std::optional<std::string>("/d/my.dir/amp_tableKR.xls"));
    EXPECT_EQ(AmpTableWorkbookPath("/d/tv/set1", "KR"), std::nullopt);
    EXPECT_EQ(AmpTableWorkbookPath("set1.txt", "KR"), std::nullopt);

    EXPECT_EQ(CompareWorkbookPath("/d/out", true, "IN"), "/d/out/readback_amp_tableIN.xls");
    EXPECT_EQ(CompareWorkbookPath("/d/tv/set1.txt", false, "ETC"), "/d/tv/set1_readback_compared_tableETC.xls");
    EXPECT_EQ(CompareWorkbookPath("/d/tv/set.1.txt", false, "KR"), "/d/tv/set.1_readback_compared_tableKR.xls");
    EXPECT_EQ(CompareWorkbookPath("/d/my.dir/set1", false, "KR"), "/d/my.dir/set1_readback_compared_tableKR.xls");
}
