/*
 * Takes the instance lock, then lends the serial port to the device manager while the main window
 * lives and withdraws it afterwards.
 */
#include "app/ui/kpa_cp_app.h"

#include "app/ui/kpa_cp_dlg.h"
#include "link/device_manager.h"
#include "platform/ui/qt_message_box.h"

bool CKPA_CPApp::InitInstance()
{
    switch (m_instanceLock.TryAcquire(kInstanceName)) {
    case CInstanceLock::Result::HeldElsewhere:
        return false;
    case CInstanceLock::Result::Failed:
        // Without the lock the single-instance rule cannot hold; do not start blind.
        GetMessageBox().Show(nullptr, "Cannot start KR44-5390F-A: " + m_instanceLock.Error(), kMessageBoxCaption,
                             MessageBoxButtons::Ok);
        m_exitCode = 1;
        return false;
    case CInstanceLock::Result::Acquired:
        break;
    }
    // The profile lives under ConfigHome()/Orvexa (platform/profile_store.h).
    CDeviceManager::GetInstance().SetApplicationSerialPort(&m_serialPort);
    {
        // The inner scope destroys the dialog before the port is withdrawn: its destructor waits
        // for the worker, which may still be using the port.
        CKPA_CPDlg dialog;
        if (dialog.CreateMainWindow())
            dialog.RunModal();
    }
    CDeviceManager::GetInstance().SetApplicationSerialPort(nullptr);
    return false;
}
