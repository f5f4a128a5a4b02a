// The Main page inside the real main window: its tab, its messages and the busy
// pump, against the simulated bridge on a pty.
#include "app/ui/kpa_cp_dlg.h"

#include <gtest/gtest.h>

#include "app/ui/main_dlg.h"
#include "link/device_manager.h"
#include "res/main_page_template.h"
#include "state/shared_state.h"
#include "tests/support/qt_main_window_fixture.h"

using namespace main_page_ids;

namespace {

using MainPageInMainWindow = MainWindowFixture;

TEST_F(MainPageInMainWindow, ReturningToTheTabReloadsAddressesAndReopensTheBridgeSpeed)
{
    CDeviceManager& dm = CDeviceManager::GetInstance();
    ASSERT_TRUE(dm.IsConnected());
    dm.Close();
    ASSERT_TRUE(dm.OpenSerial(CBridgeSession::kCom, 115200, 0, 8, 0));
    ASSERT_EQ(Bridge().Sim().LineSpeed(), 115200);
    Click(PageId::Main, kSlaveAddressSet);
    TypeInto(PageId::Main, kSlaveEdit1, "70");  // typed, never "Set"

    ShowTab(0, 1);
    EXPECT_FALSE(Page<CMainDlg>(PageId::Main)->HasWindow());
    ShowTab(0, 0);
    ASSERT_TRUE(Page<CMainDlg>(PageId::Main)->HasWindow());
    DeliverPosted();
    EXPECT_EQ(Page<CMainDlg>(PageId::Main)->GetItemText(kSlaveEdit1), "54");
    EXPECT_TRUE(dm.IsConnected());
    EXPECT_EQ(Bridge().Sim().LineSpeed(), 38400);
}

TEST_F(MainPageInMainWindow, InitializeReturnsWhenTheDownloadRequestEnds)
{
    EXPECT_TRUE(CDeviceManager::GetInstance().IsConnected());
    // No download workers: the main window ends the request at once.
    Click(PageId::Main, kInitialize1);
    EXPECT_EQ(g_DownloadBusy, 0);
    EXPECT_EQ(g_DownloadFilePath.Get(), "Default.cfg");
    g_DownloadFilePath.Set("");
    Click(PageId::Main, kInitialize1);
    EXPECT_EQ(g_DownloadBusy, 0);
    EXPECT_EQ(g_DownloadFilePath.Get(), "Default.cfg");
}

}  // namespace
