// The coefficient XML documents from a record of distinct values: where each
// value lands as xmllint reads the document, the line ends, the attribute texts
// and how free text is kept well-formed.
#include "files/coefficient_xml.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/c_format.h"
#include "tests/files/outside_tools.h"
#include "tests/files/status_test_support.h"
#include "tests/support/program_state_scope.h"

namespace {

using export_test::HaveTool;
using Children = std::vector<std::pair<std::string, std::string>>;

// Every value differs from every other, and each byte register holds its own
// address, so a value out of place shows.
ChipExportValues DistinctValues(uint32_t chipMark)
{
    ChipExportValues v;
    for (int b = 0; b < 16; ++b) {
        for (int c = 0; c < 5; ++c)
            v.biquadWords[b][c] = chipMark | 0x01000000u * (b + 1) | static_cast<uint32_t>(c);
    }
    for (int w = 0; w < 30; ++w)
        v.apeqWords[w] = chipMark | 0x00A00000u | static_cast<uint32_t>(w);
    for (int f = 0; f < 3; ++f) {
        for (int s = 0; s < 2; ++s) {
            for (int w = 0; w < 5; ++w)
                v.splitWords[f][s][w] = chipMark | 0x00500000u | static_cast<uint32_t>(0x100 * f + 0x10 * s + w);
        }
    }
    for (int r = 0; r < 256; ++r)
        v.registers[r] = static_cast<uint8_t>(r);
    return v;
}

CoefficientXmlDocument Document(int chips, CoefficientXmlAttributes attributes = {"KR44", "EU", "stand"})
{
    CoefficientXmlDocument doc{std::move(attributes), {}};
    for (int c = 0; c < chips; ++c)
        doc.chips.push_back(DistinctValues(c == 0 ? 0 : 0x20000000u));
    return doc;
}

class CoefficientXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveTool("xmllint"))
            GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    }
    std::string Write(const std::string& text)
    {
        const std::string path = m_state.Path("doc.xml");
        WriteFileBytes(path, text);
        return path;
    }
    // xmllint's answer to an XPath expression on the document.
    std::string XPath(const std::string& text, const std::string& expression)
    {
        bool ok = false;
        const std::string out = export_test::XmllintXPath(Write(text), expression, ok);
        EXPECT_TRUE(ok) << out;
        return out;
    }
    bool WellFormed(const std::string& text, std::string* why = nullptr)
    {
        const std::string complaint = export_test::XmllintComplaint(Write(text));
        if (why)
            *why = complaint;
        return complaint.empty();
    }
    // The child elements of the root's n-th element (from 1) as xmllint reads them.
    Children ChildrenOf(const std::string& text, int n)
    {
        const std::string listed = XPath(text, StrPrintf("/test/*[%d]/*", n));
        // "<tag>text</tag>" one after the other, as xmllint lists them.
        Children children;
        for (size_t at = listed.find('<'); at != std::string::npos; at = listed.find('<', at)) {
            const size_t close = listed.find('>', at);
            if (close == std::string::npos)
                break;
            const std::string tag = listed.substr(at + 1, close - at - 1);
            const size_t end = listed.find("</" + tag + ">", close);
            if (end == std::string::npos)
                break;
            children.emplace_back(tag, listed.substr(close + 1, end - close - 1));
            at = end + tag.size() + 3;
        }
        return children;
    }

    CProgramStateScope m_state;
};

Children AttributeChildren(const std::string& amp, const std::string& country, int order)
{
    Children c;
    if (!amp.empty())
        c.emplace_back("tv.model.ampChipType", amp);
    c.emplace_back("countryType", country);
    c.emplace_back("ampOrder", std::to_string(order));
    return c;
}

// The PEQ element by the Part's table: a1-a80 band-major, b1-b6 registers
// 0x1A-0x1F, b7-b14 registers 0x0E-0x15, b15-b44 the APEQ words.
Children ExpectedPeq(const ChipExportValues& v, int order)
{
    Children c = AttributeChildren("KR44", "EU", order);
    for (int n = 1; n <= 80; ++n)
        c.emplace_back(StrPrintf("a%d", n), StrPrintf("0x%08X", v.biquadWords[(n - 1) / 5][(n - 1) % 5]));
    for (int n = 1; n <= 6; ++n)
        c.emplace_back(StrPrintf("b%d", n), StrPrintf("0x%02X", 0x1A + n - 1));
    for (int n = 7; n <= 14; ++n)
        c.emplace_back(StrPrintf("b%d", n), StrPrintf("0x%02X", 0x0E + n - 7));
    for (int n = 15; n <= 44; ++n)
        c.emplace_back(StrPrintf("b%d", n), StrPrintf("0x%08X", v.apeqWords[n - 15]));
    return c;
}

// The DRC element: a1-a10 and b1-b7 registers in the table's order, a11-a40 the
// band-split words with n = 11 + 10f + 5s + w.
Children ExpectedDrc(const ChipExportValues& v, int order)
{
    Children c = AttributeChildren("KR44", "EU", order);
    const int first[] = {0x20, 0x21, 0x22, 0x23, 0x26, 0x27, 0x2A, 0x2B, 0x29, 0x2C};
    for (int n = 1; n <= 10; ++n)
        c.emplace_back(StrPrintf("a%d", n), StrPrintf("0x%02X", first[n - 1]));
    for (int n = 11; n <= 40; ++n) {
        const int i = n - 11;
        c.emplace_back(StrPrintf("a%d", n), StrPrintf("0x%08X", v.splitWords[i / 10][i % 10 / 5][i % 5]));
    }
    const int last[] = {0x24, 0x25, 0x4D, 0x4E, 0x4F, 0x2D, 0x07};
    for (int n = 1; n <= 7; ++n)
        c.emplace_back(StrPrintf("b%d", n), StrPrintf("0x%02X", last[n - 1]));
    return c;
}

TEST_F(CoefficientXml, PeqElementsCarryEachValueWhereTheTableSays)
{
    const CoefficientXmlDocument doc = Document(2);
    const std::string text = FormatPeqXml(doc);
    ASSERT_TRUE(WellFormed(text));
    EXPECT_EQ(XPath(text, "count(/test/*)"), "2");
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(XPath(text, StrPrintf("name(/test/*[%d])", n)), "peq_stand");
        EXPECT_EQ(ChildrenOf(text, n), ExpectedPeq(doc.chips[n - 1], n));
    }
}

TEST_F(CoefficientXml, DrcElementsCarryEachValueWhereTheTableSays)
{
    const CoefficientXmlDocument doc = Document(2);
    const std::string text = FormatDrcXml(doc);
    ASSERT_TRUE(WellFormed(text));
    EXPECT_EQ(XPath(text, "count(/test/*)"), "2");
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(XPath(text, StrPrintf("name(/test/*[%d])", n)), "drc");
        EXPECT_EQ(ChildrenOf(text, n), ExpectedDrc(doc.chips[n - 1], n));
    }
}

TEST_F(CoefficientXml, FrameLinesAndLineEnds)
{
    for (const std::string& text : {FormatPeqXml(Document(1)), FormatDrcXml(Document(1)), FormatPeqXml(Document(0))}) {
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<test xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n",
                             0),
                  0u);
        // "</test>" closes the file without a line end; no line has a CR of its own.
        ASSERT_GE(text.size(), 8u);
        EXPECT_EQ(text.substr(text.size() - 8), "\n</test>");
        EXPECT_EQ(text.find('\r'), std::string::npos);
        EXPECT_TRUE(WellFormed(text));
    }
    EXPECT_EQ(FormatDrcXml(Document(0)).size(), FormatPeqXml(Document(0)).size());

    // On disk every line feed is CR LF, and the last line still has none.
    const std::string path = m_state.Path("peq.xml");
    const CoefficientXmlDocument doc = Document(1);
    ASSERT_TRUE(WritePeqXmlFile(path, doc));
    const std::string bytes = FileBytes(path);
    std::string expected;
    for (char c : FormatPeqXml(doc))
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(bytes, expected);
    // 2 frame lines, 3 + 80 + 44 element lines and the element's two tag lines.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2 + 2 + 3 + 80 + 44);
    EXPECT_EQ(bytes.substr(bytes.size() - 9), "\r\n</test>");
}

TEST_F(CoefficientXml, AttributeLinesFollowTheTexts)
{
    // No amp type: no ampChipType line. No stand text: the element is "peq_".
    const std::string text = FormatPeqXml(Document(1, {"", "IN", ""}));
    ASSERT_TRUE(WellFormed(text));
    EXPECT_EQ(text.find("ampChipType"), std::string::npos);
    EXPECT_NE(text.find("\t<peq_>\n\t\t<countryType>IN</countryType>\n\t\t<ampOrder>1</ampOrder>\n\t\t<a1>"),
              std::string::npos);
    EXPECT_NE(text.find("\t</peq_>\n</test>"), std::string::npos);
    // An empty country text gives an empty element.
    const std::string drc = FormatDrcXml(Document(1, {"AMP", "", "x"}));
    EXPECT_NE(drc.find("\t<drc>\n\t\t<tv.model.ampChipType>AMP</tv.model.ampChipType>\n"
                       "\t\t<countryType></countryType>\n\t\t<ampOrder>1</ampOrder>\n"),
              std::string::npos);
}

TEST_F(CoefficientXml, FreeTextStaysWellFormedAndReadsBackAsTyped)
{
    struct Case {
        std::string amp, country, stand;
        std::string element;
    };
    const Case cases[] = {
        {"50%", "K%sR", "stand_%d", "peq_stand__d"},
        {"A&B<C>D", "EU & IN", "stand", "peq_stand"},
        {"x</tv.model.ampChipType><a1>", "<!--", "stand A", "peq_stand_A"},
        {"AMP", "KR", "a:b/c\"d<e>&f", "peq_a_b_c_d_e__f"},
        {"AMP", "KR", "wall-mount.2", "peq_wall-mount.2"},
        {"앰프", "대한민국", "스탠드", "peq_스탠드"},
        {"AMP", "KR", std::string("st\xFF") + "nd", "peq_st_nd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stand);
        const CoefficientXmlDocument doc = Document(1, {c.amp, c.country, c.stand});
        for (const std::string& text : {FormatPeqXml(doc), FormatDrcXml(doc)}) {
            std::string why;
            ASSERT_TRUE(WellFormed(text, &why)) << why;
            EXPECT_EQ(XPath(text, "string(/test/*[1]/tv.model.ampChipType)"), c.amp);
            EXPECT_EQ(XPath(text, "string(/test/*[1]/countryType)"), c.country);
        }
        EXPECT_EQ(XPath(FormatPeqXml(doc), "name(/test/*[1])"), c.element);
    }
    // A '%' reaches the file as it is.
    const std::string text = FormatPeqXml(Document(1, {"50%", "K%sR", "s%"}));
    EXPECT_NE(text.find("<tv.model.ampChipType>50%</tv.model.ampChipType>"), std::string::npos);
    EXPECT_NE(text.find("<countryType>K%sR</countryType>"), std::string::npos);
}

TEST_F(CoefficientXml, AFileThatCannotBeWrittenSaysWhy)
{
    const std::string path = m_state.Path("missing/peq.xml");
    const FileWriteResult result = WriteDrcXmlFile(path, Document(1));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
