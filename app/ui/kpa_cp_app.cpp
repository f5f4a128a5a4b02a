#include "app/ui/kpa_cp_app.h"

#include "app/ui/kpa_cp_dlg.h"
#include "link/device_manager.h"

bool CKPA_CPApp::InitInstance()
{
    if (!m_instanceLock.Acquire(kInstanceName))
        return false;
    // The profile lives under ConfigHome()/Orvexa (platform/profile_store.h).
    CDeviceManager::GetInstance().SetApplicationSerialPort(&m_serialPort);
    {
        CKPA_CPDlg dialog;
        if (dialog.CreateMainWindow())
            dialog.RunModal();
    }
    CDeviceManager::GetInstance().SetApplicationSerialPort(nullptr);
    return false;
}
