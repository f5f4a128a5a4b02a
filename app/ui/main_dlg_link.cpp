// The Main page's link handling: interface choice, Set Port, EVM / On Board and
// the default-file downloads.
#include "app/ui/main_dlg.h"

#include <chrono>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include "app/default_cfg.h"
#include "state/shared_state.h"
#include "link/device_manager.h"
#include "link/saved_port.h"
#include "link/ui/setport_dlg.h"
#include "platform/c_format.h"
#include "platform/profile_keys.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_message_hub.h"
#include "platform/user_notify.h"
#include "res/main_page_template.h"
#include "res/setport_template.h"

using namespace main_page_ids;

namespace {


// The buttons that the TV-shell link mode enables.
constexpr int kShellButtons[] = {kReadback, kSaveReadback, kSendShell, kCompare, kRollback, kSettingFile};

}  // namespace

void CMainDlg::ApplyInterface(int startUp)
{
    int kind = INTERFACE_SERIAL;
    if (GetCheck(kCypress))
        kind = INTERFACE_CYPRESS_USB;
    else if (GetCheck(kAtmel))
        kind = INTERFACE_ATMEL_HID;
    WriteProfileInt(profile_keys::kMainSection, profile_keys::kInterface, kind);
    EnableItem(kSerialSetup, kind == INTERFACE_SERIAL);

    CDeviceManager& device = CDeviceManager::GetInstance();
    const bool connected = device.Connect(kind);
    if (kind != INTERFACE_SERIAL) {
        if (!connected)
            NotifyUser("Fail to Open USB");
        return;
    }
    if (ReopenSavedPort(device, startUp ? SavedPortUse::StartUp : SavedPortUse::Connect) ==
        SavedPortResult::NothingSaved)
        OnSerialSetup();
}

void CMainDlg::OnSerialSetup()
{
    CDeviceManager& device = CDeviceManager::GetInstance();
    CSetportDlg dialog;
    dialog.m_strPortList = device.EnumerateComPorts();
    if (dialog.DoModal(GetWindow()) == setport_ids::kOk)
        OpenAndSavePort(device, dialog.m_strPortInfo);
}

void CMainDlg::OnLinkMode(int onBoard)
{
    g_OnBoardMode = onBoard;
    PostToMain(WM_KPA_SET_CONTROL_MODE, 22, onBoard);
    for (int id : kShellButtons)
        EnableItem(id, onBoard != 0);
    const int changed = CDeviceManager::GetInstance().SetFtdiLatency();
    // (sic) "Latancy": the label reads as it always has.
    SetItemText(kLatencyLabel, onBoard ? StrPrintf("USB Latancy as %d ms[cnt = %d]", 1, changed)
                                       : StrPrintf("USB Latancy as 1 ms[cnt = %d]", changed));
}

void CMainDlg::OnDefaultDownload(int chip)
{
    // One download at a time, whichever button or page started it.
    if (g_DownloadBusy || !MainWindow())
        return;
    // A relative name: the worker takes it from the program's folder.
    const std::string fileName = DefaultCfgFileName(chip);
    const int repaint[2][4] = {{kSoundOff1, kSoundOff2, kInitialize2, kBtl2}, {kSoundOff2, kSoundOff1, kInitialize1, 0}};
    for (int id : repaint[chip]) {
        if (QWidget* control = GetControl(id))
            control->repaint();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_DownloadBusy = 1;
    // Chip 1's file goes to each chip its sections name, chip 2's to chip 2.
    g_LoadSelector = chip == 0 ? 255 : 1;
    KpaMessage message;
    message.message = WM_KPA_START_DOWNLOAD;
    message.wParam = 1;  // a coefficient file
    message.text = fileName;
    SendToMain(std::move(message));
    PumpWhileBusy();
}

void CMainDlg::PumpWhileBusy()
{
    if (m_busyPump) {
        m_busyPump();
        return;
    }
    while (g_DownloadBusy) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::yield();
    }
}
