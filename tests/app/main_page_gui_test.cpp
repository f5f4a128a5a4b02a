// The Main page as a real widget against the simulated bridge on a pty.
#include "app/ui/main_dlg.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/paths.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_file_dialog.h"
#include "res/main_page_template.h"
#include "tests/app/main_test_fixture.h"

using namespace main_page_ids;

namespace {

constexpr const char* kSection = "KPA_CPDlg";

class MainPage : public BridgeFixture {
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        m_mainWindow.resize(1200, 600);
        m_mainWindow.show();
        // Keys reach the edit that has the focus only in the active window.
        m_mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_mainWindow));
    }
    void TearDown() override
    {
        m_page.DestroyWindow();
        DeliverPosted();
        BridgeFixture::TearDown();
    }
    void CreatePage()
    {
        ASSERT_TRUE(m_page.Create(&m_mainWindow));
        m_page.ShowWindow(true);
        DeliverPosted();
    }
    // Lets the event loop hand over what the page posted.
    void DeliverPosted()
    {
        while (m_target.QueuedCount() > 0)
            QCoreApplication::processEvents();
    }
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(m_page.GetControl(id)); }
    void Click(int id)
    {
        ASSERT_NE(Button(id), nullptr) << id;
        Button(id)->click();
    }
    void Press(int id, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_page.SetFocusItem(id);
        QTest::keyClick(m_page.GetControl(id), key, modifiers);
    }

    QWidget m_mainWindow;
    CMainDlg m_page{&m_target};
};

TEST_F(MainPage, StartUpOpensTheSavedPortAtTheBridgeSpeed)
{
    ASSERT_TRUE(WriteProfileString(kSection, "PortInfo", "USB Serial Port (COM3);115200;8;0;0;"));
    CreatePage();
    m_page.ApplyInterface(1);
    EXPECT_TRUE(Dm().IsConnected());
    EXPECT_EQ(m_sim.LineSpeed(), 38400);
    EXPECT_EQ(GetProfileString(kSection, "PortInfo"), "USB Serial Port (COM3);38400;8;0;0;");
    EXPECT_EQ(GetProfileInt(kSection, "Interface", -1), 0);
    EXPECT_TRUE(m_page.IsItemEnabled(kSerialSetup));
    EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(MainPage, StartUpWithoutASavedPortRunsSetPort)
{
    CreatePage();
    std::vector<std::string> ports;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowTitle() != QStringLiteral("Set Port"))
                continue;
            auto* list = top->findChild<QComboBox*>(QStringLiteral("id1000"));
            for (int i = 0; list && i < list->count(); ++i)
                ports.push_back(list->itemText(i).toStdString());
            if (list)
                list->setCurrentIndex(list->findText(QStringLiteral("(COM3)"), Qt::MatchEndsWith));
            top->findChild<QPushButton*>(QStringLiteral("id1"))->click();
        }
    });
    m_page.ApplyInterface(1);
    ASSERT_FALSE(ports.empty());
    EXPECT_TRUE(Dm().IsConnected());
    const std::string saved = GetProfileString(kSection, "PortInfo");
    EXPECT_NE(saved.find("(COM3);38400;8;0;0;"), std::string::npos) << saved;
    EXPECT_EQ(m_sim.LineSpeed(), 38400);
}

TEST_F(MainPage, InitHidesTheFixedGroupsAndShowsTheRest)
{
    CreatePage();
    for (int id : {kControlModeFrame, kEvm, kOnBoard, kReadback, kSaveReadback, kSendShell, kShellLabel, kCompare,
                   kCompareLabel, kCompareFileLabel, kCompareFileEdit, kSettingFile, kRollback, kSerial, kCypress,
                   kAtmel, kExit, kUiReset1, kUiReset2, kCountryKr, kCountryEu, kCountryIn, kCountryEtc,
                   // one-chip mode
                   kSlaveEdit2, kSoundOff2, kInitialize2, kBtl2, kChipLabel1, kSaveStatus1, kLoadStatus2})
        EXPECT_FALSE(m_page.IsItemShown(id)) << id;
    for (int id : {kSerialSetup, kInputPort, kMixer, kPreprocessor, kVolume, kOutputPort, kDrc, kSoundOff1,
                   kTwoChipMode, kBtl1, kInitialize1, kSlaveAddressSet, kSlaveEdit1})
        EXPECT_TRUE(m_page.IsItemShown(id)) << id;
    EXPECT_TRUE(m_page.GetCheck(kSerial));
    EXPECT_EQ(m_page.GetItemText(kSlaveEdit1), "54");
    EXPECT_EQ(m_page.GetItemText(kSlaveEdit2), "56");
    EXPECT_FALSE(m_page.IsItemEnabled(kSlaveEdit1));
    EXPECT_EQ(m_page.GetItemText(kChipLabel1), "#1");
    EXPECT_FALSE(m_page.IsItemEnabled(kReadback));
    const QString latency = QString::fromStdString(m_page.GetItemText(kLatencyLabel));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^USB Latancy as 1 ms\\[cnt = \\d+\\]$")).match(latency).hasMatch())
        << latency.toStdString();
    ASSERT_EQ(m_target.Of(WM_KPA_SET_CONTROL_MODE).size(), 1u);
    EXPECT_EQ(m_target.Of(WM_KPA_SET_CONTROL_MODE)[0].wParam, 22);
    EXPECT_EQ(m_target.Of(WM_KPA_SET_CONTROL_MODE)[0].lParam, 0);
    EXPECT_EQ(m_page.GetReadbackFilePath(), DocumentsFolder() + "/Default_Readback_Status.txt");
}

TEST_F(MainPage, SoundOffWritesVolumeThenTheTwoFields)
{
    OpenBridge();
    g_RegisterImage1[0x34] = 0xFF;
    g_RegisterImage1[0x35] = 0xFF;
    CreatePage();
    Click(kSoundOff1);
    EXPECT_EQ(m_page.GetItemText(kSoundOff1), "Sound ON");
    // Bits 1-0 cleared in each: 0xFF & ~0x03.
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 0x03, 0x54, 0x0C, 0xFF},
                                                  {0x8D, 0x03, 0x54, 0x34, 0xFC},
                                                  {0x8D, 0x03, 0x54, 0x35, 0xFC}}));
    m_sim.ClearRecords();
    Click(kSoundOff1);
    EXPECT_EQ(m_page.GetItemText(kSoundOff1), "Sound OFF");
    // 0x34 bits 1-0 = 3, 0x35 bits 1-0 = 2, over 0xFC.
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 0x03, 0x54, 0x0C, 0x00},
                                                  {0x8D, 0x03, 0x54, 0x34, 0xFF},
                                                  {0x8D, 0x03, 0x54, 0x35, 0xFE}}));
}

TEST_F(MainPage, BtlSwitchesWriteTheirPairPerChip)
{
    OpenBridge();
    g_TwoChipMode = 1;
    CreatePage();
    const struct {
        int id;
        uint8_t slave;
        std::vector<Bytes> on, off;
    } cases[] = {
        {kBtl1, 0x54, {{0x8D, 3, 0x54, 0x3E, 0x00}, {0x8D, 3, 0x54, 0x3F, 0x09}},
         {{0x8D, 3, 0x54, 0x3E, 0x08}, {0x8D, 3, 0x54, 0x3F, 0x1A}}},
        {kBtl2, 0x56, {{0x8D, 3, 0x56, 0x3E, 0x00}, {0x8D, 3, 0x56, 0x3F, 0x09}},
         {{0x8D, 3, 0x56, 0x3E, 0x08}, {0x8D, 3, 0x56, 0x3F, 0x1A}}},
    };
    for (const auto& c : cases) {
        m_sim.ClearRecords();
        Click(c.id);
        EXPECT_EQ(PacketsSoFar(), c.on) << c.id;
        m_sim.ClearRecords();
        Click(c.id);
        EXPECT_EQ(PacketsSoFar(), c.off) << c.id;
    }
    EXPECT_EQ(g_RegisterImage2[0x3F], 0x1A);
}

TEST_F(MainPage, ShowingThePageRebuildsTheSwitchesFromTheImages)
{
    g_RegisterImage1[0x3E] = 0x00;
    g_RegisterImage1[0x3F] = 0x09;
    g_RegisterImage1[0x0C] = 0x00;
    CreatePage();
    EXPECT_TRUE(m_page.GetCheck(kBtl1));
    EXPECT_FALSE(m_page.GetCheck(kSoundOff1));
    EXPECT_EQ(m_page.GetItemText(kSoundOff1), "Sound OFF");
    m_page.DestroyWindow();
    g_RegisterImage1[0x3F] = 0x1A;
    g_RegisterImage1[0x0C] = 0xFF;
    CreatePage();
    EXPECT_FALSE(m_page.GetCheck(kBtl1));
    EXPECT_TRUE(m_page.GetCheck(kSoundOff1));
    EXPECT_EQ(m_page.GetItemText(kSoundOff1), "Sound ON");
    EXPECT_TRUE(m_sim.Packets().empty());
}

TEST_F(MainPage, SlaveEditsTakeOnlyHexKeys)
{
    CreatePage();
    Click(kSlaveAddressSet);
    EXPECT_EQ(m_page.GetItemText(kSlaveAddressSet), "Set");
    ASSERT_TRUE(m_page.IsItemEnabled(kSlaveEdit1));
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
        m_page.SetItemText(kSlaveEdit1, "5");
        Press(kSlaveEdit1, c.key, c.modifiers);
        EXPECT_EQ(m_page.GetItemText(kSlaveEdit1), c.after) << c.key;
    }
    m_page.SetItemText(kSlaveEdit1, "54");
    Press(kSlaveEdit1, Qt::Key_Home);
    Press(kSlaveEdit1, Qt::Key_Delete);
    EXPECT_EQ(m_page.GetItemText(kSlaveEdit1), "4");
    // Enter set nothing and wrote nothing.
    EXPECT_EQ(g_SlaveAddress[0], 0x54);
    EXPECT_EQ(GetProfileString(kSection, "Slave address0", "none"), "none");
}

TEST_F(MainPage, SetStoresValidAddressesAndKeepsTheOldOneForBadText)
{
    CreatePage();
    Click(kSlaveAddressSet);
    m_page.SetItemText(kSlaveEdit1, "60");
    m_page.SetItemText(kSlaveEdit2, "");
    Click(kSlaveAddressSet);
    EXPECT_EQ(m_page.GetItemText(kSlaveAddressSet), "Slave address");
    EXPECT_FALSE(m_page.IsItemEnabled(kSlaveEdit1));
    EXPECT_EQ(g_SlaveAddress[0], 0x60);
    EXPECT_EQ(GetProfileString(kSection, "Slave address0"), "60");
    // An empty address is not the general call 0x00: the old one stays.
    EXPECT_EQ(g_SlaveAddress[1], 0x56);
    EXPECT_EQ(m_page.GetItemText(kSlaveEdit2), "56");
    EXPECT_EQ(GetProfileString(kSection, "Slave address1", "none"), "none");
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"Invalid Hexa string"});
}

TEST_F(MainPage, ABrokenSavedAddressKeepsTheAddressInUse)
{
    ASSERT_TRUE(WriteProfileString(kSection, "Slave address1", "5#"));
    g_SlaveAddress[1] = 0x58;
    CreatePage();
    EXPECT_EQ(g_SlaveAddress[1], 0x58);
    EXPECT_EQ(m_page.GetItemText(kSlaveEdit2), "58");
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"Invalid Hexa string"});
    EXPECT_EQ(g_SlaveAddress[0], 0x54);
}

TEST_F(MainPage, ReenteringTheTabReloadsAddressesAndLinkMode)
{
    ASSERT_TRUE(WriteProfileString(kSection, "Slave address0", "5a"));
    CreatePage();
    EXPECT_EQ(g_SlaveAddress[0], 0x5A);
    Click(kSlaveAddressSet);
    m_page.SetItemText(kSlaveEdit1, "70");  // typed, never "Set"
    m_page.DestroyWindow();
    DeliverPosted();
    m_target.m_messages.clear();

    CreatePage();
    EXPECT_EQ(m_page.GetItemText(kSlaveEdit1), "5a");
    EXPECT_EQ(g_SlaveAddress[0], 0x5A);
    EXPECT_FALSE(m_page.IsItemEnabled(kSlaveEdit1));
    const auto modes = m_target.Of(WM_KPA_SET_CONTROL_MODE);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].lParam, 0);
    ASSERT_EQ(m_target.Of(WM_KPA_MAIN_COMMAND).size(), 1u);
    EXPECT_EQ(m_target.Of(WM_KPA_MAIN_COMMAND)[0].wParam, KPA_CMD_TWO_CHIP_LAYOUT);
}

TEST_F(MainPage, InitializeStartsOneDownloadAndReturnsWhenItEnds)
{
    CreatePage();
    int nested = 0;
    m_target.m_actions[WM_KPA_START_DOWNLOAD] = [&](const KpaMessage&) {
        // A second press while the download runs, then the worker's end.
        QTimer::singleShot(0, [&] {
            ++nested;
            Click(kInitialize1);
            QTimer::singleShot(0, [] { g_DownloadBusy = 0; });
        });
        return int64_t{0};
    };
    Click(kInitialize1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(g_DownloadBusy, 0);
    g_TwoChipMode = 1;
    m_target.m_actions[WM_KPA_START_DOWNLOAD] = [](const KpaMessage&) {
        g_DownloadBusy = 0;
        return int64_t{0};
    };
    Click(kTwoChipMode);
    Click(kInitialize2);
    const auto downloads = m_target.Of(WM_KPA_START_DOWNLOAD);
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(downloads[0].wParam, 1);
    EXPECT_EQ(downloads[0].text, "Default.cfg");
    EXPECT_EQ(downloads[1].text, "Default #2.cfg");

    g_DownloadBusy = 1;  // another page's download runs
    Click(kInitialize1);
    EXPECT_EQ(m_target.Of(WM_KPA_START_DOWNLOAD).size(), 2u);
    g_DownloadBusy = 0;
}

TEST_F(MainPage, TwoChipModeShowsTheChip2Controls)
{
    CreatePage();
    m_target.m_messages.clear();
    Click(kTwoChipMode);
    EXPECT_EQ(g_TwoChipMode, 1);
    for (int id : {kSlaveEdit2, kSoundOff2, kInitialize2, kBtl2, kChipLabel1, kChipLabel2, kChipFrame1,
                   kChipFrame2, kSaveStatus1, kSaveStatus2, kLoadStatus1, kLoadStatus2})
        EXPECT_TRUE(m_page.IsItemShown(id)) << id;
    DeliverPosted();
    ASSERT_EQ(m_target.Of(WM_KPA_MAIN_COMMAND).size(), 1u);
    EXPECT_EQ(m_target.Of(WM_KPA_MAIN_COMMAND)[0].wParam, KPA_CMD_TWO_CHIP_LAYOUT);
    EXPECT_EQ(m_target.Of(WM_KPA_MAIN_COMMAND)[0].lParam, 1);

    // A loaded file switches the mode off; the page follows it.
    g_TwoChipMode = 0;
    m_page.UpdateTwoChipControls();
    EXPECT_FALSE(m_page.GetCheck(kTwoChipMode));
    EXPECT_FALSE(m_page.IsItemShown(kSoundOff2));
    m_page.DestroyWindow();
    g_TwoChipMode = 1;
    m_page.UpdateTwoChipControls();  // no window: nothing happens
    EXPECT_FALSE(m_page.HasWindow());
}

TEST_F(MainPage, PageButtonsAskForTheirPages)
{
    CreatePage();
    m_target.m_messages.clear();
    const struct {
        int id;
        int command;
    } cases[] = {{kInputPort, 1}, {kMixer, 2}, {kPreprocessor, 3}, {kVolume, 4}, {kOutputPort, 5}, {kDrc, 6}};
    for (const auto& c : cases)
        Click(c.id);
    DeliverPosted();
    const auto commands = m_target.Of(WM_KPA_MAIN_COMMAND);
    ASSERT_EQ(commands.size(), std::size(cases));
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(commands[i].wParam, cases[i].command);
}

TEST_F(MainPage, StatusButtonsSendTheirChip)
{
    g_TwoChipMode = 1;
    CreatePage();
    Click(kSaveStatus2);
    Click(kLoadStatus1);
    ASSERT_EQ(m_target.Of(WM_KPA_SAVE_CHIP_STATUS).size(), 1u);
    EXPECT_EQ(m_target.Of(WM_KPA_SAVE_CHIP_STATUS)[0].wParam, 1);
    ASSERT_EQ(m_target.Of(WM_KPA_LOAD_CHIP_STATUS).size(), 1u);
    EXPECT_EQ(m_target.Of(WM_KPA_LOAD_CHIP_STATUS)[0].wParam, 0);
}

TEST_F(MainPage, ReadbackWaitsUntilItsEnd)
{
    g_OnBoardMode = 1;
    CreatePage();
    EXPECT_EQ(m_page.GetItemText(kLatencyLabel).rfind("USB Latancy as 1 ms[cnt = ", 0), 0u);
    ASSERT_TRUE(m_page.IsItemEnabled(kReadback));
    Click(kReadback);
    EXPECT_FALSE(m_mainWindow.isEnabled());
    EXPECT_TRUE(m_page.IsWaitWindowShown());
    EXPECT_FALSE(m_page.IsItemEnabled(kSaveReadback));
    m_page.OnReadbackEnd();
    EXPECT_TRUE(m_mainWindow.isEnabled());
    EXPECT_FALSE(m_page.IsWaitWindowShown());
    EXPECT_TRUE(m_page.IsItemEnabled(kSaveReadback));
    DeliverPosted();
    ASSERT_EQ(m_target.Of(WM_KPA_START_READBACK).size(), 1u);
    EXPECT_EQ(m_target.Of(WM_KPA_START_READBACK)[0].wParam, 0);

    // The link went back to the bridge: nothing can answer, so the wait ends at once.
    g_OnBoardMode = 0;
    Click(kReadback);
    EXPECT_TRUE(m_mainWindow.isEnabled());
    EXPECT_FALSE(m_page.IsWaitWindowShown());
    g_OnBoardMode = 0;
}

TEST_F(MainPage, CompareShowsTheOutcome)
{
    g_OnBoardMode = 1;
    CreatePage();
    int64_t result = -1;
    m_target.m_actions[WM_KPA_COMPARE_STATUS] = [&](const KpaMessage&) { return result; };
    Click(kCompare);
    EXPECT_EQ(m_page.GetItemText(kCompareLabel), "Save Failed!");
    result = 0;
    Click(kCompare);
    EXPECT_EQ(m_page.GetItemText(kCompareLabel), "Start Comparing!");
    Click(kSendShell);
    EXPECT_EQ(m_page.GetItemText(kShellLabel), "NG");
    EXPECT_TRUE(m_page.IsShellSent());
    EXPECT_EQ(m_target.Of(WM_KPA_SEND_SHELL).size(), 1u);
}

TEST_F(MainPage, SettingFileStoresTheChosenPath)
{
    g_OnBoardMode = 1;
    CScriptedFileDialog script;
    SetFileDialog(&script);
    CreatePage();
    const std::string path = m_temp + "/saved.txt";
    script.PushPath(path);
    Click(kSettingFile);
    SetFileDialog(nullptr);
    EXPECT_EQ(m_page.GetReadbackFilePath(), path);
    EXPECT_EQ(m_page.GetItemText(kCompareFileEdit), path);
    EXPECT_EQ(GetProfileString(kSection, "ReadbackFilePath"), path);
    ASSERT_EQ(script.Requests().size(), 1u);
    EXPECT_FALSE(script.Requests()[0].save);
    EXPECT_EQ(script.Requests()[0].defaultExt, "txt");
}

TEST_F(MainPage, CountryTextByCode)
{
    ASSERT_TRUE(WriteProfileString(kSection, "CountryType", "EU"));
    CreatePage();
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "KR"}, {1, "EU"}, {2, "IN"}, {3, "ETC"}, {4, ""}, {-1, ""}, {255, "EU"}};
    m_page.DestroyWindow();
    for (const auto& c : cases)
        EXPECT_EQ(m_page.GetCountryText(c.code), c.text) << c.code;
}

}  // namespace

namespace {

TEST_F(MainPage, XmlListsStoreTheirTextsWhenLeft)
{
    CreatePage();
    // Shown as the main window does with its XML flag set.
    for (int id : {kAmpTypeList, kCountryList, kStandList})
        m_page.ShowItem(id, true);
    m_page.ComboAddString(kAmpTypeList, "AMP_A");
    m_page.ComboAddString(kAmpTypeList, "AMP_B");
    m_page.ComboAddString(kCountryList, "KR");
    m_page.ComboAddString(kStandList, "stand");
    m_page.ComboAddString(kStandList, "wallmount");
    m_target.m_messages.clear();

    m_page.SetFocusItem(kAmpTypeList);
    m_page.ComboSetCurSel(kAmpTypeList, 1);
    m_page.SetFocusItem(kCountryList);
    EXPECT_EQ(m_page.GetAmpTypeText(), "AMP_B");
    EXPECT_EQ(GetProfileString(kSection, "AmpType"), "AMP_B");

    m_page.ComboSetCurSel(kCountryList, 0);
    m_page.SetFocusItem(kStandList);
    EXPECT_EQ(m_page.GetCountryText(255), "KR");
    EXPECT_EQ(GetProfileString(kSection, "CountryType"), "KR");

    // A user's choice stores the index; leaving the list stores the text over it.
    QComboBox* stand = qobject_cast<QComboBox*>(m_page.GetControl(kStandList));
    ASSERT_NE(stand, nullptr);
    m_page.ComboSetCurSel(kStandList, 0);
    ASSERT_EQ(m_page.GetFocusId(), kStandList);
    QTest::keyClick(stand, Qt::Key_Down);
    EXPECT_EQ(m_page.GetStandIndex(), 1);
    EXPECT_EQ(m_page.GetStandText(), "wallmount");
    EXPECT_EQ(GetProfileString(kSection, "BqXmlFilename"), "1");
    m_page.SetFocusItem(kSerialSetup);
    EXPECT_EQ(GetProfileString(kSection, "BqXmlFilename"), "wallmount");
    DeliverPosted();
    EXPECT_EQ(m_target.Of(WM_KPA_AMP_TYPE_CHANGED).size(), 1u);
}

TEST_F(MainPage, CountryBoxesKeepTheirBits)
{
    CreatePage();
    const struct {
        int id;
        int bits;  // after the click
    } clicks[] = {{kCountryKr, 8}, {kCountryIn, 8 | 2}, {kCountryEtc, 8 | 2 | 1}, {kCountryKr, 2 | 1}};
    for (const auto& c : clicks) {
        Click(c.id);
        EXPECT_EQ(m_page.GetCountryBits(), c.bits) << c.id;
        EXPECT_EQ(GetProfileInt(kSection, "CountryType", -1), c.bits) << c.id;
    }
}

TEST_F(MainPage, UiResetWritesTheResetBitAndTellsTheMainWindow)
{
    OpenBridge();
    g_TwoChipMode = 1;
    CreatePage();
    Click(kUiReset2);
    EXPECT_EQ(g_RegisterImage2[0x0B], 1);
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 0x03, 0x56, 0x0B, 0x01}}));
    ASSERT_EQ(m_target.Of(WM_KPA_RESET_CHIP).size(), 1u);
    EXPECT_EQ(m_target.Of(WM_KPA_RESET_CHIP)[0].wParam, 1);
}

TEST_F(MainPage, AUsbLinkThatDoesNotOpenSaysSo)
{
    CreatePage();
    m_page.SetCheck(kAtmel, true);
    m_page.ApplyInterface(0);
    EXPECT_EQ(GetProfileInt(kSection, "Interface", -1), 2);
    EXPECT_FALSE(m_page.IsItemEnabled(kSerialSetup));
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"Fail to Open USB"});
    m_page.SetCheck(kSerial, true);
    ASSERT_TRUE(WriteProfileString(kSection, "PortInfo", "USB Serial Port (COM3);38400;8;0;0;"));
    m_page.ApplyInterface(0);
    EXPECT_TRUE(m_page.IsItemEnabled(kSerialSetup));
    EXPECT_TRUE(Dm().IsConnected());
}

}  // namespace
