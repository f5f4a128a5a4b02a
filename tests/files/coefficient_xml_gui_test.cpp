// The coefficient XML documents of the real main window: the default state byte
// for byte, "Save XML" and the XML beside a saved settings file with the XML
// flag on, the Main page's texts, the pages' words, both chips, and failures.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/ui/main_dlg.h"
#include "link/register_images.h"
#include "platform/c_format.h"
#include "res/main_page_template.h"
#include "state/shared_state.h"
#include "tests/files/outside_tools.h"
#include "tests/files/save_dialog_check.h"
#include "tests/files/status_test_support.h"
#include "tests/filter/filter_design_fixture.h"

namespace {

using namespace main_page_ids;

// The main window's "Save Status" button.
constexpr int kSaveStatusButton = 1011;

// Reads the expected document as raw bytes from the source tree, so a comparison with it also
// covers line ends and tabs.
std::string Fixture(const std::string& name)
{
    return FileBytes(export_test::SourceDir() + "/tests/files/data/" + name);
}

// Looks at the folder itself, not below it. directory_iterator gives no fixed order, so the names
// are sorted to let tests compare against a literal list.
std::vector<std::string> XmlFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".xml")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test an "out" folder of its own, so that listing its .xml files shows exactly what
// the exports under test wrote there.
class CoefficientXmlExport : public filter_test::FilterDesignPage {
protected:
    using MainWindowFixture::Click;
    void SetUp() override
    {
        // The base set-up has to come first. create_directory makes only the last level, so the
        // folder that State().Path() points into must already exist.
        FilterDesignPage::SetUp();
        m_folder = State().Path("out");
        std::filesystem::create_directory(m_folder);
    }
    CMainDlg* MainPage() { return Page<CMainDlg>(PageId::Main); }
    // The XML flag on, and the Main page built again so that it shows its XML block.
    void XmlFlagOn()
    {
        // The flag is set before the tabs change: going to tab 1 and back is what builds the page
        // again, and it must find the flag on by then.
        Window().SetXmlFlag(true);
        ShowTab(0, 1);
        ShowTab(0, 0);
        DeliverPosted();
    }
    // Types into an editable list and leaves it, as a user does.
    void TypeIntoList(int id, const std::string& text)
    {
        // A failed ASSERT here leaves only this helper, and the calling test runs on. The list has
        // to be visible, so tests call XmlFlagOn() first.
        auto* box = qobject_cast<QComboBox*>(Control(PageId::Main, id));
        ASSERT_TRUE(box && box->lineEdit() && box->isVisible());
        box->setFocus(Qt::TabFocusReason);
        box->lineEdit()->selectAll();
        // The old text is deleted by a key of its own, because an empty text types no keys and
        // would otherwise leave the old one standing.
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(box->lineEdit(), QString::fromStdString(text));
        MainPage()->SetFocusItem(kSerialSetup);
    }
    void TwoChips()
    {
        ShowTab(0, 0);
        Click(PageId::Main, kTwoChipMode);
        DeliverPosted();
        ASSERT_EQ(g_TwoChipMode.load(), 1);
    }
    std::string Out(const std::string& name) const { return m_folder + "/" + name; }
    void ExpectWellFormed(const std::string& path)
    {
        // GTEST_SKIP returns from this helper only: the test is marked as skipped, but its body
        // goes on, so the byte comparisons still run.
        if (!export_test::HaveTool("xmllint"))
            GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
        EXPECT_EQ(export_test::XmllintComplaint(path), "");
    }
    // xmllint's reading of one value of the document.
    std::string XPath(const std::string& path, const std::string& expression)
    {
        // A failed query is reported together with xmllint's output but does not stop the test;
        // the caller then compares whatever text came back.
        bool ok = false;
        const std::string out = export_test::XmllintXPath(path, expression, ok);
        EXPECT_TRUE(ok) << out;
        return out;
    }

    std::string m_folder;
};

TEST_F(CoefficientXmlExport, DefaultStateGivesTheFixtureDocuments)
{
    // Country index 0 stands for "KR", so nothing has to be typed into the page. Chip select 255
    // follows the chip mode, which gives one element here.
    ASSERT_TRUE(Window().WritePeqXml(Out("peq.xml"), 0, 255));
    ASSERT_TRUE(Window().WriteDrcXml(Out("drc.xml"), 0, 255));
    EXPECT_EQ(FileBytes(Out("peq.xml")), Fixture("peq_default.xml"));
    EXPECT_EQ(FileBytes(Out("drc.xml")), Fixture("drc_default.xml"));
    ExpectWellFormed(Out("peq.xml"));
    ExpectWellFormed(Out("drc.xml"));
    EXPECT_TRUE(State().Boxes().Texts().empty());
}

TEST_F(CoefficientXmlExport, SaveXmlWritesThePairNamedAfterTheChosenFile)
{
    EXPECT_FALSE(Control(PageId::Main, kSaveXml)->isVisible());
    XmlFlagOn();
    ASSERT_TRUE(Control(PageId::Main, kSaveXml)->isVisible());
    TypeIntoList(kCountryList, "KR");
    // Index 255 asks for the text in the page's list instead of one of the fixed countries.
    ASSERT_EQ(MainPage()->GetCountryText(255), "KR");

    // The path is queued before the click, as the answer the save dialog will give. The export
    // must work from the state at hand, hence no traffic on the bridge.
    State().Files().PushPath(Out("set.xml"));
    Bridge().ExpectNothingSent([&] { Click(PageId::Main, kSaveXml); });
    // The chosen name serves only as a stem: "set.xml" becomes "set" plus "_drc_KR.xml" and
    // "_peq_stand_KR.xml", and no "set.xml" itself appears.
    EXPECT_EQ(XmlFilesIn(m_folder), (std::vector<std::string>{"set_drc_KR.xml", "set_peq_stand_KR.xml"}));
    EXPECT_EQ(FileBytes(Out("set_peq_stand_KR.xml")), Fixture("peq_default.xml"));
    EXPECT_EQ(FileBytes(Out("set_drc_KR.xml")), Fixture("drc_default.xml"));

    // Checked before the next click, while the list of requests still holds a single dialog.
    ExpectOneSaveDialog(State().Files().Requests(), "xml", "xml File(*.xml)|*.xml|All File(*.*)|*.*|");

    // An old pair is replaced; a cancelled choice writes nothing.
    WriteFileBytes(Out("set_drc_KR.xml"), "old");
    State().Files().PushPath(Out("set.xml"));
    Click(PageId::Main, kSaveXml);
    EXPECT_EQ(FileBytes(Out("set_drc_KR.xml")), Fixture("drc_default.xml"));
    State().Files().PushCancel();
    // Removed before the cancelled click, so that a file found afterwards could only come from
    // that click.
    std::filesystem::remove(Out("set_drc_KR.xml"));
    Click(PageId::Main, kSaveXml);
    EXPECT_FALSE(std::filesystem::exists(Out("set_drc_KR.xml")));
}

TEST_F(CoefficientXmlExport, TheMainPageTextsNameTheFilesAndFillTheAttributes)
{
    XmlFlagOn();
    TypeIntoList(kAmpTypeList, "KR44 & <Mono>");
    TypeIntoList(kCountryList, "E%sU");
    // Only the last extension is cut off: "tv.set.xml" gives the stem "tv.set". The "%s" in the
    // country must reach the file name unchanged.
    State().Files().PushPath(Out("tv.set.xml"));
    Click(PageId::Main, kSaveXml);
    const std::string peq = Out("tv.set_peq_stand_E%sU.xml");
    const std::string drc = Out("tv.set_drc_E%sU.xml");
    ASSERT_TRUE(std::filesystem::exists(peq));
    ASSERT_TRUE(std::filesystem::exists(drc));
    for (const std::string& path : {peq, drc}) {
        ExpectWellFormed(path);
        EXPECT_EQ(XPath(path, "string(/test/*[1]/tv.model.ampChipType)"), "KR44 & <Mono>");
        EXPECT_EQ(XPath(path, "string(/test/*[1]/countryType)"), "E%sU");
    }
    EXPECT_NE(FileBytes(peq).find("<countryType>E%sU</countryType>"), std::string::npos);

    // No amp type: no ampChipType line.
    TypeIntoList(kAmpTypeList, "");
    ASSERT_TRUE(Window().WritePeqXml(Out("bare.xml"), 255, 255));
    EXPECT_EQ(FileBytes(Out("bare.xml")).find("ampChipType"), std::string::npos);
}

TEST_F(CoefficientXmlExport, CountryIndexPicksTheCountryText)
{
    XmlFlagOn();
    TypeIntoList(kCountryList, "ETC2");
    // 0 to 3 are fixed countries, 4 and 254 have none and give an empty text, and 255 takes the
    // page's text. "ETC2" is typed so that 255 cannot be mistaken for index 3, "ETC".
    const std::pair<int, std::string> cases[] = {{0, "KR"}, {1, "EU"}, {2, "IN"},  {3, "ETC"},
                                                 {4, ""},   {254, ""}, {255, "ETC2"}};
    for (const auto& [index, country] : cases) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(Window().WriteDrcXml(Out("drc.xml"), static_cast<uint8_t>(index), 255));
        // The closing tag is part of the search, so "ETC" does not match inside "ETC2". The file
        // has CR LF line ends.
        EXPECT_NE(FileBytes(Out("drc.xml")).find("\t\t<countryType>" + country + "</countryType>\r\n"),
                  std::string::npos);
    }
}

TEST_F(CoefficientXmlExport, ABandChangedOnThePageShowsInTheWordsTheChipGets)
{
    ShowDesign();
    EnterPeakBand(3);
    ASSERT_TRUE(Window().WritePeqXml(Out("peq.xml"), 0, 255));
    // Band 4 (index 3) is a16 to a20: the reference words of that design.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(XPath(Out("peq.xml"), StrPrintf("string(/test/peq_stand/a%d)", 16 + c)),
                  StrPrintf("0x%08X", filter_test::kPeakPlain[c]));
    // The words on either side, a15 as the last of index 2 and a21 as the first of index 4, show
    // that the edit stayed within its band.
    EXPECT_EQ(XPath(Out("peq.xml"), "string(/test/peq_stand/a15)"), "0x20000000");
    EXPECT_EQ(XPath(Out("peq.xml"), "string(/test/peq_stand/a21)"), "0x11000000");
}

TEST_F(CoefficientXmlExport, ChipSelectAndTwoChipModeChooseTheElements)
{
    // Distinct register bytes per chip: b1 of the PEQ element, a1 of the DRC one.
    g_RegisterImage1[0x1A] = 0x11;
    g_RegisterImage2[0x1A] = 0x22;
    g_RegisterImage1[0x20] = 0x33;
    g_RegisterImage2[0x20] = 0x44;
    struct Case {
        bool twoChips;
        uint8_t select;
        // Its size is also the expected number of elements in both documents; an empty list means
        // a document with only its root.
        std::vector<std::string> peqB1;  // per element, in order
    };
    // 255 follows the mode: the first chip alone, or both. 0 and 1 pick one chip in either mode,
    // and 7 picks none, yet the write still succeeds. The one-chip rows must stay first, since
    // nothing in the loop turns the mode off again.
    const Case cases[] = {
        {false, 255, {"0x11"}}, {false, 0, {"0x11"}}, {false, 1, {"0x22"}},      {false, 7, {}},
        {true, 255, {"0x11", "0x22"}}, {true, 0, {"0x11"}},  {true, 1, {"0x22"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.twoChips << " " << int(c.select));
        // Clicked once, at the first two-chip row; the later rows find the mode already on.
        if (c.twoChips && !g_TwoChipMode.load())
            TwoChips();
        ASSERT_TRUE(Window().WritePeqXml(Out("peq.xml"), 0, c.select));
        ASSERT_TRUE(Window().WriteDrcXml(Out("drc.xml"), 0, c.select));
        ExpectWellFormed(Out("peq.xml"));
        const std::string n = std::to_string(c.peqB1.size());
        EXPECT_EQ(XPath(Out("peq.xml"), "count(/test/peq_stand)"), n);
        EXPECT_EQ(XPath(Out("drc.xml"), "count(/test/drc)"), n);
        for (size_t i = 0; i < c.peqB1.size(); ++i) {
            const std::string at = StrPrintf("[%zu]", i + 1);
            // ampOrder counts the position in the document, not the chip: select 1 writes the
            // second chip's values with ampOrder 1.
            EXPECT_EQ(XPath(Out("peq.xml"), "string(/test/peq_stand" + at + "/ampOrder)"), std::to_string(i + 1));
            EXPECT_EQ(XPath(Out("peq.xml"), "string(/test/peq_stand" + at + "/b1)"), c.peqB1[i]);
            // The DRC value follows from the PEQ one, as both come from the same chip: 0x11 goes
            // with 0x33, and 0x22 with 0x44.
            EXPECT_EQ(XPath(Out("drc.xml"), "string(/test/drc" + at + "/a1)"),
                      c.peqB1[i] == "0x11" ? "0x33" : "0x44");
        }
    }
}

TEST_F(CoefficientXmlExport, SavedSettingsGetThePairBesideThemWithTheFlagOnly)
{
    XmlFlagOn();
    TypeIntoList(kCountryList, "KR");
    // The flag was on only to make the list reachable for typing. With it off again, the first
    // save must write the settings file alone.
    Window().SetXmlFlag(false);
    const std::string status = Out("s.txt");
    State().Files().PushPath(status);
    Click(kMainWindowControls, kSaveStatusButton);
    ASSERT_TRUE(std::filesystem::exists(status));
    EXPECT_TRUE(XmlFilesIn(m_folder).empty());

    Window().SetXmlFlag(true);
    State().Files().PushPath(status);
    Click(kMainWindowControls, kSaveStatusButton);
    // Unlike "Save XML", the names take nothing from the chosen file: "s.txt" adds no stem, and
    // the pair lands in its folder.
    EXPECT_EQ(XmlFilesIn(m_folder), (std::vector<std::string>{"drc_KR.xml", "peq_stand_KR.xml"}));
    EXPECT_EQ(FileBytes(Out("peq_stand_KR.xml")), Fixture("peq_default.xml"));
    EXPECT_EQ(FileBytes(Out("drc_KR.xml")), Fixture("drc_default.xml"));

    // A chip's own file: that chip's element alone.
    TwoChips();
    // Only the second chip gets this value, so b1 tells whose element was written.
    g_RegisterImage2[0x1A] = 0x5A;
    State().Files().PushPath(Out("chip2.txt"));
    Click(PageId::Main, kSaveStatus2);
    // One element even though two-chip mode is on. The file has the same name as the earlier one
    // and replaces it.
    EXPECT_EQ(XPath(Out("peq_stand_KR.xml"), "count(/test/peq_stand)"), "1");
    EXPECT_EQ(XPath(Out("peq_stand_KR.xml"), "string(/test/peq_stand/b1)"), "0x5A");
    EXPECT_TRUE(State().Boxes().Texts().empty());

    // A path without a '.' gets no XML.
    for (const std::string& name : XmlFilesIn(m_folder))
        std::filesystem::remove(Out(name));
    // The folder was emptied just before, so any .xml file found now would come from this call.
    Window().ExportXml(Out("plain"), "plain", 255);
    EXPECT_TRUE(XmlFilesIn(m_folder).empty());
}

TEST_F(CoefficientXmlExport, AFileThatCannotBeWrittenIsReportedAndTheOtherIsStillWritten)
{
    XmlFlagOn();
    TypeIntoList(kCountryList, "KR");
    // The folder "nowhere" is never created, so the file cannot be opened, and the export is
    // expected not to create it.
    const std::string missing = Out("nowhere/x.xml");
    EXPECT_FALSE(Window().WritePeqXml(missing, 0, 255));
    ASSERT_EQ(State().Boxes().Texts().size(), 1u);
    // rfind with position 0 tests for a prefix. The reason that follows the line end is left out
    // of the comparison.
    EXPECT_EQ(State().Boxes().Texts()[0].rfind("Save Failed: " + missing + "\r\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A folder where the PEQ file should go: that one fails, the DRC one is written.
    std::filesystem::create_directory(Out("set_peq_stand_KR.xml"));
    State().Files().PushPath(Out("set.xml"));
    Click(PageId::Main, kSaveXml);
    // One more message than before, so the DRC write added none.
    ASSERT_EQ(State().Boxes().Texts().size(), 2u);
    EXPECT_EQ(State().Boxes().Texts()[1].rfind("Save Failed: " + Out("set_peq_stand_KR.xml") + "\r\n", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(Out("set_peq_stand_KR.xml")));
    EXPECT_EQ(FileBytes(Out("set_drc_KR.xml")), Fixture("drc_default.xml"));
}

}  // namespace
