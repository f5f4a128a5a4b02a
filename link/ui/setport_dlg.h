#pragma once

#include <string>
#include <vector>

#include "platform/ui/qt_dialog.h"

// "Set Port": the user picks a COM port and its line settings; OK turns the choice
// into a PortInfo text ("USB Serial Port (COM5);38400;8;0;0;"). DoModal returns
// IDOK (the PortInfo text is then in m_strPortInfo) or IDCANCEL.
class CSetportDlg : public CDialog {
public:
    CSetportDlg();

    // Input: the friendly names of the present ports, as
    // CDeviceManager::EnumerateComPorts gives them; the list ends at an empty name.
    std::vector<std::string> m_strPortList;
    // Result of OK.
    std::string m_strPortInfo;

protected:
    bool OnInitDialog() override;
    bool PreTranslateKey(int focusId, QKeyEvent* event) override;

private:
    void OnOK();
};
