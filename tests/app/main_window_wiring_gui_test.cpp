// The Main page inside the real main window: its tab, its messages and the busy
// pump, against the simulated bridge on a pty.
#include "app/ui/kpa_cp_dlg.h"

#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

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

// In two-chip mode a page pair fills the window down to its foot; the main
// window's own controls ("Save Status", "Load Status", the manual register
// fields, Connect, "Show Log") still take the clicks on them on every tab.
TEST_F(MainPageInMainWindow, TheMainWindowsControlsTakeTheirClicksOnEveryTab)
{
    Click(PageId::Main, kTwoChipMode);
    DeliverPosted();
    QWidget* main = Window().GetWindow();
    const int tabs[][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}, {1, 1}, {1, 2}, {2, 0}};
    for (const auto& tab : tabs) {
        ShowTab(tab[0], tab[1]);
        QCoreApplication::processEvents();
        for (int id : {1001, 1002, 1003, 1004, 1006, 1007, 1008, 1010, 1011, 1012, 1013, 1019, 1020, 1021, 1022}) {
            QWidget* control = Control(kMainWindowControls, id);
            ASSERT_NE(control, nullptr) << id;
            QWidget* hit = main->childAt(control->geometry().center());
            EXPECT_TRUE(hit == control || control->isAncestorOf(hit))
                << "tab " << tab[0] << "." << tab[1] << ": id" << id << " is under "
                << (hit ? hit->objectName().toStdString() : std::string("nothing"));
        }
    }
}

}  // namespace
