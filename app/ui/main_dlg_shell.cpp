// The Main page's hidden groups: the TV-shell readback and compare, the XML
// attributes and the UI reset.
#include "app/ui/main_dlg.h"

#include <functional>
#include <string>

#include <QWidget>

#include "platform/ui/browse_file_dialog.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "platform/profile_keys.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_message_hub.h"
#include "platform/file_filter.h"
#include "res/main_page_template.h"

using namespace main_page_ids;

std::string CMainDlg::GetCountryText(int code) const
{
    switch (code) {
    case 0:
        return "KR";
    case 1:
        return "EU";
    case 2:
        return "IN";
    case 3:
        return "ETC";
    case 255:
        return m_strCountry;
    default:
        return {};
    }
}

void CMainDlg::OnReadback()
{
    if (!HasWindow())
        return;
    // Save stays off from here until OnReadbackEnd turns it on again.
    EnableItem(kSaveReadback, false);
    const WindowRect page = GetWindowRect();
    m_waitDlg.MoveWindow(page.width / 2, page.height / 2);
    m_waitDlg.ShowWindow(true);
    PostToMain(WM_KPA_START_READBACK, 0, 0);
    // window() is the top-level widget, so disabling it blocks input to everything inside it. It
    // is remembered before OnReadbackEnd can run, because that method enables exactly the window
    // kept here.
    m_disabledWindow = GetWindow()->window();
    m_disabledWindow->setEnabled(false);
    // Only the TV shell answers a readback; in EVM mode nothing is queued and no
    // end would ever come, so the wait ends here.
    if (!g_OnBoardMode)
        OnReadbackEnd();
}

void CMainDlg::OnReadbackEnd()
{
    EnableItem(kSaveReadback, true);
    m_waitDlg.ShowWindow(false);
    // The QPointer turns null if the window was destroyed during the wait, and then nothing is
    // enabled.
    if (m_disabledWindow)
        m_disabledWindow->setEnabled(true);
    m_disabledWindow.clear();
}

void CMainDlg::SetShellLabelText(const std::string& text)
{
    // The text is kept as well as shown, because the label goes away with the page's window while
    // the member stays.
    m_strShellLabel = text;
    SetItemText(kShellLabel, text);
}

void CMainDlg::OnShellAnswered()
{
    // A prompt that no "Send Shell" is waiting for must not turn the label to "OK".
    if (!m_bShellSent)
        return;
    SetShellLabelText("OK");
    m_bShellSent = false;
}

void CMainDlg::SetCompareText(const std::string& text)
{
    SetItemText(kCompareLabel, text);
}

void CMainDlg::OnSendShell()
{
    SendToMain(WM_KPA_SEND_SHELL);
    SetShellLabelText("NG");
    m_bShellSent = true;
}

void CMainDlg::OnCompare()
{
    SetItemText(kCompareLabel, "Start Comparing!");
    // The start text is set before the send, so a verdict written while the message is handled is
    // not overwritten. An answer other than -1 leaves the label as it then stands.
    if (SendToMain(WM_KPA_COMPARE_STATUS) == -1)
        SetItemText(kCompareLabel, "Save Failed!");
}

void CMainDlg::OnSettingFile()
{
    // An empty path ends the method early, so the kept path, the edit and the stored setting stay
    // in step.
    const std::string path = BrowseFile("txt", kTxtFileFilter, GetWindow(), false);
    if (path.empty())
        return;
    m_strReadbackFilePath = path;
    SetItemText(kCompareFileEdit, path);
    WriteProfileString(profile_keys::kMainSection, profile_keys::kReadbackFilePath, path);
}

void CMainDlg::OnUiReset(int chip)
{
    const uint8_t slave = g_SlaveAddress[chip];
    // WriteRegister is given no value, only the slave and the register number, so the 1 has to be
    // in the byte image before the call. The image is looked up by slave address, not by chip
    // number.
    ByteImageForSlave(slave)[0x0B] = 1;
    CDeviceManager::GetInstance().WriteRegister(slave, 0x0B);
    SendToMain(WM_KPA_RESET_CHIP, chip);
}

void CMainDlg::OnAmpTypeChanged()
{
    // The member is updated before the message is posted, so GetAmpTypeText already gives the new
    // text when the message is handled.
    m_strAmpType = GetItemText(kAmpTypeList);
    WriteProfileString(profile_keys::kMainSection, profile_keys::kAmpType, m_strAmpType);
    PostToMain(WM_KPA_AMP_TYPE_CHANGED, 0, 0);
}

void CMainDlg::OnStandChanged()
{
    m_nStandIndex = ComboGetCurSel(kStandList);
    m_strStand = GetItemText(kStandList);
    WriteProfileInt(profile_keys::kMainSection, profile_keys::kBqXmlFilename, m_nStandIndex);
}

void CMainDlg::OnCountryFocusLost()
{
    // GetCountryText returns this copy for code 255, so text typed into the list counts only once
    // the focus leaves it.
    m_strCountry = GetItemText(kCountryList);
    WriteProfileString(profile_keys::kMainSection, profile_keys::kCountryType, m_strCountry);
}

void CMainDlg::OnStandFocusLost()
{
    WriteProfileString(profile_keys::kMainSection, profile_keys::kBqXmlFilename, GetItemText(kStandList));
}

// Sets or clears one box's bit and stores the whole mask. With m_nCountryBits 0x05 and bit 0x04
// unticked, the inverted byte is 0xFB and the mask becomes 0x01; the other boxes' bits are
// untouched.
void CMainDlg::OnCountryBox(int id, uint8_t bit)
{
    if (GetCheck(id))
        m_nCountryBits |= bit;
    else
        m_nCountryBits &= static_cast<uint8_t>(~bit);
    WriteProfileInt(profile_keys::kMainSection, profile_keys::kCountryType, m_nCountryBits);
}
