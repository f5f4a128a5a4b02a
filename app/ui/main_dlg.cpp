/*
 * Turns clicks on the Main page into messages for the main window or into register writes for one
 * of two chips, and keeps its boxes in step with shared state. The constructor only connects
 * handlers; OnInitDialog then fills the controls from the profile. The sound and BTL handlers send
 * to the address in g_SlaveAddress, so the addresses must be loaded before they run. They put the
 * new byte into the chip's register image and then have CDeviceManager send it, and OnShowWindow
 * reads the images back into the boxes. g_TwoChipMode decides whether chip 2's controls take part.
 */
#include "app/ui/main_dlg.h"

#include <optional>

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "state/shared_state.h"
#include "platform/ui/hex_key_filter.h"
#include "link/device_manager.h"
#include "link/hex_string.h"
#include "link/register_images.h"
#include "platform/c_format.h"
#include "platform/paths.h"
#include "platform/profile_keys.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_message_hub.h"
#include "platform/user_notify.h"
#include "res/main_page_template.h"
#include "res/wait_template.h"

using namespace main_page_ids;

namespace {


// The chip-2 controls that two-chip mode shows.
constexpr int kChip2Controls[] = {kChipLabel1, kChipLabel2, kChipFrame1, kChipFrame2, kSlaveEdit2,
                                  kSoundOff2,  kInitialize2, kBtl2};
// Shown with them by "2 Chip Mode" itself.
constexpr int kStatusButtons[] = {kSaveStatus1, kLoadStatus1, kSaveStatus2, kLoadStatus2};

}  // namespace

CMainDlg::CMainDlg(CMessageTarget* mainWindow) : CKpaPage(kMainPageTemplate, mainWindow), m_waitDlg(kWaitTemplate)
{
    OnClicked(kSerialSetup, [this] { OnSerialSetup(); });
    for (int id : {kSerial, kCypress, kAtmel})
        OnClicked(id, [this] { ApplyInterface(0); });
    const struct {
        int id;
        int command;
    } pages[] = {{kInputPort, KPA_CMD_SELECT_INPUT_PORT}, {kMixer, KPA_CMD_SELECT_MIXER},
                 {kPreprocessor, KPA_CMD_SELECT_PREPROCESSOR}, {kVolume, KPA_CMD_SELECT_VOLUME},
                 {kOutputPort, KPA_CMD_SELECT_OUTPUT_PORT}, {kDrc, KPA_CMD_SELECT_DRC}};
    for (const auto& page : pages) {
        // Copied into a local so that the lambda holds the number itself; the pages array is gone
        // when the constructor returns.
        const int command = page.command;
        OnClicked(page.id, [this, command] { PostToMain(WM_KPA_MAIN_COMMAND, command, 0); });
    }
    OnClicked(kExit, [this] {
        // Posted, as WM_CLOSE was: the main window closes after this handler returns.
        if (QWidget* window = GetWindow())
            QMetaObject::invokeMethod(window->window(), "close", Qt::QueuedConnection);
    });
    OnClicked(kSoundOff1, [this] { OnSoundSwitch(0); });
    OnClicked(kSoundOff2, [this] { OnSoundSwitch(1); });
    OnClicked(kTwoChipMode, [this] { OnTwoChipMode(); });
    OnClicked(kBtl1, [this] { OnBtlSwitch(0); });
    OnClicked(kBtl2, [this] { OnBtlSwitch(1); });
    OnClicked(kInitialize1, [this] { OnDefaultDownload(0); });
    OnClicked(kInitialize2, [this] { OnDefaultDownload(1); });
    OnClicked(kSlaveAddressSet, [this] { OnSlaveAddressSet(); });
    OnClicked(kSaveStatus1, [this] { SendToMain(WM_KPA_SAVE_CHIP_STATUS, 0); });
    OnClicked(kSaveStatus2, [this] { SendToMain(WM_KPA_SAVE_CHIP_STATUS, 1); });
    OnClicked(kLoadStatus1, [this] { SendToMain(WM_KPA_LOAD_CHIP_STATUS, 0); });
    OnClicked(kLoadStatus2, [this] { SendToMain(WM_KPA_LOAD_CHIP_STATUS, 1); });
    OnClicked(kEvm, [this] { OnLinkMode(0); });
    OnClicked(kOnBoard, [this] { OnLinkMode(1); });
    OnClicked(kReadback, [this] { OnReadback(); });
    OnClicked(kSaveReadback, [this] { PostToMain(WM_KPA_START_READBACK, 1, 0); });
    OnClicked(kSendShell, [this] { OnSendShell(); });
    OnClicked(kCompare, [this] { OnCompare(); });
    OnClicked(kRollback, [this] { SendToMain(WM_KPA_SNAPSHOT_READBACK); });
    OnClicked(kSettingFile, [this] { OnSettingFile(); });
    OnClicked(kUiReset1, [this] { OnUiReset(0); });
    OnClicked(kUiReset2, [this] { OnUiReset(1); });
    // The XML lists are combo boxes with an edit part.
    OnSelChange(kAmpTypeList, [this](int) { OnAmpTypeChanged(); });
    OnKillFocus(kAmpTypeList, [this] { OnAmpTypeChanged(); });
    OnEditChange(kAmpTypeList, [this](const std::string&) { OnAmpTypeChanged(); });
    OnKillFocus(kCountryList, [this] { OnCountryFocusLost(); });
    OnSelChange(kStandList, [this](int) { OnStandChanged(); });
    OnKillFocus(kStandList, [this] { OnStandFocusLost(); });
    OnClicked(kSaveXml, [this] { SendToMain(WM_KPA_SAVE_XML); });
    OnClicked(kCountryKr, [this] { OnCountryBox(kCountryKr, 8); });
    OnClicked(kCountryEu, [this] { OnCountryBox(kCountryEu, 4); });
    OnClicked(kCountryIn, [this] { OnCountryBox(kCountryIn, 2); });
    OnClicked(kCountryEtc, [this] { OnCountryBox(kCountryEtc, 1); });
}

// If the page goes while it still has a window disabled, that window is enabled again here;
// otherwise it would stay closed to input.
CMainDlg::~CMainDlg()
{
    if (m_disabledWindow)
        m_disabledWindow->setEnabled(true);
}

bool CMainDlg::OnInitDialog()
{
    // The control-mode group stays hidden for good.
    for (int id : {kControlModeFrame, kEvm, kOnBoard, kReadback, kSaveReadback, kSendShell, kShellLabel, kCompare,
                   kCompareLabel, kCompareFileLabel, kCompareFileEdit, kSettingFile})
        ShowItem(id, false);
    SetItemText(kSendShell, m_strShellLabel);
    m_waitDlg.Create(GetWindow());
    m_waitDlg.ShowWindow(false);
    // Only the serial bridge is offered.
    SetCheck(kSerial, true);
    for (int id : {kSerial, kCypress, kAtmel})
        ShowItem(id, false);
    LimitText(kSlaveEdit1, 2);
    LimitText(kSlaveEdit2, 2);
    // Missing keys give the addresses 0x54 and 0x56. Text that is not hexadecimal is refused as
    // typed text is and leaves g_SlaveAddress as it was.
    LoadSlaveAddress(0, GetProfileString(profile_keys::kMainSection, profile_keys::kSlaveAddress0, "54"));
    LoadSlaveAddress(1, GetProfileString(profile_keys::kMainSection, profile_keys::kSlaveAddress1, "56"));
    for (int id : {kChipLabel1, kChipLabel2})
        SetItemFont(id, "MS Shell Dlg", 20);
    SetItemText(kChipLabel1, "#1");
    SetItemText(kChipLabel2, "#2");
    // The XML lists show the profile's texts.
    m_strCountry = GetProfileString(profile_keys::kMainSection, profile_keys::kCountryType, "");
    SetItemText(kCountryList, m_strCountry);
    for (int id : {kCountryKr, kCountryEu, kCountryIn, kCountryEtc})
        ShowItem(id, false);
    SetItemText(kStandList, GetProfileString(profile_keys::kMainSection, profile_keys::kBqXmlFilename, ""));
    m_strAmpType = GetProfileString(profile_keys::kMainSection, profile_keys::kAmpType, "AMP_TYPE");
    SetItemText(kAmpTypeList, m_strAmpType);
    SetCheck(kEvm, true);
    SetCheck(kTwoChipMode, g_TwoChipMode != 0);
    LayOutTwoChip();
    const int onBoard = g_OnBoardMode ? 1 : 0;
    SetCheck(kEvm, onBoard == 0);
    SetCheck(kOnBoard, onBoard == 1);
    OnLinkMode(onBoard);
    m_strReadbackFilePath =
        GetProfileString(profile_keys::kMainSection, profile_keys::kReadbackFilePath,
                         DocumentsFolder() + "/Default_Readback_Status.txt");
    SetItemText(kCompareFileEdit, m_strReadbackFilePath);
    return true;
}

void CMainDlg::OnDestroyWindow()
{
    m_waitDlg.DestroyWindow();
}

bool CMainDlg::OnWindowEvent(QEvent* event)
{
    if (event->type() == QEvent::Show)
        OnShowWindow();
    return false;
}

// Runs each time the page is shown and after a download through UpdateTwoChipControls, so the
// boxes follow registers that changed elsewhere. In one-chip mode chip 2's sound and BTL boxes are
// left alone.
void CMainDlg::OnShowWindow()
{
    SetCheck(kTwoChipMode, g_TwoChipMode != 0);
    const struct {
        int sound;
        int btl;
        const std::atomic<uint8_t>* image;
    } chips[] = {{kSoundOff1, kBtl1, g_RegisterImage1}, {kSoundOff2, kBtl2, g_RegisterImage2}};
    const int count = g_TwoChipMode ? 2 : 1;
    for (int chip = 0; chip < count; ++chip) {
        const auto& c = chips[chip];
        // A nonzero byte in the image sets the state and a zero does not clear it: 0xFF makes it
        // nonzero, 0x00 keeps what was there. OnSoundSwitch is where it goes back to 0.
        m_nSoundOff[chip] |= c.image[0x0C];
        SetCheck(c.sound, m_nSoundOff[chip] != 0);
        // The caption names what the next click does, not the present state, so a muted chip shows
        // "Sound ON".
        SetItemText(c.sound, m_nSoundOff[chip] != 0 ? "Sound ON" : "Sound OFF");
        // Both registers must hold the exact pair that OnBtlSwitch writes for a checked box. A
        // half match, such as 0x00 with 0x1A, counts as off.
        m_nBtl[chip] = c.image[0x3E] == 0x00 && c.image[0x3F] == 0x09;
        SetCheck(c.btl, m_nBtl[chip] != 0);
    }
}

// True drops the key. That covers Escape and Enter whatever has the focus and, in the two address
// edits, each key that IsHexEditKey refuses.
bool CMainDlg::PreTranslateKey(int focusId, QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    if (focusId == kSlaveEdit1 || focusId == kSlaveEdit2)
        return !IsHexEditKey(key, event->modifiers());
    return false;
}

// For a click the box is the source and the flag follows; UpdateTwoChipControls goes the other
// way.
void CMainDlg::OnTwoChipMode()
{
    g_TwoChipMode = GetCheck(kTwoChipMode) ? 1 : 0;
    LayOutTwoChip();
}

void CMainDlg::LayOutTwoChip()
{
    const int twoChip = g_TwoChipMode ? 1 : 0;
    PostToMain(WM_KPA_MAIN_COMMAND, KPA_CMD_TWO_CHIP_LAYOUT, twoChip);
    for (int id : kChip2Controls)
        ShowItem(id, twoChip != 0);
    for (int id : kStatusButtons)
        ShowItem(id, twoChip != 0);
}

// Sends no layout command, since ApplyFileHeader has already posted one when a file changed the
// mode, and leaves the kStatusButtons as they are. Without a window there is nothing to update,
// and the page picks up the mode when it is opened.
void CMainDlg::UpdateTwoChipControls()
{
    if (!HasWindow())
        return;
    // The callers have just changed g_TwoChipMode (a loaded file); the box
    // follows it before the layout is read from it.
    SetCheck(kTwoChipMode, g_TwoChipMode != 0);
    const bool twoChip = GetCheck(kTwoChipMode);
    for (int id : kChip2Controls)
        ShowItem(id, twoChip);
    OnShowWindow();
}

// Takes "54" as 0x54, shows it and uses it for the chip's later writes. It does not write the
// profile; that is left to OnSlaveAddressSet.
void CMainDlg::LoadSlaveAddress(int chip, const std::string& text)
{
    const int edit = chip == 0 ? kSlaveEdit1 : kSlaveEdit2;
    const std::optional<uint64_t> value = ParseHexStringChecked(text);
    if (!value) {
        // Never slave 0x00, the general call that every device on the bus answers:
        // the address in use stays, and the edit shows it.
        NotifyUser("Invalid Hexa string");
        SetItemText(edit, StrPrintf("%02X", static_cast<unsigned>(g_SlaveAddress[chip])));
        return;
    }
    SetItemText(edit, text);
    g_SlaveAddress[chip] = static_cast<uint8_t>(*value);
}

// The button is a switch: checked it opens the edits, unchecked it closes them and takes over both
// addresses. Nothing is sent to a chip here.
void CMainDlg::OnSlaveAddressSet()
{
    if (GetCheck(kSlaveAddressSet)) {
        SetItemText(kSlaveAddressSet, "Set");
        EnableItem(kSlaveEdit1, true);
        EnableItem(kSlaveEdit2, true);
        return;
    }
    SetItemText(kSlaveAddressSet, "Slave address");
    EnableItem(kSlaveEdit1, false);
    EnableItem(kSlaveEdit2, false);
    const struct {
        int edit;
        const char* key;
    } chips[] = {{kSlaveEdit1, profile_keys::kSlaveAddress0}, {kSlaveEdit2, profile_keys::kSlaveAddress1}};
    // The chips are handled one by one, so bad text for chip 1 does not keep chip 2's address from
    // being stored.
    for (int chip = 0; chip < 2; ++chip) {
        const std::string text = GetItemText(chips[chip].edit);
        const std::optional<uint64_t> value = ParseHexStringChecked(text);
        if (!value) {
            // Keep the address in use, show it again, and keep the bad text out of the profile.
            NotifyUser("Invalid Hexa string");
            SetItemText(chips[chip].edit, StrPrintf("%02X", static_cast<unsigned>(g_SlaveAddress[chip])));
            continue;
        }
        g_SlaveAddress[chip] = static_cast<uint8_t>(*value);
        WriteProfileString(profile_keys::kMainSection, chips[chip].key, text);
    }
}

// Works on the chip's current address, read anew for each click, so a changed address is used from
// the next click on. A checked box means sound off.
void CMainDlg::OnSoundSwitch(int chip)
{
    const int id = chip == 0 ? kSoundOff1 : kSoundOff2;
    const uint8_t slave = g_SlaveAddress[chip];
    const bool off = GetCheck(id);
    m_nSoundOff[chip] = off ? 1 : 0;
    SetItemText(id, off ? "Sound ON" : "Sound OFF");
    CDeviceManager& device = CDeviceManager::GetInstance();
    // WriteRegister gets no value, only the address and the register, so the byte must be in the
    // image before the call. The image is found by slave address and not by chip number.
    ByteImageForSlave(slave)[0x0C] = off ? 0xFF : 0x00;
    device.WriteRegister(slave, 0x0C);
    device.WriteRegisterBits(slave, 0x34, off ? 0 : 3, 2, 0);
    device.WriteRegisterBits(slave, 0x35, off ? 0 : 2, 2, 0);
}

// Checked writes 0x00 and 0x09 to 0x3E and 0x3F, unchecked 0x08 and 0x1A. OnShowWindow recognises
// the checked pair, so a change to these values has to be made there too, or the box is cleared
// the next time the page is shown.
void CMainDlg::OnBtlSwitch(int chip)
{
    const int id = chip == 0 ? kBtl1 : kBtl2;
    const uint8_t slave = g_SlaveAddress[chip];
    const bool btl = GetCheck(id);
    m_nBtl[chip] = btl ? 1 : 0;
    CDeviceManager& device = CDeviceManager::GetInstance();
    std::atomic<uint8_t>* image = ByteImageForSlave(slave);
    image[0x3E] = btl ? 0x00 : 0x08;
    device.WriteRegister(slave, 0x3E);
    image[0x3F] = btl ? 0x09 : 0x1A;
    device.WriteRegister(slave, 0x3F);
}
