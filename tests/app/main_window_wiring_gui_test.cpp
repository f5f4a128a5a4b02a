// The Main page inside the real main window: its tab, its messages and the busy
// pump, against the simulated bridge on a pty.
#include "app/ui/kpa_cp_dlg.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

#include "app/ui/main_dlg.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_message_box.h"
#include "res/main_page_template.h"
#include "tests/app/main_test_fixture.h"

using namespace main_page_ids;

namespace {

class MainPageInMainWindow : public BridgeFixture {
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        ::setenv("XDG_RUNTIME_DIR", m_temp.c_str(), 1);
        SetMessageBox(&m_boxes);
        m_dlg = std::make_unique<CKPA_CPDlg>(BuiltInPages(), "1.0.0");
        m_dlg->SetModuleFolder(m_temp);
    }
    void TearDown() override
    {
        if (m_dlg && !m_dlg->IsClosed())
            m_dlg->OnClose();
        m_dlg.reset();
        SetMessageBox(nullptr);
        // The main window made itself the link's host; give it back to the fixture.
        Dm().SetMainWindow(&m_host);
        SetUserNotify(&m_host);
        BridgeFixture::TearDown();
    }
    void Start()
    {
        ASSERT_TRUE(m_dlg->CreateMainWindow());
        m_dlg->ShowWindow(true);
        ASSERT_NE(MainPage(), nullptr);
        ASSERT_TRUE(MainPage()->HasWindow());
    }
    CMainDlg* MainPage() { return static_cast<CMainDlg*>(m_dlg->Page(PageId::Main)); }
    void ClickTab(int row, int index)
    {
        QWidget* tabRow = m_dlg->GetControl(CKPA_CPDlg::TabRowControl(row));
        auto* tab = tabRow->findChild<QToolButton*>(QStringLiteral("tab%1").arg(index));
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton);
    }
    void DeliverPosted()
    {
        while (m_dlg->QueuedCount() > 0)
            QCoreApplication::processEvents();
    }

    CScriptedMessageBox m_boxes;
    std::unique_ptr<CKPA_CPDlg> m_dlg;
};

TEST_F(MainPageInMainWindow, ReturningToTheTabReloadsAddressesAndReopensTheBridgeSpeed)
{
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "PortInfo", "USB Serial Port (COM3);115200;8;0;0;"));
    Start();
    DeliverPosted();
    ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
    ASSERT_TRUE(Dm().OpenSerial(kCom, 115200, 0, 8, 0));
    ASSERT_EQ(m_sim.LineSpeed(), 115200);
    MainPage()->SetItemText(kSlaveEdit1, "70");  // typed, never "Set"

    ClickTab(0, 1);
    EXPECT_FALSE(MainPage()->HasWindow());
    ClickTab(0, 0);
    ASSERT_TRUE(MainPage()->HasWindow());
    DeliverPosted();
    EXPECT_EQ(MainPage()->GetItemText(kSlaveEdit1), "54");
    EXPECT_TRUE(Dm().IsConnected());
    EXPECT_EQ(m_sim.LineSpeed(), 38400);
}

TEST_F(MainPageInMainWindow, InitializeReturnsWhenTheDownloadRequestEnds)
{
    // A saved port: start-up opens it instead of asking with Set Port.
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "PortInfo", "USB Serial Port (COM3);38400;8;0;0;"));
    Start();
    EXPECT_TRUE(Dm().IsConnected());
    auto* button = qobject_cast<QAbstractButton*>(MainPage()->GetControl(kInitialize1));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(g_DownloadBusy, 0);
    EXPECT_EQ(g_DownloadFilePath.Get(), "Default.cfg");
    g_DownloadFilePath.Set("");
    button->click();
    EXPECT_EQ(g_DownloadBusy, 0);
    EXPECT_EQ(g_DownloadFilePath.Get(), "Default.cfg");
}

}  // namespace
