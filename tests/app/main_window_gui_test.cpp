#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/ui/about_dlg.h"
#include "state/shared_state.h"
#include "app/ui/kpa_cp_dlg.h"
#include "link/device_manager.h"
#include "link/ui/log_dlg.h"
#include "link/register_images.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_message_hub.h"
#include "tests/sim/bridge_sim.h"
#include "tests/support/qt_paint_counter.h"
#include "tests/support/qt_program_state_scope.h"

namespace {

// Both templates share these controls, which carry the numbers of either chip: 1010 and 1011 are
// the filter radios of a chip-1 page, 5010 and 5011 those of a chip-2 page. A page uses only the
// pair that belongs to its chip.
constexpr ControlTemplate kPageControls[] = {
    {ControlKind::Static, 1024, "two-chip only", {5, 5, 100, 20}, kStyleNone},
    {ControlKind::CheckBox, 1481, "", {5, 30, 60, 24}, kStylePushLike},
    {ControlKind::CheckBox, 1483, "", {5, 60, 60, 24}, kStylePushLike},
    {ControlKind::CheckBox, 1484, "", {5, 90, 60, 24}, kStylePushLike},
    {ControlKind::Radio, 1010, "Bypass", {5, 120, 80, 20}, kStyleGroupStart},
    {ControlKind::Radio, 1011, "Enable", {90, 120, 80, 20}, kStyleNone},
    {ControlKind::Radio, 5010, "Bypass", {5, 150, 80, 20}, kStyleGroupStart},
    {ControlKind::Radio, 5011, "Enable", {90, 150, 80, 20}, kStyleNone},
};
// The two sizes differ so that the position formulas give distinct results: a twin beside the wide
// page starts at 430 + 20 = 450, a twin below the tall page at 260 + 52 = 312.
constexpr DialogTemplate kWidePage{131, "", 430, 310, kPageControls};
constexpr DialogTemplate kTallPage{133, "", 610, 260, kPageControls};

// A page as a real page is: a dialog object that builds its controls from the
// register images, receives the main window's messages and shows what the main
// window asks of it with its own controls (a chip-2 page numbers them its way).
class TestPage : public CKpaPage {
public:
    // The chip number counts from 0, so 1 makes a chip-2 page.
    explicit TestPage(const DialogTemplate& tpl, int chip = 0) : CKpaPage(tpl, nullptr, chip) {}
    int64_t OnKpaMessage(const KpaMessage& msg) override
    {
        messages.push_back(msg);
        return 0;
    }
    void ShowChipLink(ChipLink link, bool linked) override
    {
        // The same number means different links on the two pages. Volume is box 1481 on chip 1 and
        // 1484 on chip 2; the prescaler is 1483 on chip 1 and 1481 on chip 2. A test that looks at
        // 1481 must therefore know which page it asks.
        const bool volume = link == ChipLink::Volume;
        const int box = Chip() == 0 ? (volume ? 1481 : 1483) : (volume ? 1484 : 1481);
        SetCheck(box, linked);
        SetItemText(box, linked ? "<=A=>" : "");
    }
    void ShowFilterEnable(bool enable) override
    {
        // ChipId turns the chip-1 number into the page's own one; the EQ test expects 1010 to end
        // up as 5010 on a chip-2 page. Both radios are set, so the result doesn't depend on which
        // was ticked before.
        SetCheck(ChipId(1010), !enable);
        SetCheck(ChipId(1011), enable);
    }
    // Counts built windows, not page objects: the object outlives its window, and opening the tab
    // again raises the count.
    int inits = 0;
    uint8_t seenRegister17 = 0;
    // Runs while the page's window is being built, which lets a test sample the main window's
    // state at exactly that moment.
    std::function<void()> onInit;
    std::vector<KpaMessage> messages;

protected:
    std::span<const int> TwoChipControls() const override
    {
        // The span only points at the numbers, so the array is static; a plain local array would
        // be gone when the caller reads it.
        static constexpr int kMarks[] = {1024};
        return kMarks;
    }
    bool OnInitDialog() override
    {
        ++inits;
        seenRegister17 = g_RegisterImage1[0x17];
        // Calling an empty std::function throws, and most tests leave the hook unset.
        if (onInit)
            onInit();
        return true;
    }
};

// The chip-2 twin: the same behaviour, another template size.
class TestTwinPage : public TestPage {
public:
    TestTwinPage() : TestPage(kTallPage, 1) {}
};

// The arrow keys that reached a page, as the Windows key messages' virtual-key codes.
std::vector<int64_t> ArrowKeysOf(const TestPage* page)
{
    std::vector<int64_t> keys;
    for (const KpaMessage& m : page->messages) {
        // 0x0100 is WM_KEYDOWN, whose wParam holds the virtual-key code. Other recorded messages
        // are passed over, so the result is the keys alone, in the order they arrived.
        if (m.message == 0x0100)
            keys.push_back(m.wParam);
    }
    return keys;
}

PageFactories TestPages()
{
    // The table is indexed by PageId. Entries that get no factory here stay empty, and for such a
    // page the window's Page() is expected to give nullptr.
    PageFactories pages;
    auto wide = [](CKPA_CPDlg&) -> std::unique_ptr<CKpaPage> { return std::make_unique<TestPage>(kWidePage); };
    auto tall = [](CKPA_CPDlg&) -> std::unique_ptr<CKpaPage> { return std::make_unique<TestPage>(kTallPage); };
    auto twin = [](CKPA_CPDlg&) -> std::unique_ptr<CKpaPage> { return std::make_unique<TestTwinPage>(); };
    for (PageId id : {PageId::Main, PageId::Input, PageId::Preprocessor, PageId::FilterDesign})
        pages[static_cast<int>(id)] = wide;
    // The chip-2 filter design page takes the wide template, unlike the other chip-2 pages, so it
    // can't share the twin factory.
    pages[static_cast<int>(PageId::FilterDesignWF)] = [](CKPA_CPDlg&) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<TestPage>(kWidePage, 1);
    };
    pages[static_cast<int>(PageId::Volume)] = tall;
    for (PageId id : {PageId::InputWF, PageId::PreprocessorWF, PageId::VolumeWF})
        pages[static_cast<int>(id)] = twin;
    return pages;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // create_directory returns true only when it made the folder, so this also proves that the
        // scope started with a fresh one.
        ASSERT_TRUE(std::filesystem::create_directory(m_state.Path("module")));
        m_dlg = std::make_unique<CKPA_CPDlg>(TestPages(), "1.0.5.2");
        // The window gets its module folder and version before it is created; the version
        // reappears in the title that the first test reads.
        m_dlg->SetModuleFolder(m_state.Path("module"));
        ASSERT_TRUE(m_dlg->CreateMainWindow());
        m_dlg->ShowWindow(true);
    }
    void TearDown() override
    {
        // Some tests close the window themselves, and OnClose must not run a second time for
        // those.
        if (m_dlg && !m_dlg->IsClosed())
            m_dlg->OnClose();
        m_dlg.reset();
    }

    // The cast holds because the factories in TestPages create nothing but TestPage or its
    // subclass. A page without a factory stays nullptr.
    TestPage* Page(PageId id) { return static_cast<TestPage*>(m_dlg->Page(id)); }
    QWidget* Control(int id) { return m_dlg->GetControl(id); }
    void ClickTab(int row, int index)
    {
        // Tests name rows 0, 1 and 2; the window translates them to the tab controls 1000, 1015
        // and 1033.
        QWidget* tabRow = Control(CKPA_CPDlg::TabRowControl(row));
        auto* tab = tabRow->findChild<QToolButton*>(QStringLiteral("tab%1").arg(index));
        // A failed assertion here leaves only this helper. The calling test is marked as failed
        // but runs on.
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton);
    }
    void MainCommand(int command, int64_t argument = 0)
    {
        // Sent, not posted, so the command has been carried out when the call returns and tests
        // can check its effect on the next line.
        SendKpaMessage(m_dlg.get(), WM_KPA_MAIN_COMMAND, command, argument);
    }

    // The order of these members matters. m_boxes is bound from m_state, and because m_dlg is
    // declared last it is destroyed first, while the program state it works with still exists.
    CQtProgramStateScope m_state;
    CScriptedMessageBox& m_boxes = m_state.Boxes();
    std::unique_ptr<CKPA_CPDlg> m_dlg;
};

}  // namespace

TEST_F(MainWindowTest, StartsWithTitleDefaultsTabRowsAndTheMainPage)
{
    EXPECT_EQ(m_dlg->GetWindow()->windowTitle(), "KR44-5390F-A v1.0.5.2");
    EXPECT_FALSE(m_dlg->GetWindow()->windowIcon().isNull());
    // Both chips must start from the same defaults, so one set of expectations runs over the two
    // images.
    for (auto* image : {g_RegisterImage1, g_RegisterImage2}) {
        EXPECT_EQ(image[0x17], 0x9F);
        EXPECT_EQ(image[0x18], 0x9F);
        EXPECT_EQ(image[0x3C], 0x4C);
        EXPECT_EQ(image[0x00], 0);
        EXPECT_EQ(image[0x76], 0x31);
    }
    TestPage* mainPage = Page(PageId::Main);
    ASSERT_TRUE(mainPage->HasWindow());
    EXPECT_TRUE(mainPage->IsWindowVisible());
    EXPECT_EQ(mainPage->GetWindowRect().x, 15);
    EXPECT_EQ(mainPage->GetWindowRect().y, 57);
    EXPECT_EQ(mainPage->GetWindow()->parentWidget(), m_dlg->GetWindow());

    EXPECT_EQ(m_dlg->TabGetCount(1000), 6);
    EXPECT_EQ(m_dlg->TabGetCount(1015), 3);
    EXPECT_EQ(m_dlg->TabGetCount(1033), 1);
    auto caption = [&](int row, int index) {
        return Control(row)->findChild<QToolButton*>(QStringLiteral("tab%1").arg(index))->text();
    };
    EXPECT_EQ(caption(1000, 5), "Subrix");
    EXPECT_EQ(caption(1015, 1), "Output Port");
    EXPECT_EQ(caption(1033, 0), "Filter Design #2");
    EXPECT_EQ(m_dlg->TabGetCurSel(1000), 0);
    // -1 stands for a row without a selected tab. At most one row has a selection at the start,
    // here the first one with the Main page.
    EXPECT_EQ(m_dlg->TabGetCurSel(1015), -1);
    EXPECT_EQ(m_dlg->TabGetCurSel(1033), -1);
    EXPECT_TRUE(Control(1033)->isHidden());

    EXPECT_EQ(m_dlg->GetItemText(1001), "54");
    EXPECT_TRUE(m_dlg->GetCheck(1345));
    for (int id : {1023, 1031, 1032, 1345, 1492, 1035, 1037})
        EXPECT_TRUE(Control(id)->isHidden()) << id;
    for (int id : {1013, 1014, 1016, 1017, 1018, 1019, 1020, 1021, 1022})
        EXPECT_FALSE(Control(id)->isHidden()) << id;
    // The window ends 20 pixels right of and below "Show 2Way Spk".
    const QRect anchor = Control(1035)->geometry();
    EXPECT_EQ(m_dlg->GetWindow()->width(), anchor.x() + anchor.width() + 20);
    EXPECT_EQ(m_dlg->GetWindow()->height(), anchor.y() + anchor.height() + 20);
    // Without a link the Connect box is grey.
    EXPECT_EQ(m_dlg->ConnectBoxColor(), 0xF0F0F0u);
    // A page that is not in the table creates nothing.
    EXPECT_EQ(m_dlg->Page(PageId::DRC), nullptr);
    ClickTab(0, 3);
    // Leaving the Main tab destroys its window, while the page object behind the pointer lives on
    // and can still be asked.
    EXPECT_FALSE(mainPage->HasWindow());
}

TEST_F(MainWindowTest, TabsCreateTheirPagesAndTwinsAtTheFormulaPositions)
{
    // One row of the table: which tab to click, which pages should open, and whether the twin goes
    // to the right of the first page or below it.
    struct Case {
        int row;
        int index;
        PageId page;
        PageId twin;
        bool beside;
    };
    const Case cases[] = {
        {0, 1, PageId::Input, PageId::InputWF, true},
        {0, 2, PageId::Volume, PageId::VolumeWF, false},
        {1, 0, PageId::Preprocessor, PageId::PreprocessorWF, true},
    };
    for (int twoChip : {0, 1}) {
        // Only the flag changes, with no layout command. The following tab click has to pick it up
        // by itself when it decides whether to create a twin.
        g_TwoChipMode = twoChip;
        for (const Case& c : cases) {
            // Each case starts from the Main page, so the windows found afterwards come from the
            // click under test and not from the case before.
            ClickTab(0, 0);
            ClickTab(c.row, c.index);
            TestPage* page = Page(c.page);
            TestPage* twin = Page(c.twin);
            ASSERT_TRUE(page->HasWindow());
            EXPECT_EQ(page->GetWindowRect().x, 15);
            EXPECT_EQ(page->GetWindowRect().y, 57);
            EXPECT_FALSE(Page(PageId::Main)->HasWindow());
            // In one-chip mode the twin must not have a window, and the position checks below
            // would have nothing to measure.
            if (!twoChip) {
                EXPECT_FALSE(twin->HasWindow());
                continue;
            }
            ASSERT_TRUE(twin->HasWindow());
            EXPECT_TRUE(twin->IsWindowVisible());
            const WindowRect first = page->GetWindowRect();
            const WindowRect second = twin->GetWindowRect();
            if (c.beside) {
                // The second page's place follows from the first one's size. Beside it, x is the
                // width plus 20 and y stays 57; below it, x stays 15 and y is the height plus 52.
                EXPECT_EQ(second.x, first.width + 20);
                EXPECT_EQ(second.y, 57);
            } else {
                EXPECT_EQ(second.x, 15);
                EXPECT_EQ(second.y, first.height + 52);
            }
        }
    }
    // Input is 430 wide: its twin starts at 450. Volume is 260 high: its twin at 312.
    ClickTab(0, 1);
    // The loop ended with g_TwoChipMode at 1, so these clicks open twins too. The fixed numbers
    // check the formula against plain values instead of measured sizes.
    EXPECT_EQ(Page(PageId::InputWF)->GetWindowRect().x, 450);
    ClickTab(0, 2);
    EXPECT_EQ(Page(PageId::VolumeWF)->GetWindowRect().y, 312);
}

TEST_F(MainWindowTest, SwitchingRowsDestroysThePreviousPagesAndDeselectsTheOtherRows)
{
    g_TwoChipMode = 1;
    ClickTab(1, 0);
    ASSERT_TRUE(Page(PageId::Preprocessor)->HasWindow());
    ASSERT_TRUE(Page(PageId::PreprocessorWF)->HasWindow());
    // Selecting a tab in the second row takes the selection away from the first; the click on
    // Volume below checks the opposite direction.
    EXPECT_EQ(m_dlg->TabGetCurSel(1000), -1);
    EXPECT_EQ(m_dlg->TabGetCurSel(1015), 0);
    ClickTab(0, 2);
    EXPECT_FALSE(Page(PageId::Preprocessor)->HasWindow());
    EXPECT_FALSE(Page(PageId::PreprocessorWF)->HasWindow());
    EXPECT_EQ(m_dlg->TabGetCurSel(1015), -1);
    EXPECT_EQ(m_dlg->TabGetCurSel(1000), 2);
    EXPECT_EQ(m_dlg->GetWindow()->findChildren<QWidget*>(QStringLiteral("dlg132")).size(), 0);
    EXPECT_TRUE(Page(PageId::Volume)->HasWindow());
    // The page objects live on; a new window builds itself again.
    EXPECT_EQ(Page(PageId::Preprocessor)->inits, 1);
    ClickTab(1, 0);
    // The second build happens on the same object, which is why its count goes on from 1 to 2.
    EXPECT_EQ(Page(PageId::Preprocessor)->inits, 2);
}

TEST_F(MainWindowTest, TwoChipLayoutShowsRowTwoAndMarksFilterDesignWhenTurnedOff)
{
    // The command carries no state of its own: the flag is set first and the command then makes
    // the window follow it.
    g_TwoChipMode = 1;
    MainCommand(KPA_CMD_TWO_CHIP_LAYOUT);
    EXPECT_FALSE(Control(1033)->isHidden());
    ClickTab(2, 0);
    TestPage* designWF = Page(PageId::FilterDesignWF);
    ASSERT_TRUE(designWF->IsWindowVisible());

    g_TwoChipMode = 0;
    MainCommand(KPA_CMD_TWO_CHIP_LAYOUT);
    EXPECT_TRUE(Control(1033)->isHidden());
    // Turning two-chip mode off only hides the chip-2 page. Its window survives until the next tab
    // click, so HasWindow and IsWindowVisible disagree in between.
    EXPECT_FALSE(designWF->IsWindowVisible());
    EXPECT_TRUE(designWF->HasWindow());
    // Tab 4 of the first row is marked, yet the active row is still 2 and no chip-1 filter page
    // has been built. A click on that marked tab must therefore not be taken for a click on the
    // page already shown.
    EXPECT_EQ(m_dlg->TabGetCurSel(1000), 4);
    EXPECT_EQ(m_dlg->ActiveRow(), 2);
    EXPECT_FALSE(Page(PageId::FilterDesign)->HasWindow());
    // A click on the marked tab shows "Filter Design" and ends the hidden chip-2 page.
    ClickTab(0, 4);
    EXPECT_TRUE(Page(PageId::FilterDesign)->IsWindowVisible());
    EXPECT_FALSE(designWF->HasWindow());

    // Chip-1 controls that belong to two-chip mode follow it.
    ClickTab(0, 1);
    TestPage* input = Page(PageId::Input);
    // Straight after the page is built, control 1024 is visible even though the mode is off. It's
    // the layout command that hides or shows it.
    EXPECT_FALSE(input->GetControl(1024)->isHidden());
    MainCommand(KPA_CMD_TWO_CHIP_LAYOUT);
    EXPECT_TRUE(input->GetControl(1024)->isHidden());
    g_TwoChipMode = 1;
    MainCommand(KPA_CMD_TWO_CHIP_LAYOUT);
    EXPECT_FALSE(input->GetControl(1024)->isHidden());
    // Turning the mode on also creates the twin of the page that is showing, without another tab
    // click.
    EXPECT_TRUE(Page(PageId::InputWF)->IsWindowVisible());
}

TEST_F(MainWindowTest, SelectPageCommandsOpenTheirTabs)
{
    struct Case {
        int command;
        int rowControl;
        int index;
        PageId page;
    };
    // The port and mixer commands lead to the same Input tab, so the table has four commands but
    // three different pages.
    const Case cases[] = {
        {KPA_CMD_SELECT_INPUT_PORT, 1000, 1, PageId::Input},
        {KPA_CMD_SELECT_MIXER, 1000, 1, PageId::Input},
        {KPA_CMD_SELECT_PREPROCESSOR, 1015, 0, PageId::Preprocessor},
        {KPA_CMD_SELECT_VOLUME, 1000, 2, PageId::Volume},
    };
    for (const Case& c : cases) {
        // Going back to Main first makes sure that the page was opened by the command and not left
        // over from the previous case.
        ClickTab(0, 0);
        MainCommand(c.command);
        EXPECT_EQ(m_dlg->TabGetCurSel(c.rowControl), c.index) << c.command;
        EXPECT_TRUE(Page(c.page)->IsWindowVisible()) << c.command;
        EXPECT_FALSE(Page(PageId::Main)->HasWindow()) << c.command;
    }
}

TEST_F(MainWindowTest, LogLinesFillTheStatusFieldsFromTheirPositions)
{
    CDeviceManager& dm = CDeviceManager::GetInstance();
    dm.Connect(INTERFACE_SERIAL);
    // The register number is byte 3 and the value follows it, so this packet must show up as
    // register 0x0C with value 0x80.
    const uint8_t byteWrite[5] = {0x8D, 0x03, 0x54, 0x0C, 0x80};
    dm.LogTransfer(byteWrite, 5);
    EXPECT_EQ(m_dlg->GetItemText(1016), " Register : 0x0C");
    EXPECT_EQ(m_dlg->GetItemText(1017), " Value : 0x80");
    // Here four value bytes follow the register 0x10. They are shown joined in the order they were
    // sent, as 0x11000000.
    const uint8_t wordWrite[8] = {0x86, 0x06, 0x56, 0x10, 0x11, 0x00, 0x00, 0x00};
    dm.LogTransfer(wordWrite, 8);
    EXPECT_EQ(m_dlg->GetItemText(1016), " Register : 0x10");
    EXPECT_EQ(m_dlg->GetItemText(1017), " Value : 0x11000000");

    struct Case {
        std::string line;
        const char* reg;
        const char* value;
    };
    // The status fields cut the line at fixed positions. 35 filler characters put the register at
    // 35 to 38, and seven more after it put the value at 46. A line ending in "0x1234" is 52
    // characters long and gives only "0x12", while "0x123456" makes it 54 and is shown whole.
    const std::string head(35, '-');
    const Case cases[] = {
        {"short", " Register : ", " Value : "},
        {head + "0x2A", " Register : 0x2A", " Value : "},
        {head + "0x2A" + std::string(7, '-') + "0x", " Register : 0x2A", " Value : 0x"},
        // 52 characters: four of the value; 54 and more: ten.
        {head + "0x2A" + std::string(7, '-') + "0x1234", " Register : 0x2A", " Value : 0x12"},
        {head + "0x2A" + std::string(7, '-') + "0x123456", " Register : 0x2A", " Value : 0x123456"},
    };
    for (const Case& c : cases) {
        SendKpaMessage(m_dlg.get(), KpaMessage{WM_KPA_REGISTER_LOG, 0, 0, c.line, {}});
        EXPECT_EQ(m_dlg->GetItemText(1016), c.reg) << c.line;
        EXPECT_EQ(m_dlg->GetItemText(1017), c.value) << c.line;
    }
    // The log window exists from the start, although nothing in this test has shown it.
    ASSERT_NE(m_dlg->LogWindow(), nullptr);
}

TEST_F(MainWindowTest, AWorkerSendWaitsForTheGuiAndFollowsItsPosts)
{
    TestPage* mainPage = Page(PageId::Main);
    int progressSeenByRebuild = -1;
    // Resetting the chip rebuilds the Main page, so the hook tells what the progress bar showed at
    // that time. If the send overtook the earlier post, it wouldn't see 30.
    mainPage->onInit = [&] { progressSeenByRebuild = m_dlg->GetProgressPos(1014); };
    // A mark in the last byte, which the reset is expected to leave alone.
    g_RegisterImage2[0xFF] = 0x5A;
    std::atomic<int> afterSend{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        PostKpaMessage(m_dlg.get(), WM_KPA_MAIN_COMMAND, KPA_CMD_PROGRESS, 30);
        // The argument counts chips from 0, so 1 clears the second image. The call returns to the
        // worker only after the GUI thread has handled it.
        SendKpaMessage(m_dlg.get(), WM_KPA_RESET_CHIP, 1);
        // The send returned: the GUI thread has cleared the image already.
        afterSend = g_RegisterImage2[0x17].load();
        done = true;
    });
    // The GUI thread has to go on processing events here. Joining at once would block it while the
    // worker waits for it, and neither could continue.
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    worker.join();
    EXPECT_EQ(afterSend.load(), 0);
    EXPECT_EQ(progressSeenByRebuild, 30);
    // One build came from SetUp and the second from the reset.
    EXPECT_EQ(mainPage->inits, 2);
    // Chip 2 only, and its byte 0xFF stays.
    EXPECT_EQ(g_RegisterImage2[0xFF], 0x5A);
    EXPECT_EQ(g_RegisterImage2[0x3C], 0);
    EXPECT_EQ(g_RegisterImage1[0x17], 0x9F);
    EXPECT_EQ(g_RegisterImage1[0x3C], 0x4C);
    // An unknown chip clears nothing.
    SendKpaMessage(m_dlg.get(), WM_KPA_RESET_CHIP, 7);
    EXPECT_EQ(g_RegisterImage1[0x17], 0x9F);
}

TEST_F(MainWindowTest, ProgressClampsToItsRange)
{
    struct Case {
        int64_t percent;
        int shown;
    };
    // The last value is 2 to the power of 40, whose low 32 bits are zero. Narrowing it to int
    // before clamping would show 0 instead of 100, so the clamp has to work on the full 64-bit
    // number.
    for (const Case c : {Case{55, 55}, Case{-3, 0}, Case{100, 100}, Case{250, 100}, Case{int64_t(1) << 40, 100}}) {
        MainCommand(KPA_CMD_PROGRESS, c.percent);
        EXPECT_EQ(m_dlg->GetProgressPos(1014), c.shown) << c.percent;
    }
}

TEST_F(MainWindowTest, ProgressIsDrawnOnceWhenTheTurnEndsNotInsideEachStep)
{
    // A worker's progress steps are blocking hand-offs: a bar drawn inside each
    // step keeps the worker waiting for the paint. The bar takes the values at
    // once and is drawn once when the event-loop turn ends.
    auto* bar = qobject_cast<QProgressBar*>(Control(1014));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg->GetWindow()));
    QCoreApplication::processEvents();
    CPaintCounter counter(bar);
    for (int percent : {10, 20, 35}) {
        MainCommand(KPA_CMD_PROGRESS, percent);
        EXPECT_EQ(bar->value(), percent);
    }
    EXPECT_EQ(counter.Paints(), 0) << "drawn inside a step";
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Paints(), 1);
    // The same value again draws nothing; a new one is drawn with the next turn.
    MainCommand(KPA_CMD_PROGRESS, 35);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Paints(), 1);
    MainCommand(KPA_CMD_PROGRESS, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Paints(), 2);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_TRUE(bar->updatesEnabled());
}

TEST_F(MainWindowTest, MovesNotifyTheShownFilterPageOncePerPositionAndTheLogFollows)
{
    ClickTab(0, 4);
    TestPage* design = Page(PageId::FilterDesign);
    ASSERT_TRUE(design->IsWindowVisible());
    design->messages.clear();
    m_dlg->OnMoving(KpaRect{200, 150, 1540, 1022});
    m_dlg->OnMoving(KpaRect{200, 150, 1540, 1022});
    ASSERT_EQ(design->messages.size(), 1u);
    EXPECT_EQ(design->messages[0].message, WM_KPA_MAIN_WINDOW_MOVED);
    EXPECT_EQ(design->messages[0].wParam, 0);
    const auto* rect = std::get_if<KpaRect>(&design->messages[0].payload);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 1540);

    CLogDlg* log = m_dlg->LogWindow();
    ASSERT_NE(log, nullptr);
    const WindowRect hiddenAt = log->GetWindowRect();
    m_dlg->OnMoving(KpaRect{300, 160, 1640, 1032});
    EXPECT_EQ(log->GetWindowRect().x, hiddenAt.x);
    EXPECT_EQ(log->GetWindowRect().y, hiddenAt.y);
    EXPECT_EQ(design->messages.size(), 2u);

    QTest::mouseClick(static_cast<QAbstractButton*>(Control(1010)), Qt::LeftButton);
    EXPECT_TRUE(log->IsWindowVisible());
    EXPECT_EQ(m_dlg->GetItemText(1010), "Hide Log");
    // Where the log window fits on the screen (800 x 600 offscreen).
    m_dlg->OnMoving(KpaRect{-1240, 40, 100, 912});
    EXPECT_EQ(log->GetWindowRect().x, 109);
    EXPECT_EQ(log->GetWindowRect().y, 65);
    QTest::mouseClick(static_cast<QAbstractButton*>(Control(1010)), Qt::LeftButton);
    EXPECT_FALSE(log->IsWindowVisible());
    EXPECT_EQ(m_dlg->GetItemText(1010), "Show Log");
}

TEST_F(MainWindowTest, LinkFlagsToggleOnlyInTwoChipMode)
{
    ClickTab(0, 2);
    TestPage* volume = Page(PageId::Volume);
    SendKpaMessage(m_dlg.get(), WM_KPA_VOLUME_LINK, 0, 1);
    // In one-chip mode the request is ignored and the flag stays 0.
    EXPECT_EQ(m_dlg->VolumeLink(), 0);
    g_TwoChipMode = 1;
    // The Volume page was opened in one-chip mode and has no twin. Leaving the tab and coming back
    // builds both pages.
    ClickTab(0, 0);
    ClickTab(0, 2);
    SendKpaMessage(m_dlg.get(), WM_KPA_VOLUME_LINK, 0, 1);
    EXPECT_EQ(m_dlg->VolumeLink(), 1);
    EXPECT_TRUE(volume->GetCheck(1481));
    EXPECT_EQ(volume->GetItemText(1481), "<=A=>");
    EXPECT_TRUE(Page(PageId::VolumeWF)->GetCheck(1484));
    SendKpaMessage(m_dlg.get(), WM_KPA_PRESCALER_LINK, 1, 1);
    EXPECT_EQ(m_dlg->PrescalerLink(), 1);
    EXPECT_TRUE(volume->GetCheck(1483));
    // Box 1481 is the prescaler link on the chip-2 page, whereas on the chip-1 page above it is
    // the volume link.
    EXPECT_TRUE(Page(PageId::VolumeWF)->GetCheck(1481));
    SendKpaMessage(m_dlg.get(), WM_KPA_VOLUME_LINK, 1, 0);
    // The second argument carries the wanted state. The first differs from the call that set the
    // link, and the link still goes off for both pages.
    EXPECT_EQ(m_dlg->VolumeLink(), 0);
    EXPECT_EQ(volume->GetItemText(1481), "");
}

TEST_F(MainWindowTest, EqEnableSetsTheFilterRadiosOfItsChipOnlyFromTheVolumeTab)
{
    // The filter pages keep their windows while the Volume tab shows, as the
    // filter design pages do.
    TestPage* design[] = {Page(PageId::FilterDesign), Page(PageId::FilterDesignWF)};
    const int bypass[] = {1010, 5010};
    struct Case {
        // The argument packs chip and state into one number, twice the chip index plus 1 for
        // enabled. So 2 means chip 2 bypassed and 3 means chip 2 enabled; -1 and 4 lie outside and
        // must change nothing.
        int64_t argument;
        bool volumeShown;
        int chip;         // whose radios change; -1 none
        bool enabled;     // the radio that is ticked then
    };
    const Case cases[] = {
        {0, true, 0, false}, {1, true, 0, true}, {2, true, 1, false}, {3, true, 1, true},
        {-1, true, -1, false}, {4, true, -1, false},
        {0, false, -1, false}, {1, false, -1, false}, {2, false, -1, false}, {3, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "argument " << c.argument << (c.volumeShown ? " on" : " off")
                                        << " the Volume tab");
        ClickTab(0, c.volumeShown ? 2 : 1);
        // Each page starts from the state the argument would not give it; for a
        // refused argument from "Enable", which -1 and 4 would turn into "Bypass".
        const bool start = c.argument >= 0 && c.argument <= 3 ? c.argument % 2 == 0 : true;
        for (int chip = 0; chip < 2; ++chip) {
            // A tab click can end a page's window, so the pages are created by hand when they have
            // none, without selecting their tab.
            if (!design[chip]->HasWindow()) {
                ASSERT_TRUE(design[chip]->Create(m_dlg->GetWindow()));
            }
            design[chip]->SetCheck(bypass[chip] + (start ? 1 : 0), true);
        }
        MainCommand(KPA_CMD_EQ_ENABLE, c.argument);
        for (int chip = 0; chip < 2; ++chip) {
            // Only the addressed chip may change; the other page has to keep the state it started
            // with. With c.chip at -1 this holds for both pages.
            const bool enabled = chip == c.chip ? c.enabled : start;
            EXPECT_EQ(design[chip]->GetCheck(bypass[chip]), !enabled) << "chip " << chip + 1;
            EXPECT_EQ(design[chip]->GetCheck(bypass[chip] + 1), enabled) << "chip " << chip + 1;
        }
    }
}

TEST_F(MainWindowTest, ADownloadWithoutAWorkerEndsTheBusyPump)
{
    // The pump runs only while this flag is set. As there is no worker to clear it, the window has
    // to do so itself, or PumpMessagesWhileBusy would never return.
    g_DownloadBusy = 1;
    g_LoadSelector = 255;
    KpaMessage start{WM_KPA_START_DOWNLOAD, 2, 0, "/tmp/none/Default.cfg", {}};
    // The message is posted, so it is handled inside the pump below. Its first argument and text
    // must then turn up as the download mode and file path.
    PostKpaMessage(m_dlg.get(), std::move(start));
    m_dlg->PumpMessagesWhileBusy();
    EXPECT_EQ(g_DownloadBusy.load(), 0);
    EXPECT_EQ(g_DownloadFilePath.Get(), "/tmp/none/Default.cfg");
    EXPECT_EQ(g_DownloadMode.load(), 2);
}

TEST_F(MainWindowTest, AWorkerRunsAndClearsBusyWhileThePumpServesItsHandOffs)
{
    int seenOnGui = 0;
    m_dlg->SetDownloadWorkers({}, [&](const DownloadRequest&) {
        // The worker reads a control through the GUI thread. Main is tab 0, so 10 is expected; the
        // added 10 tells a completed hand-off from the variable's initial 0.
        RunOnGuiThread([&] { seenOnGui = m_dlg->TabGetCurSel(1000) + 10; });
        SendKpaMessage(m_dlg.get(), WM_KPA_MAIN_COMMAND, KPA_CMD_PROGRESS, 77);
        // Cleared last, after both hand-offs have returned. Clearing it earlier could end the pump
        // while the worker still needs the GUI thread.
        g_DownloadBusy = 0;
    });
    g_DownloadBusy = 1;
    SendKpaMessage(m_dlg.get(), KpaMessage{WM_KPA_START_DOWNLOAD, 0, 0, "x.txt", {}});
    m_dlg->PumpMessagesWhileBusy();
    EXPECT_EQ(g_DownloadBusy.load(), 0);
    EXPECT_EQ(seenOnGui, 10);
    EXPECT_EQ(m_dlg->GetProgressPos(1014), 77);
}

TEST_F(MainWindowTest, ClosingWhileAWorkerWaitsInAHandOffEndsCleanly)
{
    std::atomic<bool> entered{false};
    std::atomic<bool> served{false};
    ASSERT_TRUE(m_dlg->StartWorker([&] {
        // Set just before the hand-off, so the test knows the worker is running and about to wait.
        entered = true;
        RunOnGuiThread([&] { served = true; });
        SendKpaMessage(m_dlg.get(), WM_KPA_MAIN_COMMAND, KPA_CMD_PROGRESS, 40);
    }));
    // This loop yields without processing events, which leaves the worker's hand-off pending until
    // the window closes.
    while (!entered.load())
        std::this_thread::yield();
    m_dlg->SetItemText(1001, "56");
    // Closing has to serve the waiting hand-offs and let the worker finish. The worker uses this
    // test's local variables by reference, so it must be over before the test returns.
    m_dlg->GetWindow()->close();
    EXPECT_TRUE(m_dlg->IsClosed());
    EXPECT_TRUE(served.load());
    EXPECT_FALSE(m_dlg->IsWorkerRunning());
    EXPECT_FALSE(Page(PageId::Main)->HasWindow());
    EXPECT_EQ(m_dlg->LogWindow(), nullptr);
    // The slave address edit is saved to the profile on closing, so the changed text is found
    // there.
    EXPECT_EQ(GetProfileString("KPA_CPDlg", "Slave address"), "56");
}

namespace {

// The threads on which a widget's style changed. Qt sends the style change
// synchronously on the thread that set the style sheet, which shows whether a
// worker reached the widget itself instead of handing the change to the GUI thread.
class CStyleChangeThreads : public QObject {
public:
    // Qt installs an event filter only if it lives in the same thread as the widget, so the object
    // has to be made on the GUI thread.
    explicit CStyleChangeThreads(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<std::thread::id> Threads() const
    {
        // Hands out a copy made under the lock, so the caller can go through it while further
        // changes are being recorded.
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange) {
            std::lock_guard lock(m_mutex);
            m_threads.push_back(std::this_thread::get_id());
        }
        // Returning false passes the event on, so the widget still restyles itself as usual.
        return false;
    }

private:
    // The filter runs on whichever thread changed the style, possibly a worker, while the test
    // reads the list. It is mutable because the const reader locks it too.
    mutable std::mutex m_mutex;
    std::vector<std::thread::id> m_threads;
};

}  // namespace

TEST_F(MainWindowTest, LinkStatusTextAndBoxesArriveFromAnyThread)
{
    // Without its colour the connect box must be painted again by the status
    // update, and the style change shows on which thread that happened.
    QWidget* connectBox = Control(1013);
    connectBox->setStyleSheet(QString());
    // Installed after the style sheet was emptied, so the test's own change isn't recorded.
    const CStyleChangeThreads boxStyle(connectBox);
    std::thread::id workerThread;
    std::thread worker([&] {
        workerThread = std::this_thread::get_id();
        m_dlg->SetLinkStatusText("COM200");
        // The box comes last: once its text has been recorded, the status text before it has been
        // dealt with as well.
        m_dlg->MessageBox("Fail to Open serial");
    });
    while (m_boxes.Texts().empty())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // The join also makes workerThread safe to read, since it is a plain variable written by the
    // worker.
    worker.join();
    // The test body runs on the GUI thread: both calls must have been handed to it.
    const std::thread::id guiThread = std::this_thread::get_id();
    ASSERT_NE(workerThread, guiThread);
    EXPECT_EQ(m_dlg->GetItemText(1013), "COM200");
    EXPECT_FALSE(connectBox->styleSheet().isEmpty());
    const auto styled = boxStyle.Threads();
    // Without this check an empty list would pass the comparison below, which builds a list of
    // equal length filled with the GUI thread's id.
    ASSERT_FALSE(styled.empty());
    EXPECT_EQ(styled, std::vector<std::thread::id>(styled.size(), guiThread));
    const auto shown = m_boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Fail to Open serial");
    EXPECT_EQ(shown[0].thread, guiThread);
}

TEST_F(MainWindowTest, TheAboutActionAndBoxCarryTheVariantTexts)
{
    auto* action = m_dlg->GetWindow()->findChild<QAction*>("aboutAction");
    ASSERT_NE(action, nullptr);
    // The &A in brackets makes A the access key of the menu entry.
    EXPECT_EQ(action->text(), "KR44-5390F-A Information(&A)");
    EXPECT_EQ(m_dlg->GetWindow()->contextMenuPolicy(), Qt::ActionsContextMenu);

    CAboutDlg about;
    ASSERT_TRUE(about.CreateBox(m_dlg->GetWindow()));
    EXPECT_EQ(about.GetWindow()->windowTitle(), "KR44-5390F-A Information");
    EXPECT_EQ(about.GetItemText(1491), "KR44-5390F-A, \nversion. 1.0");
    EXPECT_EQ(about.GetWindow()->size(), QSize(310, 180));
    auto* icon = qobject_cast<QLabel*>(about.GetControl(1400));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    // Shown first, so that finding the box invisible after the click proves that the button closed
    // it.
    about.ShowWindow(true);
    QTest::mouseClick(static_cast<QAbstractButton*>(about.GetControl(1)), Qt::LeftButton);
    EXPECT_FALSE(about.IsWindowVisible());
}

TEST_F(MainWindowTest, TheAboutBoxOpensCentredOnTheMainWindow)
{
    QWidget* main = m_dlg->GetWindow();
    main->move(150, 120);
    QPoint offset(1000, 1000);
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "KR44-5390F-A Information");
        offset = box->frameGeometry().center() - main->frameGeometry().center();
        QTest::mouseClick(box->findChild<QAbstractButton*>("id1"), Qt::LeftButton);
    });
    main->findChild<QAction*>("aboutAction")->trigger();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
}

TEST_F(MainWindowTest, TheLogWindowStaysInsideTheScreenWhereItWouldNotFitBeside)
{
    CLogDlg* log = m_dlg->LogWindow();
    ASSERT_NE(log, nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::mouseClick(static_cast<QAbstractButton*>(Control(1010)), Qt::LeftButton);
    ASSERT_TRUE(log->IsWindowVisible());
    // With its frame, as it is shown.
    const WindowRect size = log->GetWindowRect();
    // Room for the window at (right + 9, top + 25) of the first frame below.
    ASSERT_GE(area.width(), 109 + size.width);
    ASSERT_GE(area.height(), 65 + size.height);
    const int left = area.left();
    const int top = area.top();
    const int right = area.right() + 1;
    const int bottom = area.bottom() + 1;
    struct Case {
        const char* name;
        KpaRect frame;
        int x;
        int y;
    };
    const Case cases[] = {
        {"it fits", {left - 1240, top + 40, left + 100, top + 912}, left + 109, top + 65},
        {"near the right edge", {right - 1360, top + 40, right - 20, top + 912}, right - size.width, top + 65},
        {"low on the screen", {left - 1240, bottom - 100, left + 100, bottom + 772}, left + 109, bottom - size.height},
        {"left of the screen", {left - 2000, top - 300, left - 660, top + 572}, left, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dlg->OnMoving(c.frame);
        EXPECT_EQ(log->GetWindowRect().x, c.x);
        EXPECT_EQ(log->GetWindowRect().y, c.y);
    }
    // Shown beside a main window near the right edge, too.
    QTest::mouseClick(static_cast<QAbstractButton*>(Control(1010)), Qt::LeftButton);
    ASSERT_FALSE(log->IsWindowVisible());
    m_dlg->GetWindow()->move(right - m_dlg->GetWindowRect().width - 30, top + 50);
    QTest::mouseClick(static_cast<QAbstractButton*>(Control(1010)), Qt::LeftButton);
    EXPECT_EQ(log->GetWindowRect().x, right - size.width);
    EXPECT_EQ(log->GetWindowRect().y, m_dlg->GetWindowRect().y + 25);
}

TEST_F(MainWindowTest, EnterInTheManualDataEditWritesTheImageAndArrowsReachTheFilterPage)
{
    m_dlg->GetWindow()->activateWindow();
    auto type = [&](int id, const char* text) {
        auto* edit = static_cast<QLineEdit*>(Control(id));
        edit->setFocus();
        // The address edit already holds "54"; without clearing it the typed text would be added
        // to the old one.
        edit->clear();
        QTest::keyClicks(edit, text);
    };
    type(1001, "54");
    type(1002, "0c");
    type(1003, "x80");   // the x is filtered out
    EXPECT_EQ(m_dlg->GetItemText(1003), "80");
    // Return in the data edit starts the write with the contents of the three edits. Address 54
    // belongs to the first image, so the second must stay 0.
    QTest::keyClick(Control(1003), Qt::Key_Return);
    EXPECT_EQ(g_RegisterImage1[0x0C], 0x80);
    EXPECT_EQ(g_RegisterImage2[0x0C], 0);

    ClickTab(0, 4);
    TestPage* design = Page(PageId::FilterDesign);
    design->messages.clear();
    Control(1002)->setFocus();
    QTest::keyClick(Control(1002), Qt::Key_Left);
    QTest::keyClick(Control(1002), Qt::Key_Q);   // swallowed by the hex filter, not forwarded
    // Lets queued messages reach the page before its record is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(ArrowKeysOf(design), std::vector<int64_t>{0x25});
}

TEST_F(MainWindowTest, ArrowsThatPassTheHexFilterReachTheShownFilterPage)
{
    m_dlg->GetWindow()->activateWindow();
    // Keyboard focus needs an active window, and activation may take a moment after it was
    // requested.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg->GetWindow()));
    ClickTab(0, 4);
    TestPage* design = Page(PageId::FilterDesign);
    design->messages.clear();
    // The pairs cover both outcomes: Up in the hex edit is stopped, Left in the same edit gets
    // through, and the read-only edit lets its arrows pass. Three of the four presses should
    // arrive, in this order.
    const std::pair<int, Qt::Key> presses[] = {
        {1002, Qt::Key_Up},     // swallowed by the hex filter
        {1002, Qt::Key_Left},   // passes and is forwarded
        {1005, Qt::Key_Down},   // read-only edit: not filtered
        {1005, Qt::Key_Right},
    };
    for (const auto& [id, key] : presses) {
        Control(id)->setFocus();
        QTest::keyClick(Control(id), key);
    }
    QCoreApplication::processEvents();
    // VK_LEFT, VK_DOWN, VK_RIGHT.
    EXPECT_EQ(ArrowKeysOf(design), (std::vector<int64_t>{0x25, 0x28, 0x27}));
}

TEST_F(MainWindowTest, AManualWriteReachesTheBridgeAndAPulledAdapterGreysTheConnectBox)
{
    CBridgeSim sim;
    ASSERT_TRUE(sim.IsRunning());
    // Maps the port name to the simulator's terminal; it must be in place before the port is
    // opened.
    setenv("KPA_COM_PORTS", ("COM200=" + sim.SlavePath()).c_str(), 1);
    CDeviceManager& dm = CDeviceManager::GetInstance();
    dm.Connect(INTERFACE_SERIAL);
    ASSERT_TRUE(dm.OpenSerialFromInfo("Bridge (COM200);38400;8;0;0;"));
    m_dlg->UpdateConnectBox();
    // The box turns from grey to this colour once the port is open, after UpdateConnectBox has
    // been called.
    EXPECT_EQ(m_dlg->ConnectBoxColor(), 0x0AFF0Au);

    for (auto [id, text] : {std::pair{1001, "54"}, std::pair{1002, "0C"}, std::pair{1003, "80"}})
        m_dlg->SetItemText(id, text);
    QTest::keyClick(Control(1003), Qt::Key_Return);
    ASSERT_TRUE(sim.WaitForPackets(1));
    // The last three bytes are the contents of the three edits in order: address 54, register 0C
    // and data 80.
    EXPECT_EQ(sim.Packets().back(), (std::vector<uint8_t>{0x8D, 0x03, 0x54, 0x0C, 0x80}));
    EXPECT_EQ(sim.ByteRegister(0, 0x0C), 0x80);
    EXPECT_EQ(m_dlg->GetItemText(1016), " Register : 0x0C");
    EXPECT_EQ(m_dlg->GetItemText(1017), " Value : 0x80");

    sim.HangUp();
    // The check is called directly after the hang-up, so the test needn't wait for the window to
    // notice the loss by itself.
    m_dlg->CheckPortRemoved();
    EXPECT_FALSE(dm.IsConnected());
    EXPECT_EQ(m_dlg->ConnectBoxColor(), 0xF0F0F0u);
    EXPECT_EQ(m_dlg->GetItemText(1013), "Disconnected");
}

TEST_F(MainWindowTest, ControlModeWithTheLinkClosedOnlySwitchesTheLogWindow)
{
    CLogDlg* log = m_dlg->LogWindow();
    ASSERT_NE(log, nullptr);
    ASSERT_FALSE(CDeviceManager::GetInstance().IsConnected());
    // On, off and on again, so that switching back is tested as well as the first change.
    for (int onBoard : {1, 0, 1}) {
        PostKpaMessage(m_dlg.get(), WM_KPA_SET_CONTROL_MODE, 22, onBoard);
        // The mode change was posted, so the log window is checked only when the queue is empty.
        while (m_dlg->QueuedCount() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(log->IsShellActive(), onBoard == 1);
        EXPECT_EQ(log->IsItemShown(1516), onBoard == 1);
        EXPECT_FALSE(CDeviceManager::GetInstance().IsConnected());
    }
    // The loop ended with the mode on; it is switched off again before the window is taken down.
    PostKpaMessage(m_dlg.get(), WM_KPA_SET_CONTROL_MODE, 22, 0);
    while (m_dlg->QueuedCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

TEST(MainWindowStartUp, TheBuiltInMainPageConnectsTheSavedPort)
{
    // This test has no fixture, because the saved port and address must be in the profile before
    // the window is created.
    CQtProgramStateScope state;
    CBridgeSim sim;
    ASSERT_TRUE(sim.IsRunning());
    setenv("KPA_COM_PORTS", ("COM201=" + sim.SlavePath()).c_str(), 1);
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "PortInfo", "Bridge (COM201);38400;8;0;0;"));
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "Slave address", "56"));
    {
        // Constructed without a page table, the window uses its built-in pages, and it is the real
        // Main page that opens the saved port.
        CKPA_CPDlg dlg;
        dlg.SetModuleFolder(state.Folder());
        ASSERT_TRUE(dlg.CreateMainWindow());
        ASSERT_NE(dlg.Page(PageId::Main), nullptr);
        EXPECT_TRUE(dlg.Page(PageId::Main)->HasWindow());
        EXPECT_TRUE(CDeviceManager::GetInstance().IsConnected());
        EXPECT_EQ(dlg.ConnectBoxColor(), 0x0AFF0Au);
        EXPECT_EQ(dlg.GetItemText(1001), "56");
        // A failed connection would be reported in a message box, so an empty list means that
        // start-up went through silently.
        EXPECT_TRUE(state.Boxes().Texts().empty());
        dlg.SetItemText(1001, "54");
        dlg.OnClose();
        EXPECT_FALSE(CDeviceManager::GetInstance().IsConnected());
    }
    // Read after the window is gone: the address that was in the edit at closing has replaced the
    // "56" it started with.
    EXPECT_EQ(GetProfileString("KPA_CPDlg", "Slave address"), "54");
}
