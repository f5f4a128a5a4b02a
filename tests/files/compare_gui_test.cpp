// The compare of a readback with a settings file, and the readback files, in the
// real main window in On Board mode on the simulated TV shell: nothing reaches
// the chips, and the workbooks carry the verdict.
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "filter/filter_registers.h"
#include "link/register_images.h"
#include "link/shell_commands.h"
#include "platform/atomic_file.h"
#include "platform/profile_store.h"
#include "state/shared_state.h"
#include "tests/files/readback_answer.h"
#include "tests/files/readback_shell_fixture.h"
#include "tests/files/status_test_support.h"
#include "tests/files/workbook_reader.h"

using namespace filter_test;
using namespace main_page_ids;

namespace {

// An id of the main window itself, so it is clicked through kMainWindowControls and not through a
// page id.
constexpr int kSaveStatusButton = 1011;
// A register no page uses, for the marker write.
constexpr uint8_t kMarkerRegister = 0x7D;
// The order matters: WorkbookNames builds its list in this order, the first test expects the
// message boxes in the same order, and index 1 stands for the EU workbook in the tests that open
// or fail one file.
const char* const kCountries[] = {"KR", "EU", "IN", "ETC"};

// Takes a compare from end to end. SaveStatus writes a settings file, ReadBackWhatThePagesHold
// feeds in the chip's answers and takes the snapshot, ChooseCompareFile names the file, and
// RunCompare starts the compare. A test that checks the verdict must take the snapshot before
// RunCompare; tests of a refusal or a missing file leave it out.
class Compare : public ShellReadbackFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because Reveal works on controls of the window that the base
        // fixture provides.
        ShellReadbackFixture::SetUp();
        for (int id : {kCompare, kCompareLabel, kSettingFile, kCompareFileEdit, kRollback, kSaveReadback})
            Reveal(id);
    }
    void TearDown() override
    {
        // The fault hook is set for the whole process and not for one window, so it is cleared
        // here; otherwise the disk-full error of one test would fail the file writes of the next.
        SetAtomicWriteFaultHook({});
        ShellReadbackFixture::TearDown();
    }
    void Answer(uint8_t slave, uint8_t reg, int bytes, uint32_t value)
    {
        SendReadbackAnswer(Window(), slave, reg, bytes, value);
    }
    // A readback of a chip that holds what the pages hold now: the biquads the
    // page designed and the register image; then the snapshot.
    void ReadBackWhatThePagesHold()
    {
        // Walks the biquad registers band by band, five coefficients each: k = 7 is coefficient 2
        // of band 1. Each answer is the page's own word, so a later compare finds no difference in
        // the biquads.
        for (int k = 0; k < 5 * kEqBands; ++k)
            Answer(0x54, BiquadRegisterTable[k], 4, Design()->GetCoeff(k / 5, k % 5));
        Click(PageId::Main, kRollback);
    }
    // Saves the present settings through the real button. The path is pushed before the click,
    // because the click asks for a file name at once. Returns the full path, from which
    // WorkbookNames derives its names.
    std::string SaveStatus(const std::string& name)
    {
        const std::string path = State().Path(name);
        State().Files().PushPath(path);
        Click(kMainWindowControls, kSaveStatusButton);
        EXPECT_TRUE(std::filesystem::exists(path));
        return path;
    }
    // Picks the file for the compare and checks that the page took the path. The file need not
    // exist, which the missing-file test relies on. A failed ASSERT here leaves this helper, not
    // the calling test.
    void ChooseCompareFile(const std::string& path)
    {
        State().Files().PushPath(path);
        Click(PageId::Main, kSettingFile);
        ASSERT_EQ(Main()->GetReadbackFilePath(), path);
    }
    // The workbooks lie beside the settings file: the extension is cut at the last dot, so
    // "set1.txt" gives "set1_readback_compared_tableKR.xls" and so on. The path must therefore end
    // in an extension.
    std::vector<std::string> WorkbookNames(const std::string& statusPath)
    {
        const std::string stem = statusPath.substr(0, statusPath.rfind('.'));
        std::vector<std::string> names;
        for (const char* country : kCountries)
            names.push_back(stem + "_readback_compared_table" + country + ".xls");
        return names;
    }
    // The compare as the user starts it; the shell must hear nothing of it.
    void RunCompare()
    {
        // The count is taken before the click, so lines from saving or from earlier steps do not
        // count against the compare. The boxes are cleared for the same reason: a test then sees
        // the compare's own messages alone.
        const size_t linesBefore = m_shell.Lines().size();
        State().Boxes().Clear();
        Click(PageId::Main, kCompare);
        DeliverPosted();
        // Checked before the marker write, because the marker must really go out: while transfers
        // were still suppressed it could not prove anything about the lines before it.
        EXPECT_FALSE(CDeviceManager::GetInstance().IsTransferSuppressed());
        EXPECT_EQ(g_DownloadBusy.load(), 0);
        // A marker write after it: once the shell has the marker, it has all
        // that was sent before.
        ByteImageForSlave(0x54)[kMarkerRegister] = 0x5A;
        // WriteRegister gets no value; it takes the byte from the register image, which is why
        // 0x5A is put there first.
        CDeviceManager::GetInstance().WriteRegister(0x54, kMarkerRegister);
        ASSERT_TRUE(m_shell.WaitForLines(linesBefore + 1, kReadbackBoundMs));
        const std::vector<std::string> lines = m_shell.Lines();
        // Exactly one new line, the marker, is allowed. A second one would be a write by the
        // compare itself, since the marker is sent last.
        ASSERT_EQ(lines.size(), linesBefore + 1) << "the compare wrote to the chips";
        EXPECT_EQ(lines.back(), FormatShellWriteByte(0x54, 0, kMarkerRegister, 0x5A));
    }
    std::string TestResult(const WorkbookSheet& sheet)
    {
        // The result is the second cell of the last row. A sheet with no rows or a short last row
        // gives an empty string, so the test fails on the text and does not read past the end.
        return sheet.rows.empty() || sheet.rows.back().size() < 2 ? "" : sheet.rows.back()[1];
    }
};

}  // namespace

TEST_F(Compare, TheSavedStateComparesOkInAllFourWorkbooks)
{
    const std::string path = SaveStatus("set1.txt");
    ReadBackWhatThePagesHold();
    ChooseCompareFile(path);
    RunCompare();

    EXPECT_EQ(Main()->GetItemText(kCompareLabel), "EQ : OK, DRC : OK");
    const std::vector<std::string> names = WorkbookNames(path);
    // One box per workbook, each showing just the path, in the order of kCountries.
    EXPECT_EQ(State().Boxes().Texts(), names);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(IsWellFormedXml(name));
        const auto sheets = ReadWorkbook(name);
        ASSERT_EQ(sheets.size(), 3u);
        for (const WorkbookSheet& sheet : sheets)
            EXPECT_EQ(TestResult(sheet), "PASS") << sheet.name;
        // The readback row, then the loaded values, each of chip 1.
        const auto& peq = sheets[0].rows;
        ASSERT_GE(peq.size(), 5u);
        EXPECT_EQ(peq[2][0], "AMP_TYPE_Readback");
        EXPECT_EQ(peq[5][0], "AMP_TYPE_Compare");
        EXPECT_EQ(peq[5][1], "2");
    }
    // The window keeps the verdict as well as showing it in the label, so both places are checked.
    EXPECT_TRUE(Window().GetCompareVerdict().eqCoefficientsOk);
}

TEST_F(Compare, WhatTheChipHoldsOtherwiseIsNg)
{
    const std::string path = SaveStatus("set1.txt");
    // Registers of the file: BQ11-BQ16 modes of channel 2 (PreProcessor) and the
    // L band's threshold (DRC).
    constexpr uint8_t kMode = filter_reg::kModeBq11To16Ch2;
    constexpr uint8_t kDrcL = 0x20;
    // Both bytes are noted before any answer arrives. They are the values the file was saved with,
    // and the checks after the compare need them.
    const uint8_t mode = g_RegisterImage1[kMode].load();
    const uint8_t drc = g_RegisterImage1[kDrcL].load();
    ReadBackWhatThePagesHold();
    // The chip answered other values than the file holds.
    Answer(0x54, kMode, 1, mode ^ 0x04);
    // The XOR flips a single bit, so the answer differs from the file whatever the register held.
    Answer(0x54, kDrcL, 1, drc ^ 0x01);
    // A second snapshot is needed: the one inside ReadBackWhatThePagesHold was taken before the
    // two changed answers came in.
    Click(PageId::Main, kRollback);
    ChooseCompareFile(path);
    RunCompare();

    EXPECT_EQ(Main()->GetItemText(kCompareLabel), "EQ : NG, DRC : NG");
    EXPECT_EQ(g_RegisterImage1[kMode].load(), mode) << "the images hold the file's settings";
    EXPECT_EQ(g_RegisterImage1[kDrcL].load(), drc);
    const auto sheets = ReadWorkbook(WorkbookNames(path)[1]);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(TestResult(sheets[0]), "FAIL");
    EXPECT_EQ(TestResult(sheets[1]), "FAIL");
    // Neither changed register shows up in the third sheet, so its PASS proves that a difference
    // fails just the sheet it belongs to.
    EXPECT_EQ(TestResult(sheets[2]), "PASS");
    // The compared rows mark APEQCtl1_ch2 (after 80 biquad and 6 rate cells and
    // 7 other mode cells) and ampL_Drc.
    const auto& peqMarks = sheets[0].rows[sheets[0].rows.size() - 3];
    ASSERT_EQ(peqMarks[0], "AMP_TYPE_Compared");
    // Two leading cells come before the marks, so the index is 2 + 80 + 6 + 7 = 95. The neighbour
    // at 94 must still be "O", which catches a mark that is off by one column.
    EXPECT_EQ(peqMarks[2 + 80 + 6 + 7], "X");
    EXPECT_EQ(peqMarks[2 + 80 + 6 + 6], "O");
    const auto& drcMarks = sheets[1].rows[sheets[1].rows.size() - 3];
    ASSERT_EQ(drcMarks[0], "AMP_TYPE_Compared");
    EXPECT_EQ(drcMarks[2], "X");
    EXPECT_EQ(drcMarks[3], "O");
}

TEST_F(Compare, AFileThatSwitchesTwoChipModeOnStillSendsNothing)
{
    const std::string path = State().Path("two.txt");
    // Both sections write register 0x1A with different values, 05 and 07, so a value that lands in
    // the wrong chip's image is noticed.
    WriteFileBytes(path,
                   IniText({"[Information]", "2ChipMode=1", "NumberOfSection=02", "NameOfSection00=Input",
                            "NameOfSection01=Input #2", "[Input]", "NumberOfData=01", "SizeOfData=01", "Data00=1A:05",
                            "[Input #2]", "NumberOfData=01", "SizeOfData=01", "Data00=1A:07"}));
    ChooseCompareFile(path);
    RunCompare();
    EXPECT_EQ(g_TwoChipMode.load(), 1);
    EXPECT_EQ(g_RegisterImage1[0x1A].load(), 0x05);
    EXPECT_EQ(g_RegisterImage2[0x1A].load(), 0x07);
    for (const std::string& name : WorkbookNames(path))
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

TEST_F(Compare, AMissingFileFails)
{
    const std::string path = State().Path("gone.txt");
    ChooseCompareFile(path);
    RunCompare();
    // One box for the missing file and none per country. RunCompare has also checked that the
    // transfer suppression was lifted on this failing path.
    EXPECT_EQ(State().Boxes().Texts(), (std::vector<std::string>{"Cannot find " + path}));
    EXPECT_EQ(Main()->GetItemText(kCompareLabel), "Save Failed!");
    for (const std::string& name : WorkbookNames(path))
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
}

TEST_F(Compare, AWorkbookThatCannotBeWrittenFailsTheCompare)
{
    const std::string path = SaveStatus("set1.txt");
    ReadBackWhatThePagesHold();
    ChooseCompareFile(path);
    const std::string second = WorkbookNames(path)[1];
    // Returns an error for one step of one file and 0, meaning no fault, for everything else.
    // Failing at the rename means the content was written but the final name must not appear.
    SetAtomicWriteFaultHook([second](AtomicWriteStep step, const std::string& target) {
        return step == AtomicWriteStep::Rename && target == second ? ENOSPC : 0;
    });
    RunCompare();
    EXPECT_EQ(Main()->GetItemText(kCompareLabel), "Save Failed!");
    // The first workbook stays; its box was shown, no other.
    EXPECT_EQ(State().Boxes().Texts(), (std::vector<std::string>{WorkbookNames(path)[0]}));
    EXPECT_TRUE(std::filesystem::exists(WorkbookNames(path)[0]));
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(Compare, IsRefusedWhileADownloadRuns)
{
    const std::string path = SaveStatus("set1.txt");
    ChooseCompareFile(path);
    std::atomic<bool> release{false};
    std::atomic<bool> suppressedSeen{false};
    // The worker only spins until release is set, and it notes whether transfers were suppressed
    // meanwhile. It uses both locals by reference from another thread, so they are atomic and the
    // test must wait for the worker before it returns.
    ASSERT_TRUE(Window().StartWorker([&] {
        while (!release.load()) {
            suppressedSeen = suppressedSeen.load() || CDeviceManager::GetInstance().IsTransferSuppressed();
            std::this_thread::yield();
        }
    }));
    Click(PageId::Main, kCompare);
    EXPECT_EQ(Main()->GetItemText(kCompareLabel), "Save Failed!");
    EXPECT_EQ(Window().GetItemText(kStatusField), "Download in progress");
    release = true;
    // Serves events while it waits, for at most ten seconds. Reading suppressedSeen after this
    // point gives the final value, because the worker no longer runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window().IsWorkerRunning(); }, 10000));
    EXPECT_FALSE(suppressedSeen.load()) << "the download's writes were never stopped";
    EXPECT_FALSE(std::filesystem::exists(WorkbookNames(path)[0]));
}

TEST_F(Compare, SaveReadbackWritesTheTableIntoTheChosenFolder)
{
    // The country is stored before the tab is left and shown again, so the page is shown with EU
    // already in the profile.
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "CountryType", "EU"));
    ShowTab(0, 1);
    ShowTab(0, 0);
    DeliverPosted();
    // Revealed once more, because the tab changes came after the Reveal in SetUp.
    Reveal(kSaveReadback);
    const std::string folder = State().Path("out");
    std::filesystem::create_directory(folder);
    State().Files().PushPath(folder);
    Click(PageId::Main, kSaveReadback);
    DeliverPosted();
    const std::string name = folder + "/readback_amp_tableEU.xls";
    // The table of the stored country, once per country of the XML files.
    EXPECT_EQ(State().Boxes().Texts(), std::vector<std::string>(4, name));
    ASSERT_TRUE(IsWellFormedXml(name));
    const auto sheets = ReadWorkbook(name);
    ASSERT_EQ(sheets.size(), 3u);
    const auto& peq = sheets[0].rows;
    ASSERT_EQ(peq.size(), 3u) << "title, header and chip 1's value row";
    EXPECT_EQ(peq[2][0], "AMP_TYPE");
    EXPECT_EQ(peq[2][1], "EU");
    EXPECT_EQ(peq[2][2], "1");
    EXPECT_EQ(Main()->GetItemText(kCompareLabel), "EQ : OK, DRC : OK");
    // Beside it the coefficient XML documents of each country.
    for (const char* country : kCountries) {
        for (const std::string& xml :
             {folder + "/readback_peq_stand_" + country + ".xml", folder + "/readback_drc_" + country + ".xml"}) {
            SCOPED_TRACE(xml);
            ASSERT_TRUE(std::filesystem::exists(xml));
            EXPECT_TRUE(IsWellFormedXml(xml));
        }
    }

    // A table that cannot be written is reported.
    State().Boxes().Clear();
    // This time the fault comes at the write step and hits the table alone; the XML documents are
    // let through.
    SetAtomicWriteFaultHook([name](AtomicWriteStep step, const std::string& target) {
        return step == AtomicWriteStep::Write && target == name ? ENOSPC : 0;
    });
    State().Files().PushPath(folder);
    Click(PageId::Main, kSaveReadback);
    DeliverPosted();
    const auto boxes = State().Boxes().Texts();
    ASSERT_EQ(boxes.size(), 4u);
    // rfind with position 0 tests for a prefix: the text must start with the message and the path,
    // and whatever follows is left open.
    for (const std::string& box : boxes)
        EXPECT_EQ(box.rfind("Save Failed: " + name, 0), 0u) << box;
}
