/*
 * Adds to the shared volume page what only chip 2's page carries: output switches and filter
 * radios for both chips, and an offset passed on to the main window. The virtual overrides steer
 * the base code to chip 2's boxes, selector and profile section. Switch clicks write the output
 * register directly, while radio clicks only send a command.
 */
#include "pages/ui/volume_wf_dlg.h"

#include "link/device_manager.h"
#include "link/register_images.h"
#include "pages/amp_rules.h"
#include "platform/profile_keys.h"
#include "res/volume_template.h"

using namespace volume_ids;

namespace {

constexpr uint8_t kOutputReg = 0x34;
// 0x34 = 0 lets a chip play, 3 mutes its output.
constexpr uint8_t kOutputOn = 0;
constexpr uint8_t kOutputOff = 3;

struct OutputSwitch {
    int id;
    const char* on;
    const char* off;
};
// Indexed by chip, like g_SlaveAddress: 0 is Main, 1 is Sub.
constexpr OutputSwitch kSwitches[] = {{kMainSwitch, "Main ON", "Main OFF"}, {kSubSwitch, "Sub ON", "Sub OFF"}};

}  // namespace

CVolumeWFDlg::CVolumeWFDlg(CMessageTarget* mainWindow) : CVolumeDlg(kVolumeWFTemplate, mainWindow, 1, kChipMarkWF)
{
    // The overrides are in effect by now, so this connects chip 2's own link boxes.
    ConnectLinkBoxes();
    OnClicked(kMainSwitch, [this] { OnOutputSwitch(0); });
    OnClicked(kSubSwitch, [this] { OnOutputSwitch(1); });
    OnClicked(kSwitchLink, [this] { SetItemText(kSwitchLink, GetCheck(kSwitchLink) ? "<=>" : ""); });
    const int radios[] = {kBypass1, kEnable1, kBypass2, kEnable2};
    // The number sent names chip and state together: 0 and 1 are bypass and enable of the first
    // chip, 2 and 3 those of the second.
    for (int n = 0; n < 4; ++n)
        OnClicked(radios[n], [this, n] { SendToMain(WM_KPA_MAIN_COMMAND, KPA_CMD_EQ_ENABLE, n); });
}

int CVolumeWFDlg::VolumeLinkBox() const
{
    return kVolumeLinkWF;
}

int CVolumeWFDlg::PrescalerLinkBox() const
{
    return kPrescalerLinkWF;
}

const char* CVolumeWFDlg::ProfileSection() const
{
    return profile_keys::kVolumeSectionChip2;
}

bool CVolumeWFDlg::InitPage()
{
    CVolumeDlg::InitPage();
    ShowChipMark();
    return true;
}

void CVolumeWFDlg::OnChannelOffsetApplied(int steps)
{
    SendToMain(WM_KPA_CHANNEL_OFFSET, steps, 0);
}

void CVolumeWFDlg::OnShowWindow()
{
    CVolumeDlg::OnShowWindow();
    const bool enabled[] = {IsFilterEnabledInImage(g_RegisterImage1), IsFilterEnabledInImage(g_RegisterImage2)};
    const int bypass[] = {kBypass1, kBypass2};
    const int enable[] = {kEnable1, kEnable2};
    for (int chip = 0; chip < 2; ++chip) {
        SetCheck(bypass[chip], !enabled[chip]);
        SetCheck(enable[chip], enabled[chip]);
    }
}

void CVolumeWFDlg::OnOutputSwitch(int chip)
{
    const bool on = GetCheck(kSwitches[chip].id);
    SetOutput(chip, on);
    // Linked, exactly one chip plays.
    if (GetCheck(kSwitchLink)) {
        // Switching Main on turns Sub off, and switching Main off turns Sub on.
        SetCheck(kSwitches[1 - chip].id, !on);
        SetOutput(1 - chip, !on);
    }
}

void CVolumeWFDlg::SetOutput(int chip, bool on)
{
    SetItemText(kSwitches[chip].id, on ? kSwitches[chip].on : kSwitches[chip].off);
    const uint8_t slave = g_SlaveAddress[chip];
    // WriteRegister is given no value, so the image byte must be set before the call.
    ByteImageForSlave(slave)[kOutputReg] = on ? kOutputOn : kOutputOff;
    CDeviceManager::GetInstance().WriteRegister(slave, kOutputReg);
}

bool CVolumeWFDlg::WriteSingleChipSection(const std::string& path)
{
    return WriteLevels(path, "Volume", false);
}
