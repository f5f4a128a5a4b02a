// The Main page in the real main window with the real page table, driven by
// clicks and keys, against the simulated bridge on a pty.
#include "app/ui/main_dlg.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "link/device_manager.h"
#include "link/register_images.h"
#include "platform/paths.h"
#include "platform/profile_store.h"
#include "res/main_page_template.h"
#include "state/shared_state.h"
#include "tests/support/qt_main_window_fixture.h"

using namespace main_page_ids;

namespace {

// The tests read and write the profile section the page itself uses.
constexpr const char* kSection = "KPA_CPDlg";

// Binds the window fixture's helpers to the Main page, so tests name only control ids. Leaving the
// tab ends the page's window but not the page object, which can still be asked for its state.
class MainPage : public MainWindowFixture {
protected:
    CMainDlg* Main() { return Page<CMainDlg>(PageId::Main); }
    void Click(int id) { MainWindowFixture::Click(PageId::Main, id); }
    void TypeInto(int id, const std::string& text) { MainWindowFixture::TypeInto(PageId::Main, id, text); }
    void Press(int id, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        MainWindowFixture::Press(PageId::Main, id, key, modifiers);
    }
    // Off to the Input tab (which ends the page's window) and back: the page builds
    // itself again from the profile and the images.
    void LeaveTab()
    {
        ShowTab(0, 1);
        // Posted messages are delivered before the check, so that the tab change has taken full
        // effect.
        DeliverPosted();
        ASSERT_FALSE(Main()->HasWindow());
    }
    void ReturnToTab()
    {
        ShowTab(0, 0);
        DeliverPosted();
        ASSERT_TRUE(Main()->HasWindow());
    }
    void ReenterTab()
    {
        LeaveTab();
        ReturnToTab();
    }
    // Groups the main window keeps hidden in this variant, shown as a variant that
    // offers them shows them.
    void Reveal(std::initializer_list<int> ids)
    {
        // Only the visibility changes here; whether a control is enabled stays as the page set it.
        for (int id : ids)
            Main()->ShowItem(id, true);
    }
    static CDeviceManager& Dm() { return CDeviceManager::GetInstance(); }
    std::vector<std::string> Boxes() { return State().Boxes().Texts(); }
};

// The start-up itself: each test saves its own port (or none) and starts the window.
class MainPageStartUp : public MainPage {
protected:
    // Left empty so that the inherited set-up does not start the window before the test has
    // prepared the profile.
    void SetUp() override {}
};

TEST_F(MainPageStartUp, StartUpOpensTheSavedPortAtTheBridgeSpeed)
{
    // The saved speed is wrong on purpose: the link must open at 38400 and the profile entry must
    // be rewritten to match.
    SavePort("USB Serial Port (COM3);115200;8;0;0;");
    StartMainWindow();
    EXPECT_TRUE(Dm().IsConnected());
    EXPECT_EQ(Bridge().Sim().LineSpeed(), 38400);
    EXPECT_EQ(GetProfileString(kSection, "PortInfo"), "USB Serial Port (COM3);38400;8;0;0;");
    // The fallback of -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(GetProfileInt(kSection, "Interface", -1), 0);
    EXPECT_TRUE(Main()->IsItemEnabled(kSerialSetup));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MainPageStartUp, StartUpWithoutASavedPortRunsSetPort)
{
    std::vector<std::string> ports;
    // StartMainWindow() does not return until the Set Port dialog is answered. The timer is
    // therefore queued first and fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowTitle() != QStringLiteral("Set Port"))
                continue;
            auto* list = top->findChild<QComboBox*>(QStringLiteral("id1000"));
            for (int i = 0; list && i < list->count(); ++i)
                ports.push_back(list->itemText(i).toStdString());
            // findText() gives -1 when nothing matches; no port is then selected and the check of
            // the saved text fails.
            if (list)
                list->setCurrentIndex(list->findText(QStringLiteral("(COM3)"), Qt::MatchEndsWith));
            QTest::mouseClick(top->findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
        }
    });
    StartMainWindow();
    // Empty when the dialog never appeared or its list had no entries.
    ASSERT_FALSE(ports.empty());
    EXPECT_TRUE(Dm().IsConnected());
    const std::string saved = GetProfileString(kSection, "PortInfo");
    // The text before the port name may differ, so only the end of the entry is compared.
    EXPECT_NE(saved.find("(COM3);38400;8;0;0;"), std::string::npos) << saved;
    EXPECT_EQ(Bridge().Sim().LineSpeed(), 38400);
}

// Runs `act` on the shown top-level window captioned `title` from inside the
// modal run that shows it.
void WhenShown(const QString& title, std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [title, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowTitle() == title) {
                act(top);
                return;
            }
        }
        ADD_FAILURE() << title.toStdString() << " is not shown";
    });
}

TEST_F(MainPageStartUp, WithoutASavedPortSetPortOpensCentredOnTheShownMainWindow)
{
    bool mainShown = false;
    QPoint offset(1000, 1000);
    WhenShown("Set Port", [&](QWidget* dialog) {
        QWidget* main = Window().GetWindow();
        mainShown = main->isVisible();
        offset = dialog->frameGeometry().center() - main->frameGeometry().center();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("id2")), Qt::LeftButton);
    });
    StartMainWindow();
    EXPECT_TRUE(mainShown) << "the main window shows before the link connects";
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
}

TEST_F(MainPage, SerialSetupOpensSetPortCentredOnTheMainWindow)
{
    QWidget* main = Window().GetWindow();
    main->move(40, 30);
    QPoint offset(1000, 1000);
    WhenShown("Set Port", [&](QWidget* dialog) {
        offset = dialog->frameGeometry().center() - main->frameGeometry().center();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("id2")), Qt::LeftButton);
    });
    Click(kSerialSetup);
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
}

TEST_F(MainPage, InitHidesTheFixedGroupsAndShowsTheRest)
{
    for (int id : {kControlModeFrame, kEvm, kOnBoard, kReadback, kSaveReadback, kSendShell, kShellLabel, kCompare,
                   kCompareLabel, kCompareFileLabel, kCompareFileEdit, kSettingFile, kRollback, kSerial, kCypress,
                   kAtmel, kExit, kUiReset1, kUiReset2, kCountryKr, kCountryEu, kCountryIn, kCountryEtc,
                   // one-chip mode
                   kSlaveEdit2, kSoundOff2, kInitialize2, kBtl2, kChipLabel1, kSaveStatus1, kLoadStatus2})
        EXPECT_FALSE(Main()->IsItemShown(id)) << id;
    for (int id : {kSerialSetup, kInputPort, kMixer, kPreprocessor, kVolume, kOutputPort, kDrc, kSoundOff1,
                   kTwoChipMode, kBtl1, kInitialize1, kSlaveAddressSet, kSlaveEdit1})
        EXPECT_TRUE(Main()->IsItemShown(id)) << id;
    // Hidden controls still carry their state: the serial link is selected although its button is
    // not shown.
    EXPECT_TRUE(Main()->GetCheck(kSerial));
    EXPECT_EQ(Main()->GetItemText(kSlaveEdit1), "54");
    EXPECT_EQ(Main()->GetItemText(kSlaveEdit2), "56");
    // The address stays locked until the slave address button is pressed.
    EXPECT_FALSE(Main()->IsItemEnabled(kSlaveEdit1));
    EXPECT_EQ(Main()->GetItemText(kChipLabel1), "#1");
    EXPECT_FALSE(Main()->IsItemEnabled(kReadback));
    const QString latency = QString::fromStdString(Main()->GetItemText(kLatencyLabel));
    // The count varies from run to run, so one or more digits are accepted.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^USB Latancy as 1 ms\\[cnt = \\d+\\]$")).match(latency).hasMatch())
        << latency.toStdString();
    // Building the page must announce the control mode exactly once.
    const auto modes = MainPageMessages().Of(WM_KPA_SET_CONTROL_MODE);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].wParam, 22);
    EXPECT_EQ(modes[0].lParam, 0);
    EXPECT_EQ(Main()->GetReadbackFilePath(), DocumentsFolder() + "/Default_Readback_Status.txt");
}

TEST_F(MainPage, SoundOffWritesVolumeThenTheTwoFields)
{
    // All bits are set first, so the packets show which ones a click clears. In each packet the
    // third byte is the slave address, the fourth the register and the fifth its new value.
    g_RegisterImage1[0x34] = 0xFF;
    g_RegisterImage1[0x35] = 0xFF;
    // Bits 1-0 cleared in each: 0xFF & ~0x03.
    Bridge().ExpectPackets([&] { Click(kSoundOff1); },
                           {{0x8D, 0x03, 0x54, 0x0C, 0xFF}, {0x8D, 0x03, 0x54, 0x34, 0xFC}, {0x8D, 0x03, 0x54, 0x35, 0xFC}});
    // The caption names what the next click will do, so it reads "Sound ON" while the sound is
    // off.
    EXPECT_EQ(Main()->GetItemText(kSoundOff1), "Sound ON");
    // 0x34 bits 1-0 = 3, 0x35 bits 1-0 = 2, over 0xFC.
    Bridge().ExpectPackets([&] { Click(kSoundOff1); },
                           {{0x8D, 0x03, 0x54, 0x0C, 0x00}, {0x8D, 0x03, 0x54, 0x34, 0xFF}, {0x8D, 0x03, 0x54, 0x35, 0xFE}});
    EXPECT_EQ(Main()->GetItemText(kSoundOff1), "Sound OFF");
}

TEST_F(MainPage, BtlSwitchesWriteTheirPairPerChip)
{
    // The second chip's button is hidden in one-chip mode.
    Click(kTwoChipMode);
    // Both buttons write registers 0x3E and 0x3F in that order, chip 1 at address 0x54 and chip 2
    // at 0x56. Switching off brings back the start-up values 0x08 and 0x1A.
    const struct {
        int id;
        std::vector<Bytes> on, off;
    } cases[] = {
        {kBtl1, {{0x8D, 3, 0x54, 0x3E, 0x00}, {0x8D, 3, 0x54, 0x3F, 0x09}},
         {{0x8D, 3, 0x54, 0x3E, 0x08}, {0x8D, 3, 0x54, 0x3F, 0x1A}}},
        {kBtl2, {{0x8D, 3, 0x56, 0x3E, 0x00}, {0x8D, 3, 0x56, 0x3F, 0x09}},
         {{0x8D, 3, 0x56, 0x3E, 0x08}, {0x8D, 3, 0x56, 0x3F, 0x1A}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Bridge().ExpectPackets([&] { Click(c.id); }, c.on);
        Bridge().ExpectPackets([&] { Click(c.id); }, c.off);
    }
    // The image must follow what was sent, since the page rebuilds its switches from it.
    EXPECT_EQ(g_RegisterImage2[0x3F], 0x1A);
}

TEST_F(MainPage, ShowingThePageRebuildsTheSwitchesFromTheImages)
{
    // Without a link nothing could be sent at all, and the ExpectNothingSent() checks below would
    // prove nothing.
    ASSERT_TRUE(Dm().IsConnected());
    // These values stand for BTL on and sound on, so the page has to show both after it is
    // rebuilt.
    g_RegisterImage1[0x3E] = 0x00;
    g_RegisterImage1[0x3F] = 0x09;
    g_RegisterImage1[0x0C] = 0x00;
    Bridge().ExpectNothingSent([&] { ReenterTab(); });
    EXPECT_TRUE(Main()->GetCheck(kBtl1));
    EXPECT_FALSE(Main()->GetCheck(kSoundOff1));
    EXPECT_EQ(Main()->GetItemText(kSoundOff1), "Sound OFF");

    LeaveTab();
    // Changed while the page has no window, so only the rebuild can pick them up. 0x3E stays 0x00,
    // which shows that 0x3F alone is enough to turn the BTL switch off.
    g_RegisterImage1[0x3F] = 0x1A;
    g_RegisterImage1[0x0C] = 0xFF;
    Bridge().ExpectNothingSent([&] { ReturnToTab(); });
    EXPECT_FALSE(Main()->GetCheck(kBtl1));
    EXPECT_TRUE(Main()->GetCheck(kSoundOff1));
    EXPECT_EQ(Main()->GetItemText(kSoundOff1), "Sound ON");
}

TEST_F(MainPage, SlaveEditsTakeOnlyHexKeys)
{
    // The first press unlocks the edits and turns the button into "Set"; a second press would
    // store them.
    Click(kSlaveAddressSet);
    EXPECT_EQ(Main()->GetItemText(kSlaveAddressSet), "Set");
    ASSERT_TRUE(Main()->IsItemEnabled(kSlaveEdit1));
    // A letter typed with Shift is refused even when it is a hex digit, while keypad digits pass
    // and Backspace still edits.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* after;  // the edit held "5" with the cursor at its end
    } cases[] = {
        {Qt::Key_X, Qt::NoModifier, "5"},     {Qt::Key_G, Qt::NoModifier, "5"},
        {Qt::Key_A, Qt::ShiftModifier, "5"},  {Qt::Key_Return, Qt::NoModifier, "5"},
        {Qt::Key_B, Qt::NoModifier, "5b"},    {Qt::Key_6, Qt::NoModifier, "56"},
        {Qt::Key_4, Qt::KeypadModifier, "54"}, {Qt::Key_Backspace, Qt::NoModifier, ""},
    };
    for (const auto& c : cases) {
        // Each case starts again from "5", so one key's effect cannot carry over to the next.
        Main()->SetItemText(kSlaveEdit1, "5");
        Press(kSlaveEdit1, c.key, c.modifiers);
        EXPECT_EQ(Main()->GetItemText(kSlaveEdit1), c.after) << c.key;
    }
    Main()->SetItemText(kSlaveEdit1, "54");
    // Home and Delete must get through the filter: the cursor goes before the 5, which is then
    // removed.
    Press(kSlaveEdit1, Qt::Key_Home);
    Press(kSlaveEdit1, Qt::Key_Delete);
    EXPECT_EQ(Main()->GetItemText(kSlaveEdit1), "4");
    // Enter set nothing and wrote nothing.
    EXPECT_EQ(g_SlaveAddress[0], 0x54);
    EXPECT_EQ(GetProfileString(kSection, "Slave address0", "none"), "none");
}

TEST_F(MainPage, SetStoresValidAddressesAndKeepsTheOldOneForBadText)
{
    // Both addresses are needed here, and the second edit shows only in two-chip mode.
    Click(kTwoChipMode);
    Click(kSlaveAddressSet);
    TypeInto(kSlaveEdit1, "60");
    TypeInto(kSlaveEdit2, "");
    // One press handles both edits separately: the good first address is stored although the
    // second is bad.
    Click(kSlaveAddressSet);
    EXPECT_EQ(Main()->GetItemText(kSlaveAddressSet), "Slave address");
    EXPECT_FALSE(Main()->IsItemEnabled(kSlaveEdit1));
    EXPECT_EQ(g_SlaveAddress[0], 0x60);
    EXPECT_EQ(GetProfileString(kSection, "Slave address0"), "60");
    // An empty address is not the general call 0x00: the old one stays.
    EXPECT_EQ(g_SlaveAddress[1], 0x56);
    EXPECT_EQ(Main()->GetItemText(kSlaveEdit2), "56");
    EXPECT_EQ(GetProfileString(kSection, "Slave address1", "none"), "none");
    // Exactly one box, for the empty second address.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid Hexa string"});
}

TEST_F(MainPage, ABrokenSavedAddressKeepsTheAddressInUse)
{
    ASSERT_TRUE(WriteProfileString(kSection, "Slave address1", "5#"));
    // Differs from the usual 0x56, so the test can tell a kept address from a default that was
    // loaded again.
    g_SlaveAddress[1] = 0x58;
    ReenterTab();
    EXPECT_EQ(g_SlaveAddress[1], 0x58);
    EXPECT_EQ(Main()->GetItemText(kSlaveEdit2), "58");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid Hexa string"});
    EXPECT_EQ(g_SlaveAddress[0], 0x54);
}

TEST_F(MainPage, ReenteringTheTabReloadsAddressesAndLinkMode)
{
    // The profile text is read as hex, and the edit later shows it in the same lower-case form.
    ASSERT_TRUE(WriteProfileString(kSection, "Slave address0", "5a"));
    ReenterTab();
    EXPECT_EQ(g_SlaveAddress[0], 0x5A);
    Click(kSlaveAddressSet);
    TypeInto(kSlaveEdit1, "70");  // typed, never "Set"
    LeaveTab();
    // Forgets earlier messages, so the counts below cover the return to the tab alone.
    MainPageMessages().Clear();

    ReturnToTab();
    EXPECT_EQ(Main()->GetItemText(kSlaveEdit1), "5a");
    EXPECT_EQ(g_SlaveAddress[0], 0x5A);
    // The unlocked state is dropped along with the unsaved "70".
    EXPECT_FALSE(Main()->IsItemEnabled(kSlaveEdit1));
    const auto modes = MainPageMessages().Of(WM_KPA_SET_CONTROL_MODE);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].lParam, 0);
    const auto commands = MainPageMessages().Of(WM_KPA_MAIN_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, KPA_CMD_TWO_CHIP_LAYOUT);
}

TEST_F(MainPage, InitializeStartsOneDownloadAndReturnsWhenItEnds)
{
    // The download worker ends once the second press has been handled.
    std::atomic<bool> pressedAgain{false};
    const auto worker = [&](const DownloadRequest&) {
        while (!pressedAgain.load())
            std::this_thread::yield();
        g_DownloadBusy = 0;
    };
    // Both worker slots get the same function, so it runs whichever one the request picks.
    Window().SetDownloadWorkers(worker, worker);
    int nested = 0;
    // Stands between the page and the main window: it queues the second press, then passes the
    // request on so that a real download starts. The press is handled while the first click is
    // still waiting for the download.
    MainPageMessages().Answer(WM_KPA_START_DOWNLOAD, [&](const KpaMessage& msg) {
        // A second press while the download runs.
        QTimer::singleShot(0, [&] {
            ++nested;
            Click(kInitialize1);
            pressedAgain = true;
        });
        return SendKpaMessage(&Window(), msg);
    });
    // Returns only when the worker has cleared g_DownloadBusy, and the worker waits for the nested
    // press. If the page did not handle events meanwhile, this would never end.
    Click(kInitialize1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(g_DownloadBusy, 0);
    // The nested click was handled but asked for no second download.
    EXPECT_EQ(MainPageMessages().Of(WM_KPA_START_DOWNLOAD).size(), 1u);

    const auto quickWorker = [](const DownloadRequest&) { g_DownloadBusy = 0; };
    Window().SetDownloadWorkers(quickWorker, quickWorker);
    // Replaces the earlier answer, so no further nested press is queued.
    MainPageMessages().Answer(WM_KPA_START_DOWNLOAD, [&](const KpaMessage& msg) { return SendKpaMessage(&Window(), msg); });
    Click(kTwoChipMode);
    EXPECT_EQ(g_TwoChipMode, 1);
    Click(kInitialize2);
    EXPECT_EQ(g_DownloadBusy, 0);
    EXPECT_EQ(g_DownloadFilePath.Get(), "Default #2.cfg");
    // The record was not cleared, so entry 0 is chip 1's earlier download and entry 1 is chip 2's.
    const auto downloads = MainPageMessages().Of(WM_KPA_START_DOWNLOAD);
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(downloads[0].wParam, 1);
    EXPECT_EQ(downloads[0].text, "Default.cfg");
    EXPECT_EQ(downloads[1].text, "Default #2.cfg");

    g_DownloadBusy = 1;  // another page's download runs
    Click(kInitialize1);
    // Still 2: with the busy flag already set, the press sends no request.
    EXPECT_EQ(MainPageMessages().Of(WM_KPA_START_DOWNLOAD).size(), 2u);
    g_DownloadBusy = 0;
}

TEST_F(MainPage, TwoChipModeShowsTheChip2Controls)
{
    MainPageMessages().Clear();
    Click(kTwoChipMode);
    EXPECT_EQ(g_TwoChipMode, 1);
    for (int id : {kSlaveEdit2, kSoundOff2, kInitialize2, kBtl2, kChipLabel1, kChipLabel2, kChipFrame1,
                   kChipFrame2, kSaveStatus1, kSaveStatus2, kLoadStatus1, kLoadStatus2})
        EXPECT_TRUE(Main()->IsItemShown(id)) << id;
    // The layout command reaches the main window only once posted messages are delivered.
    DeliverPosted();
    const auto commands = MainPageMessages().Of(WM_KPA_MAIN_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, KPA_CMD_TWO_CHIP_LAYOUT);
    EXPECT_EQ(commands[0].lParam, 1);
    // The main window laid itself out for two chips: the "Filter Design #2" row shows.
    EXPECT_FALSE(Control(kMainWindowControls, CKPA_CPDlg::TabRowControl(2))->isHidden());

    // A loaded file switches the mode off; the page follows it.
    g_TwoChipMode = 0;
    // The page does not watch g_TwoChipMode; it needs this call to bring its check box and
    // controls into line.
    Main()->UpdateTwoChipControls();
    EXPECT_FALSE(Main()->GetCheck(kTwoChipMode));
    EXPECT_FALSE(Main()->IsItemShown(kSoundOff2));
    LeaveTab();
    g_TwoChipMode = 1;
    Main()->UpdateTwoChipControls();  // no window: nothing happens
    EXPECT_FALSE(Main()->HasWindow());
}

TEST_F(MainPage, PageButtonsAskForTheirPages)
{
    // Each row gives a button, the command it sends and the tab that results. The preprocessor
    // button, for example, sends command 3 and selects index 0 in row 1.
    const struct {
        int id;
        int command;
        int row;
        int index;  // the tab the main window selects for it
    } cases[] = {{kInputPort, 1, 0, 1},    {kMixer, 2, 0, 1},      {kPreprocessor, 3, 1, 0},
                 {kVolume, 4, 0, 2},       {kOutputPort, 5, 1, 1}, {kDrc, 6, 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MainPageMessages().Clear();
        Click(c.id);
        DeliverPosted();
        const auto commands = MainPageMessages().Of(WM_KPA_MAIN_COMMAND);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].wParam, c.command);
        EXPECT_EQ(Window().TabGetCurSel(CKPA_CPDlg::TabRowControl(c.row)), c.index);
        EXPECT_FALSE(Main()->HasWindow());
        // Choosing another tab ended the page's window, so it must be back before the next button
        // can be clicked.
        ReturnToTab();
    }
}

TEST_F(MainPage, StatusButtonsSendTheirChip)
{
    Click(kTwoChipMode);
    Click(kSaveStatus2);
    Click(kLoadStatus1);
    ASSERT_EQ(MainPageMessages().Of(WM_KPA_SAVE_CHIP_STATUS).size(), 1u);
    // Chips are counted from 0 in the message, so chip 2's button sends 1.
    EXPECT_EQ(MainPageMessages().Of(WM_KPA_SAVE_CHIP_STATUS)[0].wParam, 1);
    ASSERT_EQ(MainPageMessages().Of(WM_KPA_LOAD_CHIP_STATUS).size(), 1u);
    EXPECT_EQ(MainPageMessages().Of(WM_KPA_LOAD_CHIP_STATUS)[0].wParam, 0);
}

TEST_F(MainPage, ReadbackWaitsUntilItsEnd)
{
    g_OnBoardMode = 1;
    // The page decides while it is built whether readback is enabled, so the mode is set first and
    // the tab entered again.
    ReenterTab();
    Reveal({kReadback, kSaveReadback});
    EXPECT_EQ(Main()->GetItemText(kLatencyLabel).rfind("USB Latancy as 1 ms[cnt = ", 0), 0u);
    ASSERT_TRUE(Main()->IsItemEnabled(kReadback));
    MainPageMessages().Clear();
    Click(kReadback);
    // The click returns at once and leaves the main window disabled. From here only the end
    // message unlocks it.
    EXPECT_FALSE(Window().GetWindow()->isEnabled());
    EXPECT_TRUE(Main()->IsWaitWindowShown());
    EXPECT_FALSE(Main()->IsItemEnabled(kSaveReadback));
    // The readback flow ends with this message to the main window.
    SendKpaMessage(&Window(), WM_KPA_READBACK_END);
    EXPECT_TRUE(Window().GetWindow()->isEnabled());
    EXPECT_FALSE(Main()->IsWaitWindowShown());
    EXPECT_TRUE(Main()->IsItemEnabled(kSaveReadback));
    // Lets a posted start request arrive before it is counted.
    DeliverPosted();
    ASSERT_EQ(MainPageMessages().Of(WM_KPA_START_READBACK).size(), 1u);
    EXPECT_EQ(MainPageMessages().Of(WM_KPA_START_READBACK)[0].wParam, 0);

    // The link went back to the bridge: nothing can answer, so the wait ends at once.
    g_OnBoardMode = 0;
    // The page was not rebuilt after the mode changed, so the button still takes the click.
    Click(kReadback);
    EXPECT_TRUE(Window().GetWindow()->isEnabled());
    EXPECT_FALSE(Main()->IsWaitWindowShown());
}

TEST_F(MainPage, CompareShowsTheOutcome)
{
    g_OnBoardMode = 1;
    ReenterTab();
    Reveal({kCompare, kCompareLabel, kSendShell, kShellLabel});
    int64_t result = -1;
    // Captures result by reference, so changing the variable changes the next answer.
    MainPageMessages().Answer(WM_KPA_COMPARE_STATUS, [&](const KpaMessage&) { return result; });
    // A negative answer counts as a failed save; the 0 used next lets the comparison start.
    Click(kCompare);
    EXPECT_EQ(Main()->GetItemText(kCompareLabel), "Save Failed!");
    result = 0;
    Click(kCompare);
    EXPECT_EQ(Main()->GetItemText(kCompareLabel), "Start Comparing!");
    Click(kSendShell);
    // No reply to the shell command is set up here, so the label reads NG although the command
    // counts as sent.
    EXPECT_EQ(Main()->GetItemText(kShellLabel), "NG");
    EXPECT_TRUE(Main()->IsShellSent());
    EXPECT_EQ(MainPageMessages().Of(WM_KPA_SEND_SHELL).size(), 1u);
}

TEST_F(MainPage, SettingFileStoresTheChosenPath)
{
    g_OnBoardMode = 1;
    ReenterTab();
    Reveal({kSettingFile, kCompareFileEdit});
    const std::string path = State().Path("saved.txt");
    State().Files().PushPath(path);
    Click(kSettingFile);
    EXPECT_EQ(Main()->GetReadbackFilePath(), path);
    EXPECT_EQ(Main()->GetItemText(kCompareFileEdit), path);
    EXPECT_EQ(GetProfileString(kSection, "ReadbackFilePath"), path);
    const auto requests = State().Files().Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The dialog asks to open, not to save, yet a file that does not exist is accepted: nothing
    // creates saved.txt.
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(requests[0].defaultExt, "txt");
}

TEST_F(MainPage, CountryTextByCode)
{
    ASSERT_TRUE(WriteProfileString(kSection, "CountryType", "EU"));
    ReenterTab();
    // Codes 0 to 3 have fixed texts and 255 gives the text stored in the profile. The other values
    // tried give an empty text.
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "KR"}, {1, "EU"}, {2, "IN"}, {3, "ETC"}, {4, ""}, {-1, ""}, {255, "EU"}};
    // The texts must be available without the page's window too.
    LeaveTab();
    for (const auto& c : cases)
        EXPECT_EQ(Main()->GetCountryText(c.code), c.text) << c.code;
}

TEST_F(MainPage, XmlListsStoreTheirTextsWhenLeft)
{
    Reveal({kAmpTypeList, kCountryList, kStandList});
    Main()->ComboAddString(kAmpTypeList, "AMP_A");
    Main()->ComboAddString(kAmpTypeList, "AMP_B");
    Main()->ComboAddString(kCountryList, "KR");
    Main()->ComboAddString(kStandList, "stand");
    Main()->ComboAddString(kStandList, "wallmount");
    MainPageMessages().Clear();

    // A list stores its text when it loses the focus, so it must have the focus before the
    // selection is set and the focus moves on.
    Main()->SetFocusItem(kAmpTypeList);
    Main()->ComboSetCurSel(kAmpTypeList, 1);
    Main()->SetFocusItem(kCountryList);
    EXPECT_EQ(Main()->GetAmpTypeText(), "AMP_B");
    EXPECT_EQ(GetProfileString(kSection, "AmpType"), "AMP_B");

    // The country list already has the focus from the step above; moving on to the stand list
    // stores its text.
    Main()->ComboSetCurSel(kCountryList, 0);
    Main()->SetFocusItem(kStandList);
    EXPECT_EQ(Main()->GetCountryText(255), "KR");
    EXPECT_EQ(GetProfileString(kSection, "CountryType"), "KR");

    // A user's choice stores the index; leaving the list stores the text over it.
    Main()->ComboSetCurSel(kStandList, 0);
    // The Down key below has to reach this list, with entry 0 selected, to count as a user's
    // choice of entry 1.
    ASSERT_EQ(Main()->GetFocusId(), kStandList);
    Press(kStandList, Qt::Key_Down);
    EXPECT_EQ(Main()->GetStandIndex(), 1);
    EXPECT_EQ(Main()->GetStandText(), "wallmount");
    EXPECT_EQ(GetProfileString(kSection, "BqXmlFilename"), "1");
    Main()->SetFocusItem(kSerialSetup);
    // The same profile entry held the index "1" a moment ago; leaving the list replaces it with
    // the text.
    EXPECT_EQ(GetProfileString(kSection, "BqXmlFilename"), "wallmount");
    DeliverPosted();
    EXPECT_EQ(MainPageMessages().Of(WM_KPA_AMP_TYPE_CHANGED).size(), 1u);
}

TEST_F(MainPage, CountryBoxesKeepTheirBits)
{
    Reveal({kCountryKr, kCountryEu, kCountryIn, kCountryEtc});
    // Each box toggles its own bit and leaves the others alone: 8, then 8 + 2 = 10, then 11. The
    // second click on the first box takes its 8 away again and leaves 3.
    const struct {
        int id;
        int bits;  // after the click
    } clicks[] = {{kCountryKr, 8}, {kCountryIn, 8 | 2}, {kCountryEtc, 8 | 2 | 1}, {kCountryKr, 2 | 1}};
    for (const auto& c : clicks) {
        Click(c.id);
        EXPECT_EQ(Main()->GetCountryBits(), c.bits) << c.id;
        EXPECT_EQ(GetProfileInt(kSection, "CountryType", -1), c.bits) << c.id;
    }
}

TEST_F(MainPage, UiResetWritesTheResetBitAndTellsTheMainWindow)
{
    Click(kTwoChipMode);
    Reveal({kUiReset2});
    // A value other than zero, so that the clearing at the end can be seen.
    g_RegisterImage2[0x17] = 0x9F;
    // Stays at -1 if the message never arrives. Otherwise it records the reset register at that
    // moment, because the main window clears the image straight afterwards.
    int bitWhenTold = -1;
    MainPageMessages().Answer(WM_KPA_RESET_CHIP, [&](const KpaMessage& msg) {
        bitWhenTold = g_RegisterImage2[0x0B];
        // Passed on to the real main window, which does the clearing checked at the end.
        return SendKpaMessage(&Window(), msg);
    });
    Bridge().ExpectPackets([&] { Click(kUiReset2); }, {{0x8D, 0x03, 0x56, 0x0B, 0x01}});
    EXPECT_EQ(bitWhenTold, 1);
    const auto resets = MainPageMessages().Of(WM_KPA_RESET_CHIP);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].wParam, 1);
    // The main window then cleared chip 2's image.
    EXPECT_EQ(g_RegisterImage2[0x0B], 0);
    EXPECT_EQ(g_RegisterImage2[0x17], 0);
}

TEST_F(MainPage, AUsbLinkThatDoesNotOpenSaysSo)
{
    Reveal({kSerial, kAtmel});
    Click(kAtmel);
    // The choice is stored even though the link did not open.
    EXPECT_EQ(GetProfileInt(kSection, "Interface", -1), 2);
    EXPECT_FALSE(Main()->IsItemEnabled(kSerialSetup));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Fail to Open USB"});
    EXPECT_FALSE(Dm().IsConnected());
    // A saved port lets the return to serial connect without asking for one.
    ASSERT_TRUE(WriteProfileString(kSection, "PortInfo", "USB Serial Port (COM3);38400;8;0;0;"));
    Click(kSerial);
    EXPECT_TRUE(Main()->IsItemEnabled(kSerialSetup));
    EXPECT_TRUE(Dm().IsConnected());
}

}  // namespace
