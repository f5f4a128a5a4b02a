// The amp table beside a saved settings file, in a variant whose XML flag is set
// (this product's is clear): its name, its values and its failure report.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter/filter_registers.h"
#include "link/register_images.h"
#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/profile_store.h"
#include "res/main_page_template.h"
#include "tests/files/status_test_support.h"
#include "tests/files/workbook_reader.h"
#include "tests/filter/filter_design_fixture.h"

using namespace filter_test;

namespace {

constexpr int kSaveStatusButton = 1011;

// Saves settings through the real buttons, with the dialog's answer queued in advance, and looks
// for the table in the same folder under a name that ends in the stored country.
class AmpTable : public FilterDesignPage {
protected:
    void SetUp() override
    {
        FilterDesignPage::SetUp();
        // The country the Main page stores, read when its window is built again.
        ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "CountryType", "EU"));
        // Leaving the Main tab and coming back builds the page again, so the country just written
        // takes effect before a test saves.
        ShowTab(0, 1);
        ShowTab(0, 0);
        DeliverPosted();
    }
    void TearDown() override
    {
        // The hook is set through a free function and outlives the test, so it is cleared before
        // the base fixture tears down; otherwise a fault set by one test would reach later writes.
        SetAtomicWriteFaultHook({});
        FilterDesignPage::TearDown();
    }
    std::string Save(const std::string& name, int mainPageButton = 0)
    {
        const std::string path = State().Path(name);
        State().Files().PushPath(path);
        // 0 stands for the main window's own save button; another value is a control of the Main
        // page.
        if (mainPageButton)
            MainWindowFixture::Click(PageId::Main, mainPageButton);
        else
            MainWindowFixture::Click(kMainWindowControls, kSaveStatusButton);
        EXPECT_TRUE(std::filesystem::exists(path));
        return path;
    }
    std::string Table() { return State().Path("amp_tableEU.xls"); }
};

}  // namespace

TEST_F(AmpTable, ThisVariantWritesNoTable)
{
    ASSERT_FALSE(Window().XmlFlag());
    Save("set1.txt");
    EXPECT_FALSE(std::filesystem::exists(Table()));
}

TEST_F(AmpTable, SaveStatusWritesTheTableBesideTheFileAndReplacesAnOldOne)
{
    Window().SetXmlFlag(true);
    WriteFileBytes(Table(), "an old table");
    ShowDesign();
    // Bands count from 0 here: band 2 is BQ3, whose words start at column 3 + 2 * 5 = 13.
    EnterPeakBand(2);
    LeaveDesign();
    g_RegisterImage1[0x20] = 0x3C;
    Save("set1.txt");
    ASSERT_TRUE(IsWellFormedXml(Table()));
    const auto sheets = ReadWorkbook(Table());
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "peq_stand");
    EXPECT_EQ(sheets[1].name, "drc");
    const auto& peq = sheets[0].rows;
    ASSERT_EQ(peq.size(), 3u) << "one chip: title, header, one value row";
    EXPECT_EQ(peq[0][3], "STAND TYPE");
    const std::vector<std::string>& row = peq[2];
    // 127 cells: three leading ones, 80 biquad words for 16 bands of five, then 44 more. The cell
    // at 83 = 3 + 80 is therefore the first after the biquad words.
    ASSERT_EQ(row.size(), 3u + 80 + 6 + 8 + 30);
    EXPECT_EQ(row[0], "AMP_TYPE");
    EXPECT_EQ(row[1], "EU");
    EXPECT_EQ(row[2], "1");
    // BQ3's five words, as the page designed them for the chip.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(row[3 + 10 + c], StrPrintf("0x%08X", kPeakPlain[c])) << c;
    EXPECT_EQ(row[3], "0x11000000") << "BQ1 passes through";
    EXPECT_EQ(row[83], StrPrintf("0x%02X", g_RegisterImage1[0x1A].load()));
    // This sheet has no title row, so row 1 holds the first chip's values.
    EXPECT_EQ(sheets[1].rows[1][3], "0x3C") << "ampL_Drc: register 0x20";
    EXPECT_TRUE(State().Boxes().Texts().empty());
}

TEST_F(AmpTable, ChipTwosOwnFileHasChipTwosRowOnly)
{
    Window().SetXmlFlag(true);
    MainWindowFixture::Click(PageId::Main, main_page_ids::kTwoChipMode);
    DeliverPosted();
    g_RegisterImage1[0x20] = 0x11;
    g_RegisterImage2[0x20] = 0x22;
    Save("chip2.txt", main_page_ids::kSaveStatus2);
    const auto sheets = ReadWorkbook(Table());
    ASSERT_EQ(sheets.size(), 2u);
    const auto& drc = sheets[1].rows;
    ASSERT_EQ(drc.size(), 2u);
    // Column 2 counts the rows of the table and not the chips, so chip 2 alone is numbered 1; the
    // value 0x22 shows whose image was read.
    EXPECT_EQ(drc[1][2], "1");
    EXPECT_EQ(drc[1][3], "0x22");
    // Both chips' file: two rows, told apart by their order.
    Save("both.txt");
    const auto both = ReadWorkbook(Table());
    ASSERT_EQ(both[1].rows.size(), 3u);
    EXPECT_EQ(both[1].rows[1][3], "0x11");
    EXPECT_EQ(both[1].rows[2][2], "2");
    EXPECT_EQ(both[1].rows[2][3], "0x22");
}

TEST_F(AmpTable, ATableThatCannotBeWrittenIsReported)
{
    Window().SetXmlFlag(true);
    const std::string table = Table();
    // Fails just the write step of the table with ENOSPC; 0 lets the other steps and the settings
    // file through, so Save still finds its file.
    SetAtomicWriteFaultHook([table](AtomicWriteStep step, const std::string& target) {
        return step == AtomicWriteStep::Write && target == table ? ENOSPC : 0;
    });
    Save("set1.txt");
    const auto boxes = State().Boxes().Texts();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind at position 0 tests for a prefix, leaving the reason after the path open.
    EXPECT_EQ(boxes[0].rfind("Save Failed: " + table, 0), 0u) << boxes[0];
    EXPECT_FALSE(std::filesystem::exists(table));
}
