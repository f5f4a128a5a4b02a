/*
 * Builds Excel XML workbooks as one string in memory. AmpTableWorkbook writes the peq and drc
 * sheets in the plain layout; CompareWorkbook writes them in the layout its compare mode asks for,
 * adds the sorted peq sheet and collects the verdict. Each sheet function gets its layout from
 * LayoutOf, opens a CSheet, writes the header and gives WriteRows two callbacks, one for values
 * and one for marks. WriteRows settles the row order and feeds the callbacks with RowValues of the
 * current state or the readback. The marks callback lowers flags local to the sheet function,
 * which reads them once WriteRows has returned.
 */
#include "files/excel_workbook.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "files/coefficient_xml.h"
#include "platform/c_format.h"
#include "platform/spec_script_name.h"

namespace {

constexpr int kApeqBandCount = 6;
constexpr int kApeqParameters = 5;
constexpr int kBiquadBands = 16;
constexpr int kSplitWordsPerFilter = 10;

// Registers of the peq sheet: the APEQ rates (ReleaseTime0-5) and the BQ modes.
constexpr uint8_t kRateRegisters[] = {0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
constexpr uint8_t kModeRegisters[] = {0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
// Names and registers pair up by place, so both lists must keep the same length and order.
constexpr const char* kModeNames[] = {"PEQCtl0_ch1",  "PEQCtl0_ch2",  "PEQCtl1_ch1",  "PEQCtl1_ch2",
                                      "APEQCtl0_ch1", "APEQCtl0_ch2", "APEQCtl1_ch1", "APEQCtl1_ch2"};
// Registers of the drc sheet, before and after the band-split words.
constexpr uint8_t kDrcRegisters[] = {0x20, 0x21, 0x22, 0x23, 0x26, 0x27, 0x2A, 0x2B, 0x29, 0x2C};
// Pairs by place with kDrcRegisters, which is not in address order: the ninth name,
// amp_enable_Drc, heads register 0x29.
constexpr const char* kDrcNames[] = {"ampL_Drc",       "ampL_Drc_AttakRelease",
                                     "ampH_Drc",       "ampH_Drc_AttakRelease",
                                     "ampPost_Drc",    "ampPost_Drc_AttakRelease",
                                     "ampSubDrc",      "ampSubDrc_AttakRelease",
                                     "amp_enable_Drc", "amp_enable_subDrc"};
constexpr uint8_t kDrcTailRegisters[] = {0x24, 0x25, 0x4D, 0x4E, 0x4F, 0x2D, 0x07};
// Pairs by place with kDrcTailRegisters.
constexpr const char* kDrcTailNames[] = {"vrms_Enable",    "lowBandPeriod", "highBandPeriod", "subBandPeriod",
                                         "postBandPeriod", "th_Mapping",    "release_Filter"};

// Fills the cell of a value left out of the comparison, so that the columns after it stay in
// place; it does not touch the result flags.
constexpr const char* kNotCompared = "N/A";

// Texts may hold what a user typed into the Main page's lists; a sheet's name
// stands in a quoted attribute.
std::string EscapeXmlAttribute(const std::string& text)
{
    std::string out;
    // The content escape has to run first: done the other way round, it would turn the '&' of
    // "&quot;" into "&amp;".
    for (char c : EscapeXmlContent(text))
        out += c == '"' ? std::string("&quot;") : std::string(1, c);
    return out;
}

// Changes a to z only, so the bytes of multi-byte UTF-8 characters pass unharmed.
std::string UpperAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string Word(uint32_t w)
{
    return StrPrintf("0x%08X", w);
}
std::string Byte(uint8_t b)
{
    return StrPrintf("0x%02X", b);
}
std::string Mark(bool same)
{
    return same ? "O" : "X";
}

// Every "\n" of the format goes out as CR LF.
class CSheet {
public:
    // Opens the sheet at once and keeps only a reference to the string, which must outlive the
    // object. Two sheets alive on one string would nest their elements.
    CSheet(std::string& out, const std::string& name) : m_out(out)
    {
        Line("<Worksheet ss:Name=\"" + EscapeXmlAttribute(name) + "\">");
        Line("<Table>");
        Line("<Column ss:Index=\"1\" ss:AutoFitWidth=\"0\" ss:Width=\"110\"/>");
    }
    // Closes the sheet when the object leaves its scope, so the early returns of the sheet
    // functions also end with complete markup.
    ~CSheet()
    {
        Line("</Table>");
        Line("</Worksheet>");
    }
    // A copy would write the closing tags a second time.
    CSheet(const CSheet&) = delete;
    CSheet& operator=(const CSheet&) = delete;

    void Row(const std::vector<std::string>& cells)
    {
        // Each cell is typed as a string, so that Excel shows numbers and hex words exactly as
        // formatted here.
        Line("<Row>");
        for (const std::string& cell : cells)
            Line("<Cell><Data ss:Type=\"String\">" + EscapeXmlContent(cell) + "</Data></Cell>");
        Line("</Row>");
    }
    void EmptyRow() { Line("<Row></Row>"); }
    void TestResult(bool pass)
    {
        EmptyRow();
        Row({"Test Result", pass ? "PASS" : "FAIL"});
    }

private:
    void Line(const std::string& text)
    {
        m_out += text;
        m_out += "\r\n";
    }
    std::string& m_out;
};

// The chips a sheet covers, chip 1 first.
std::vector<int> ChipsTakingPart(const WorkbookInput& in, uint8_t chipSelect)
{
    std::vector<int> chips;
    for (int chip = 0; chip < 2; ++chip) {
        // The second chip needs two-chip mode even when it is selected by itself; without that
        // mode the list is then empty and the sheet gets no data rows.
        const bool selected = chipSelect == chip || chipSelect == kAllChips;
        if (selected && (chip == 0 || in.twoChipMode))
            chips.push_back(chip);
    }
    return chips;
}

// The values of one data row: the current ones of a chip, or those its
// readback left.
struct RowValues {
    std::array<uint32_t, kSnapshotBiquadWords> biquadWords{};
    std::array<uint32_t, kSnapshotApeqWords> apeqWords{};
    std::array<uint32_t, kSnapshotSplitWords> splitWords{};
    // Reads through a reference to the chip's data where the word arrays above are copies, so a
    // row must not outlive the WorkbookInput it came from.
    std::function<uint8_t(uint8_t)> byte;
};

RowValues CurrentValues(const WorkbookChipValues& chip)
{
    const ChipExportValues& v = chip.values;
    RowValues row;
    // Word 42 is word 2 of band 8.
    for (int k = 0; k < kSnapshotBiquadWords; ++k)
        row.biquadWords[k] = v.biquadWords[k / 5][k % 5];
    // The copy checks no bounds, so the source must not hold more than the row's 30 words.
    std::copy(v.apeqWords.begin(), v.apeqWords.end(), row.apeqWords.begin());
    for (int i = 0; i < kSnapshotSplitWords; ++i)
        row.splitWords[i] = SplitWordAt(v.splitWords, i);
    // v is itself a reference, so the lambda refers to the caller's chip values and stays usable
    // after this function returns.
    row.byte = [&v](uint8_t reg) { return v.registers[reg]; };
    return row;
}

RowValues ReadbackValues(const CompareSnapshotChip& chip)
{
    // The sheets name registers below 0x77 only, all of which the snapshot keeps.
    return {chip.biquadWords, chip.apeqWords, chip.splitWords,
            [&chip](uint8_t reg) { return reg < kSnapshotByteCount ? chip.bytes[reg] : uint8_t{0}; }};
}

// Which rows a sheet has, and for which chips.
struct SheetLayout {
    bool compare = false;  // the compare layout: "_Compare" on the value rows
    bool readback = false;  // readback, compared and Test Result rows
    std::vector<int> chips;
};

// Any compare mode but 0 selects the compare layout, but readback rows also need on-board mode.
// Without it a compare sheet holds just its header and the "_Compare" rows.
SheetLayout LayoutOf(const WorkbookInput& in, uint8_t chipSelect, int compareMode)
{
    return {compareMode != 0, in.onBoardMode && compareMode != 0, ChipsTakingPart(in, chipSelect)};
}

// The first cells of a data row, and "country" where the layout has it.
std::vector<std::string> RowStart(const WorkbookInput& in, const std::string& suffix, bool withCountry, int order)
{
    std::vector<std::string> cells{in.ampChipType + suffix};
    if (withCountry)
        cells.push_back(in.country);
    cells.push_back(StrPrintf("%d", order));
    return cells;
}

std::vector<std::string> HeaderStart(bool withCountry)
{
    std::vector<std::string> cells{"tv.model.ampChipType"};
    if (withCountry)
        cells.emplace_back("country");
    cells.emplace_back("order");
    return cells;
}

// The names follow the word order 5 * band + coefficient, so word 5 is headed "B0_2_" plus the
// mounting text.
void AppendBiquadNames(std::vector<std::string>& cells, const std::string& mounting)
{
    for (int n = 1; n <= kBiquadBands; ++n) {
        for (const char* c : {"B0", "B1", "B2", "A1", "A2"})
            cells.push_back(StrPrintf("%s_%d_%s", c, n, mounting.c_str()));
    }
}

// The parameter is the outer loop because word 6p + k belongs to parameter p of band k: word 15 is
// APEQCoef2_3.
void AppendApeqNames(std::vector<std::string>& cells)
{
    for (int n = 0; n < kApeqParameters; ++n) {
        for (int k = 0; k < kApeqBandCount; ++k)
            cells.push_back(StrPrintf("APEQCoef%d_%d", n, k));
    }
}

// What the rows of one sheet hold after their first cells: a row's values, and
// a compared row's marks, which join their results into the sheet's own flags.
struct SheetRows {
    std::function<void(std::vector<std::string>&, const RowValues&, int chip)> values;
    std::function<void(std::vector<std::string>&, const RowValues& readback, const RowValues& current, int chip)> marks;
};

// Writes the readback rows, then the current ones, then the marks, with two empty rows between the
// groups. The order number runs on from readback to current rows and starts again for the marks:
// with two chips it reads 1, 2, then 3, 4, then 1, 2. A layout without readback gives the current
// rows alone, numbered from 1.
void WriteRows(CSheet& sheet, const WorkbookInput& in, const SheetLayout& layout, bool valueRowCountry,
               const SheetRows& rows)
{
    int order = 1;
    if (layout.readback) {
        for (int chip : layout.chips) {
            std::vector<std::string> cells = RowStart(in, "_Readback", false, order++);
            rows.values(cells, ReadbackValues(in.snapshot.chips[chip]), chip);
            sheet.Row(cells);
        }
        sheet.EmptyRow();
        sheet.EmptyRow();
    }
    for (int chip : layout.chips) {
        std::vector<std::string> cells = RowStart(in, layout.compare ? "_Compare" : "", valueRowCountry, order++);
        // The row built by CurrentValues is a temporary that lives until this call ends, so a
        // callback must not keep a reference to it.
        rows.values(cells, CurrentValues(in.chips[chip]), chip);
        sheet.Row(cells);
    }
    if (!layout.readback)
        return;
    sheet.EmptyRow();
    sheet.EmptyRow();
    int compared = 1;
    for (int chip : layout.chips) {
        std::vector<std::string> cells = RowStart(in, "_Compared", false, compared++);
        rows.marks(cells, ReadbackValues(in.snapshot.chips[chip]), CurrentValues(in.chips[chip]), chip);
        sheet.Row(cells);
    }
}

// A mark cell that joins its result into ok.
void AppendMark(std::vector<std::string>& cells, bool same, bool& ok)
{
    cells.push_back(Mark(same));
    // Once false, ok stays false, so a single mismatch decides the flag.
    ok = ok && same;
}

// Sorts whole bands and keeps the five words of each together. Two chips states that hold the same
// filters in different bands thereby give the same list.
std::array<CoefficientRecord, kBiquadBands> SortedBiquadRecords(const std::array<uint32_t, 80>& words)
{
    std::array<CoefficientRecord, kBiquadBands> records{};
    for (int b = 0; b < kBiquadBands; ++b) {
        for (int c = 0; c < 5; ++c)
            records[b][c] = words[5 * b + c];
    }
    SortCoefficientRecords(records.data(), kBiquadBands);
    return records;
}

// APEQ band k's record is its P0, P1, P2, P3 and threshold.
std::array<CoefficientRecord, kApeqBandCount> SortedApeqRecords(const std::array<uint32_t, 30>& words)
{
    std::array<CoefficientRecord, kApeqBandCount> records{};
    for (int k = 0; k < kApeqBandCount; ++k) {
        // Gathers one band from the parameter-wise order: band 3 takes words 3, 9, 15, 21 and 27.
        for (int p = 0; p < kApeqParameters; ++p)
            records[k][p] = words[kApeqBandCount * p + k];
    }
    SortCoefficientRecords(records.data(), kApeqBandCount);
    return records;
}

// Lays the records end to end, so record 2 fills words 10 to 14.
template <size_t N>
std::array<uint32_t, N * 5> Flatten(const std::array<CoefficientRecord, N>& records)
{
    std::array<uint32_t, N * 5> words{};
    for (size_t r = 0; r < N; ++r) {
        for (int w = 0; w < 5; ++w)
            words[5 * r + w] = records[r][w];
    }
    return words;
}

}  // namespace

// EQ needs both of its flags: with only eqRegistersOk false the text is "EQ : NG, DRC : OK".
std::string CompareVerdictText(const CompareVerdict& verdict)
{
    const bool eq = verdict.eqRegistersOk && verdict.eqCoefficientsOk;
    return std::string("EQ : ") + (eq ? "OK" : "NG") + ", DRC : " + (verdict.drcOk ? "OK" : "NG");
}

// The verdict is touched only when readback rows were compared, and then only lowered, so a
// failure already noted is never cleared here.
void WritePeqSheet(std::string& out, const WorkbookInput& in, uint8_t chipSelect, int compareMode,
                   CompareVerdict& verdict)
{
    const SheetLayout layout = LayoutOf(in, chipSelect, compareMode);
    CSheet sheet(out, "peq_" + in.mounting);
    sheet.Row({"Input Parameters", "", "", UpperAscii(in.mounting) + " TYPE"});
    std::vector<std::string> header = HeaderStart(!layout.compare);
    AppendBiquadNames(header, in.mounting);
    for (int n = 0; n < kApeqBandCount; ++n)
        header.push_back(StrPrintf("ReleaseTime%d", n));
    header.insert(header.end(), std::begin(kModeNames), std::end(kModeNames));
    AppendApeqNames(header);
    sheet.Row(header);

    bool coefficientsOk = true;
    bool registersOk = true;
    SheetRows rows;
    // The cells must come in the order of the header above: biquad words, rates, modes, APEQ
    // words. The marks callback keeps the same order, so a mark stands under the name of the value
    // it judges.
    rows.values = [](std::vector<std::string>& cells, const RowValues& v, int) {
        for (uint32_t w : v.biquadWords)
            cells.push_back(Word(w));
        for (uint8_t reg : kRateRegisters)
            cells.push_back(Byte(v.byte(reg)));
        for (uint8_t reg : kModeRegisters)
            cells.push_back(Byte(v.byte(reg)));
        for (uint32_t w : v.apeqWords)
            cells.push_back(Word(w));
    };
    // Captures the two flags by reference; they outlive the call to WriteRows, which is the one
    // that runs this.
    rows.marks = [&](std::vector<std::string>& cells, const RowValues& rb, const RowValues& now, int chip) {
        for (int k = 0; k < kSnapshotBiquadWords; ++k)
            AppendMark(cells, rb.biquadWords[k] == now.biquadWords[k], coefficientsOk);
        for (uint8_t reg : kRateRegisters)
            AppendMark(cells, rb.byte(reg) == now.byte(reg), registersOk);
        for (uint8_t reg : kModeRegisters)
            AppendMark(cells, rb.byte(reg) == now.byte(reg), registersOk);
        // A band that is not in APEQ mode on the page is not compared.
        for (int p = 0; p < kSnapshotApeqWords; ++p) {
            // The remainder gives the band: word 15 is band 3, so apeqEnable[3] decides.
            if (!in.chips[chip].apeqEnable[p % kApeqBandCount])
                cells.emplace_back(kNotCompared);
            else
                AppendMark(cells, rb.apeqWords[p] == now.apeqWords[p], coefficientsOk);
        }
    };
    // Takes the same country choice as the header, which keeps the columns in line. The readback
    // and compared rows have no country cell, but they appear only in the compare layout, where
    // the header has none either.
    WriteRows(sheet, in, layout, !layout.compare, rows);
    if (!layout.readback)
        return;
    sheet.TestResult(coefficientsOk && registersOk);
    // A coefficient mismatch makes this sheet FAIL but leaves the verdict's coefficient flag
    // alone. WriteComparedPeqSheet settles that one after sorting, where biquad bands holding the
    // same words in another order still match.
    if (!registersOk)
        verdict.eqRegistersOk = false;
}

void WriteDrcSheet(std::string& out, const WorkbookInput& in, uint8_t chipSelect, int compareMode,
                   CompareVerdict& verdict)
{
    const SheetLayout layout = LayoutOf(in, chipSelect, compareMode);
    CSheet sheet(out, "drc");
    std::vector<std::string> header = HeaderStart(!layout.compare);
    header.insert(header.end(), std::begin(kDrcNames), std::end(kDrcNames));
    // Two groups of five make one filter, so drcCoef_3_1 heads word 10, the first word of filter
    // 1.
    for (int g = 1; g <= 6; ++g) {
        for (int c = 1; c <= 5; ++c)
            header.push_back(StrPrintf("drcCoef_%d_%d", g, c));
    }
    header.insert(header.end(), std::begin(kDrcTailNames), std::end(kDrcTailNames));
    sheet.Row(header);

    bool ok = true;
    SheetRows rows;
    rows.values = [](std::vector<std::string>& cells, const RowValues& v, int) {
        for (uint8_t reg : kDrcRegisters)
            cells.push_back(Byte(v.byte(reg)));
        for (uint32_t w : v.splitWords)
            cells.push_back(Word(w));
        for (uint8_t reg : kDrcTailRegisters)
            cells.push_back(Byte(v.byte(reg)));
    };
    rows.marks = [&](std::vector<std::string>& cells, const RowValues& rb, const RowValues& now, int chip) {
        for (uint8_t reg : kDrcRegisters)
            AppendMark(cells, rb.byte(reg) == now.byte(reg), ok);
        // Only the filters the chip's band mode uses are compared.
        for (int i = 0; i < kSnapshotSplitWords; ++i) {
            // The division gives the filter number: a band mode of 2 compares words 0 to 19 and
            // marks 20 to 29 as not compared.
            if (i / kSplitWordsPerFilter < in.chips[chip].drcBandMode)
                AppendMark(cells, rb.splitWords[i] == now.splitWords[i], ok);
            else
                cells.emplace_back(kNotCompared);
        }
        for (uint8_t reg : kDrcTailRegisters)
            AppendMark(cells, rb.byte(reg) == now.byte(reg), ok);
    };
    WriteRows(sheet, in, layout, !layout.compare, rows);
    if (!layout.readback)
        return;
    sheet.TestResult(ok);
    // This is the only place where the drc result reaches the verdict.
    if (!ok)
        verdict.drcOk = false;
}

// Repeats the coefficient comparison with the records of each side sorted, leaving out the byte
// registers. Its result alone sets the verdict's coefficient flag.
void WriteComparedPeqSheet(std::string& out, const WorkbookInput& in, uint8_t chipSelect, int compareMode,
                           CompareVerdict& verdict)
{
    const SheetLayout layout = LayoutOf(in, chipSelect, compareMode);
    CSheet sheet(out, "peq_" + in.mounting + "_Sorted");
    // The country is left out in every layout here, which must agree with the false given to
    // WriteRows below.
    std::vector<std::string> header = HeaderStart(false);
    AppendBiquadNames(header, in.mounting);
    AppendApeqNames(header);
    sheet.Row(header);

    bool ok = true;
    SheetRows rows;
    rows.values = [](std::vector<std::string>& cells, const RowValues& v, int) {
        for (uint32_t w : Flatten(SortedBiquadRecords(v.biquadWords)))
            cells.push_back(Word(w));
        for (uint32_t w : Flatten(SortedApeqRecords(v.apeqWords)))
            cells.push_back(Word(w));
    };
    rows.marks = [&](std::vector<std::string>& cells, const RowValues& rb, const RowValues& now, int chip) {
        // Each side is sorted by itself and then compared place by place. A single changed band
        // can therefore move other records to new places and produce marks of "X" for more than
        // its own words.
        const auto rbBiquads = Flatten(SortedBiquadRecords(rb.biquadWords));
        const auto nowBiquads = Flatten(SortedBiquadRecords(now.biquadWords));
        for (int i = 0; i < kSnapshotBiquadWords; ++i)
            AppendMark(cells, rbBiquads[i] == nowBiquads[i], ok);
        const auto rbApeq = Flatten(SortedApeqRecords(rb.apeqWords));
        const auto nowApeq = Flatten(SortedApeqRecords(now.apeqWords));
        // The flag is the one of the band whose number is the sorted record's place.
        for (int p = 0; p < kSnapshotApeqWords; ++p) {
            if (!in.chips[chip].apeqEnable[p / kApeqParameters])
                cells.emplace_back(kNotCompared);
            else
                AppendMark(cells, rbApeq[p] == nowApeq[p], ok);
        }
    };
    WriteRows(sheet, in, layout, false, rows);
    if (!layout.readback)
        return;
    sheet.TestResult(ok);
    if (!ok)
        verdict.eqCoefficientsOk = false;
}

namespace {

void WorkbookStart(std::string& out)
{
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    // This processing instruction makes Windows open the XML with Excel.
    out += "<?mso-application progid=\"Excel.Sheet\"?>\r\n";
    out += "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:html=\"https://www.w3.org/TR/html401/\">\r\n";
}

void WorkbookEnd(std::string& out)
{
    out += "</Workbook>\r\n";
}

}  // namespace

// Compare mode 0 rules out readback rows, so the sheet functions leave the verdict they are given
// untouched.
std::string AmpTableWorkbook(const WorkbookInput& in, uint8_t chipSelect)
{
    std::string out;
    CompareVerdict unused;
    WorkbookStart(out);
    WritePeqSheet(out, in, chipSelect, 0, unused);
    WriteDrcSheet(out, in, chipSelect, 0, unused);
    WorkbookEnd(out);
    return out;
}

std::string CompareWorkbook(const WorkbookInput& in, uint8_t chipSelect, int compareMode, CompareVerdict& verdict)
{
    std::string out;
    // The sheet functions only ever lower the flags, so a failure from an earlier run would stay
    // without this reset.
    verdict = CompareVerdict{};
    WorkbookStart(out);
    WritePeqSheet(out, in, chipSelect, compareMode, verdict);
    WriteDrcSheet(out, in, chipSelect, compareMode, verdict);
    WriteComparedPeqSheet(out, in, chipSelect, compareMode, verdict);
    WorkbookEnd(out);
    return out;
}

// Bubble sort in ascending order: after pass p the p + 1 largest records stand at the end, which
// is why the inner loop gets shorter. The bounds need a signed count, as a count of 0 gives -2 and
// no pass at all.
void SortCoefficientRecords(CoefficientRecord* records, int count)
{
    for (int p = 0; p <= count - 2; ++p) {
        for (int j = 0; j <= count - p - 2; ++j) {
            // Arrays compare word by word, first word first: the first difference decides.
            if (records[j] > records[j + 1])
                std::swap(records[j], records[j + 1]);
        }
    }
}

// Gives no path when the text has no '.' anywhere or no '/'. The settings file's own name is
// dropped: "/eq/a.cfg" with country "KR" becomes "/eq/amp_tableKR.xls", the same path as for any
// other settings file in that folder.
std::optional<std::string> AmpTableWorkbookPath(const std::string& statusPath, const std::string& country)
{
    const size_t slash = statusPath.rfind('/');
    if (statusPath.find('.') == std::string::npos || slash == std::string::npos)
        return std::nullopt;
    // Beside the settings file, also when a folder name holds a '.'.
    return statusPath.substr(0, slash) + "/amp_table" + country + ".xls";
}

// A folder gets a fixed file name inside it, while a file keeps its own name as the prefix:
// "out/a.cfg" with "KR" gives "out/a_readback_compared_tableKR.xls".
std::string CompareWorkbookPath(const std::string& path, bool pathIsFolder, const std::string& country)
{
    if (pathIsFolder)
        return path + "/readback_amp_table" + country + ".xls";
    // Only the file name's extension goes; a '.' in a folder name stays.
    return PathWithoutExtension(path) + "_readback_compared_table" + country + ".xls";
}
