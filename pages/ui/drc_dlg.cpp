/*
 * Ties each DRC control to a register field of one chip through the tables below, so the handlers
 * stay short and both chips share them. A user's change runs from a control to a handler and on to
 * the register image and the chip. A load runs the other way: it rebuilds the controls and
 * m_nBandMode from the image, and the file it is given is consulted only for its "Mode" entry.
 * Changing the band mode rewrites a whole group of registers and then notifies the main window.
 */
#include "pages/ui/drc_dlg.h"

#include <Qt>

#include "link/device_manager.h"
#include "link/register_value_texts.h"
#include "pages/drc_rules.h"
#include "platform/c_format.h"
#include "platform/kpa_messages.h"
#include "platform/private_profile.h"
#include "platform/ui/qt_message_hub.h"
#include "res/drc_template.h"
#include "state/shared_state.h"

using namespace drc_ids;

namespace {

// The threshold bands in the page's order L, H, S, P: register, dB slot.
struct ThresholdBand {
    uint8_t reg;
    int dbBand;
};
// The row order must match the page's ids, because the code reaches a band's slider as kThresholdL
// + k and kL to kP index this table. In these registers bits 0-6 hold the threshold code and bit 7
// the band's enable.
constexpr ThresholdBand kBands[] = {{0x20, kDrcBandL}, {0x22, kDrcBandH}, {0x2A, kDrcBandS}, {0x26, kDrcBandP}};
constexpr int kL = 0, kH = 1, kS = 2, kP = 3;
// Attack and release of L, H, S, P.
constexpr uint8_t kTimeRegs[] = {0x21, 0x23, 0x2B, 0x27};

// RS rows low, high, sub, post: period register and slider; then the mapping.
struct RsRow {
    uint8_t reg;
    int slider;
    int label;
    // Bit of register 0x07 that picks the detector version, 0 for old and 1 for new. Bit 0 of that
    // register is the RS enable, so 0x21 means RS on, the low row new and the other three old.
    int versionBit;
};
constexpr RsRow kRsRows[] = {{0x25, kRsLowPeriod, kRsLowLabel, 5},
                             {0x4D, kRsHighPeriod, kRsHighLabel, 6},
                             {0x4E, kRsSubPeriod, kRsSubLabel, 4},
                             {0x4F, kRsPostPeriod, kRsPostLabel, 7}};
constexpr uint8_t kMappingReg = 0x2D;
constexpr uint8_t kVersionReg = 0x07;
constexpr uint8_t kRsEnableReg = 0x24;
constexpr uint8_t kSplitReg = 0x29;
constexpr uint8_t kSubOnReg = 0x2C;
// Written to 0x2A in every mode but 3: threshold code 106 with the enable clear.
constexpr uint8_t kSubBandOff = 0x6A;
constexpr uint8_t kSplitOn = 0x11;

// The hidden curve's registers and shifts, levels 0 to 3, and its switch bits.
constexpr uint8_t kCurveRegs[] = {0x48, 0x48, 0x49, 0x49};
// Two levels share a register: level 1 sits in bits 4-6 of 0x48 with its switch in bit 7, while
// level 0 uses bits 0-2 and bit 3.
constexpr int kCurveShifts[] = {0, 4, 0, 4};
constexpr int kCurveSwitchShifts[] = {3, 7, 3, 7};

// Looks at the first character only. An empty text fails, and so does a byte above 0x7E whether
// char is signed or not.
bool IsPrintable(const std::string& text)
{
    return !text.empty() && text[0] >= 0x20 && text[0] <= 0x7E;
}

}  // namespace

CDRCDlg::CDRCDlg(CMessageTarget* mainWindow) : CDRCDlg(kDrcTemplate, mainWindow, 0) {}

// Binds every control to its handler for either chip. The lambdas capture registers and bits by
// value, since the loop variables are gone by the time a control is used.
CDRCDlg::CDRCDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip)
    : CAmpPage(tpl, mainWindow, chip, kChipMark + (chip == 1 ? kChipTwoIdOffset : 0))
{
    SetCursorKeys({Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down});
    for (int k = 0; k < 4; ++k) {
        const uint8_t reg = kBands[k].reg;
        AddSliderRule(ChipId(kThresholdL + k), [this, reg](int position) { SetThreshold(reg, position); });
    }
    // The four radios share one handler, which finds the ticked one itself; this needs the ids
    // from kBandOff to kBand3 to be consecutive.
    for (int id = kBandOff; id <= kBand3; ++id)
        OnClicked(ChipId(id), [this] { OnBandMode(); });
    for (int k = 0; k < 4; ++k) {
        const uint8_t reg = kTimeRegs[k];
        // One register holds both times, attack in the low four bits and release in the high four,
        // so each list must write only its own half.
        OnSelChange(ChipId(kAttackL + 2 * k), [this, reg](int index) { WriteBits(reg, index, 4, 0); });
        OnSelChange(ChipId(kReleaseL + 2 * k), [this, reg](int index) { WriteBits(reg, index, 4, 4); });
    }
    OnClicked(ChipId(kQmf), [this] { OnQmfButton(); });
    OnClicked(ChipId(kPostEnable), [this] { OnPostEnable(); });
    OnClicked(ChipId(kRsEnable), [this] { OnRsEnable(); });
    for (const RsRow& row : kRsRows) {
        const uint8_t reg = row.reg;
        AddSliderRule(ChipId(row.slider), [this, reg](int position) { SetRsPeriod(reg, position, true); });
        const int bit = row.versionBit;
        OnClicked(ChipId(row.slider + 2), [this, bit] { WriteBits(kVersionReg, 0, 1, bit); });
        OnClicked(ChipId(row.slider + 3), [this, bit] { WriteBits(kVersionReg, 1, 1, bit); });
    }
    // The mapping slider runs backwards: position 0 gives 20 and position 5 gives 15.
    // LoadOnGuiThread has to place the slider with ThresholdMappingPosition for the same reason.
    AddSliderRule(ChipId(kRsMapping), [this](int position) { SetRsPeriod(kMappingReg, 20 - position, true); });
    OnClicked(ChipId(kPostSame), [this] { WriteBits(kSplitReg, 0, 1, 3); });
    OnClicked(ChipId(kPostAfter), [this] { WriteBits(kSplitReg, 1, 1, 3); });
    // The curve controls use plain ids without ChipId, as they are bound for chip 0 alone.
    if (chip == 0) {
        for (int i = 0; i < 4; ++i) {
            const int base = kCurveSlider + kCurveStride * i;
            AddSliderRule(base, [this, i](int position) { SetCurveLevel(i, position); });
            OnClicked(base + 2, [this, i] { WriteBits(kCurveRegs[i], 0, 1, kCurveSwitchShifts[i]); });
            OnClicked(base + 3, [this, i] { WriteBits(kCurveRegs[i], 1, 1, kCurveSwitchShifts[i]); });
        }
    }
    OnClicked(k3dEnable, [this] { On3dEnable(); });
    AddSliderRule(k3dStrength, [this](int position) { SetStrength(position); });
}

DrcSectionNames CDRCDlg::SectionNames() const
{
    return {"DRC", "RS DRC"};
}

uint32_t CDRCDlg::EditorMessage() const
{
    return WM_KPA_SHOW_DRC_EDITOR;
}

std::span<const int> CDRCDlg::TwoChipControls() const
{
    static constexpr int kTwoChip[] = {kChipMark};
    return kTwoChip;
}

void CDRCDlg::MarkChipOnLoad()
{
    ShowChipMark();
}

bool CDRCDlg::InitPage()
{
    for (int k = 0; k < 4; ++k)
        SetSliderRange(ChipId(kThresholdL + k), 0, 127);
    // A period starts at 1, whereas the mapping may be 0.
    for (const RsRow& row : kRsRows)
        SetSliderRange(ChipId(row.slider), 1, 127);
    SetSliderRange(ChipId(kRsMapping), 0, 20);
    if (Chip() == 0) {
        for (int i = 0; i < 4; ++i)
            SetSliderRange(kCurveSlider + kCurveStride * i, 0, 7);
    }
    for (int k = 0; k < 4; ++k) {
        for (const char* text : kDrcAttackTexts)
            ComboAddString(ChipId(kAttackL + 2 * k), text);
        for (const char* text : kDrcReleaseTexts)
            ComboAddString(ChipId(kReleaseL + 2 * k), text);
    }
    LoadSettingsSection("");
    return true;
}

void CDRCDlg::RefreshFromRegisters()
{
    LoadSettingsSection("");
}

// Writes value into the width bits that start at bit shift of this page's chip, so that
// neighbouring fields such as an enable in bit 7 can be changed separately.
void CDRCDlg::WriteBits(int reg, int value, int width, int shift)
{
    CDeviceManager::GetInstance().WriteRegisterBits(Slave(), static_cast<uint8_t>(reg), value, width, shift);
}

// No value is passed here: the byte sent is the one in the image, so a change to the image must
// come before this call.
void CDRCDlg::Resend(int reg)
{
    CDeviceManager::GetInstance().WriteRegister(Slave(), static_cast<uint8_t>(reg));
}

// Updates the label, the kept text and the shared dB value, but no register, so a load can use it
// too. The band is an index in page order, while the shared table has its own slot order, hence
// dbBand.
void CDRCDlg::ShowThreshold(int band, int code)
{
    double db = 0.0;
    m_strThresholdText[band] = FormatDrcThreshold(code, db);
    g_DrcThresholdDb[kBands[band].dbBand][Chip()] = db;
    SetItemText(ChipId(kThresholdLabelL + band), m_strThresholdText[band]);
}

void CDRCDlg::SetThreshold(int reg, int code)
{
    // A position equal to the held code needs no write. Bit 7 is masked off because it is the
    // enable: a register of 0xEA holds code 0x6A, which is 106.
    if (code == (ImageByte(reg) & 0x7F))
        return;
    for (int k = 0; k < 4; ++k) {
        if (kBands[k].reg == reg)
            ShowThreshold(k, code);
    }
    // Seven bits only, so that moving a threshold does not switch its band on or off.
    WriteBits(reg, code, 7, 0);
}

// Bands add up: mode 1 enables L, mode 2 adds H and mode 3 adds S. The post band is independent of
// the mode and is left to ShowPostEnable.
void CDRCDlg::EnableBandControls(int mode)
{
    EnableItem(ChipId(kThresholdL), mode >= 1);
    EnableItem(ChipId(kAttackL), mode >= 1);
    EnableItem(ChipId(kReleaseL), mode >= 1);
    EnableItem(ChipId(kThresholdH), mode >= 2);
    EnableItem(ChipId(kAttackH), mode >= 2);
    EnableItem(ChipId(kReleaseH), mode >= 2);
    EnableItem(ChipId(kThresholdS), mode >= 3);
    EnableItem(ChipId(kAttackS), mode >= 3);
    EnableItem(ChipId(kReleaseS), mode >= 3);
    EnableItem(ChipId(kQmf), mode >= 2);
}

// Applies the ticked band mode to the page and the chip. With no radio ticked the mode is 0, Off.
// The thresholds come from the slider positions, not from the image, because switching a band off
// has overwritten its code there.
void CDRCDlg::OnBandMode()
{
    int mode = 0;
    for (int id = kBandOff; id <= kBand3; ++id) {
        if (GetCheck(ChipId(id)))
            mode = id - kBandOff;
    }
    m_nBandMode = mode;
    EnableBandControls(mode);
    // Has to run before the resends of 0x23 and 0x2B below, which carry whatever times it leaves
    // in the image.
    if (mode == 3)
        PrepareThreeBandTimes();
    const auto position = [this](int band) { return static_cast<uint8_t>(GetSliderPos(ChipId(kThresholdL + band))); };
    if (mode == 0) {
        WriteImageRegister(0x20, 0);
    } else {
        // The slider code goes out together with the enable bit: position 106 is 0x6A and is
        // written as 0xEA.
        WriteImageRegister(0x20, position(kL) | 0x80);
        Resend(0x21);
    }
    if (mode >= 2) {
        WriteImageRegister(0x22, position(kH) | 0x80);
        Resend(0x23);
    } else {
        WriteImageRegister(0x22, 0);
    }
    if (mode == 3) {
        WriteImageRegister(0x2A, position(kS) | 0x80);
        Resend(0x2B);
        // Only the code is written for P, so its enable in bit 7 stays as the post check box set
        // it.
        WriteBits(0x26, position(kP), 7, 0);
        WriteImageRegister(kSplitReg, kSplitOn);
        WriteBits(kSubOnReg, 1, 1, 0);
        // Rebuilds the controls so that the lists show any times PrepareThreeBandTimes put into
        // the image.
        LoadSettingsSection("");
    } else {
        WriteImageRegister(0x2A, kSubBandOff);
        WriteImageRegister(kSplitReg, mode == 2 ? kSplitOn : 0);
        WriteImageRegister(kSubOnReg, 0);
    }
    // Comes last, so the main window is told only once m_nBandMode and the registers agree with
    // the new mode.
    SendToMain(WM_KPA_MAIN_COMMAND, KPA_CMD_UPDATE_TWO_WAY, TwoWayOrigin());
}

// The request carries the band mode and is posted in any mode, but the page hides only when there
// are at least two bands to split.
void CDRCDlg::OnQmfButton()
{
    PostToMain(EditorMessage(), m_nBandMode, 1);
    if (m_nBandMode >= 2)
        ShowWindow(false);
}

// Changes the controls only; OnPostEnable and the load both use it to keep box, caption and
// enabled state in step.
void CDRCDlg::ShowPostEnable(bool on)
{
    SetCheck(ChipId(kPostEnable), on);
    SetItemText(ChipId(kPostEnable), on ? "Enabled" : "Disabled");
    for (int id : {kThresholdP, kAttackP, kReleaseP})
        EnableItem(ChipId(id), on);
}

void CDRCDlg::OnPostEnable()
{
    const bool on = GetCheck(ChipId(kPostEnable));
    WriteBits(0x26, on ? 1 : 0, 1, 7);
    Resend(0x27);
    ShowPostEnable(on);
}

// Changes the controls only, for a click as well as for a load.
void CDRCDlg::ShowRsEnable(bool on)
{
    SetCheck(ChipId(kRsEnable), on);
    SetItemText(ChipId(kRsEnable), on ? "Enabled" : "Disabled");
    for (const RsRow& row : kRsRows) {
        // The period slider and its Old ver / New ver radios.
        for (int offset : {0, 2, 3})
            EnableItem(ChipId(row.slider + offset), on);
    }
    EnableItem(ChipId(kRsMapping), on);
}

// The enable lives in two places, bit 0 of 0x07 and bit 7 of 0x24, and both must be written. A
// load reads back only the one in 0x07.
void CDRCDlg::OnRsEnable()
{
    const bool on = GetCheck(ChipId(kRsEnable));
    ShowRsEnable(on);
    WriteBits(kVersionReg, on ? 1 : 0, 1, 0);
    WriteBits(kRsEnableReg, on ? 1 : 0, 1, 7);
}

void CDRCDlg::SetRsPeriod(int reg, int v, bool write)
{
    // Slot 4 and its label belong to the mapping; a register found in kRsRows replaces both.
    int index = 4;
    int label = kRsMappingLabel;
    for (int r = 0; r < 4; ++r) {
        if (kRsRows[r].reg == reg) {
            index = r;
            label = kRsRows[r].label;
        }
    }
    m_strRsText[index] = reg == kMappingReg ? ThresholdMappingText(v) : RsPeriodText(v);
    SetItemText(ChipId(label), m_strRsText[index]);
    // The load passes write as false, so showing a value sends nothing.
    if (write && v != (ImageByte(reg) & 0x7F))
        WriteImageRegister(reg, static_cast<uint8_t>(v));
}

// The label is refreshed in any case, but the register is written only when its three-bit field
// differs from v.
void CDRCDlg::SetCurveLevel(int i, int v)
{
    SetItemText(kCurveSlider + kCurveStride * i + 1, CurveLevelText(v));
    if (((ImageByte(kCurveRegs[i]) >> kCurveShifts[i]) & 0x07) != v)
        WriteBits(kCurveRegs[i], v, 3, kCurveShifts[i]);
}

void CDRCDlg::On3dEnable()
{
    const bool on = GetCheck(k3dEnable);
    SetItemText(k3dEnable, on ? "ON" : "OFF");
    EnableItem(k3dStrength, on);
    WriteImageRegister(0x62, on ? 1 : 0);
}

void CDRCDlg::SetStrength(int position)
{
    // The slider is reversed: position 0 is strength 8 and position 3 is strength 5.
    const int s = 8 - position;
    SetItemText(k3dStrengthLabel, StrPrintf("Strength : %d", s));
    WriteImageRegister(0x63, static_cast<uint8_t>(s));
}

// SectionNames is virtual, so the same body tests the section of whichever chip the page serves.
void CDRCDlg::LoadSettingsSection(const std::string& path)
{
    LoadFrom(path, SectionNames().drc);
}

void CDRCDlg::LoadFrom(const std::string& path, const std::string& section)
{
    // The download worker loads too; the members and controls belong to the GUI thread.
    if (IsGuiThread())
        LoadOnGuiThread(path, section);
    else
        RunOnGuiThread([&] { LoadOnGuiThread(path, section); });
}

// Fills the page from the image, in which the register values must already be in place. The file
// only decides whether the load goes ahead.
void CDRCDlg::LoadOnGuiThread(const std::string& path, const std::string& section)
{
    const bool resend = !path.empty();
    // Without a printable "Mode" the page stays exactly as it was, and nothing is sent.
    if (resend && !IsPrintable(GetPrivateProfileString(section, "Mode", "", path, kProfileBufferSize)))
        return;
    const bool window = HasWindow();
    // P is left out here because its register also carries the post enable, which is handled
    // further down.
    for (int band : {kL, kH, kS}) {
        const int code = ImageByte(kBands[band].reg) & 0x7F;
        SetSliderPos(ChipId(kThresholdL + band), code);
        ShowThreshold(band, code);
    }
    if (window) {
        MarkChipOnLoad();
        for (int k = 0; k < 4; ++k) {
            const uint8_t times = ImageByte(kTimeRegs[k]);
            const int attack = times & 0x0F;
            const int release = times >> 4;
            // An attack code beyond the list's texts selects nothing instead of a wrong entry.
            ComboSetCurSel(ChipId(kAttackL + 2 * k), attack < static_cast<int>(kDrcAttackTexts.size()) ? attack : -1);
            ComboSetCurSel(ChipId(kReleaseL + 2 * k), release);
        }
    }
    m_nBandMode = DrcBandModeFromImage(Image());
    for (int id = kBandOff; id <= kBand3; ++id)
        SetCheck(ChipId(id), id - kBandOff == m_nBandMode);
    EnableBandControls(m_nBandMode);
    // Needs m_nBandMode, so it follows the mode being worked out from the image.
    if (resend)
        SendSplitRegisters(m_nBandMode);

    const uint8_t post = ImageByte(0x26);
    SetSliderPos(ChipId(kThresholdP), post & 0x7F);
    ShowThreshold(kP, post & 0x7F);
    ShowPostEnable((post & 0x80) != 0);

    for (const RsRow& row : kRsRows) {
        SetSliderPos(ChipId(row.slider), ImageByte(row.reg));
        SetRsPeriod(row.reg, ImageByte(row.reg), false);
    }
    const uint8_t mapping = ImageByte(kMappingReg);
    SetSliderPos(ChipId(kRsMapping), ThresholdMappingPosition(mapping));
    SetRsPeriod(kMappingReg, mapping & 0x1F, false);
    const uint8_t versions = ImageByte(kVersionReg);
    for (const RsRow& row : kRsRows) {
        const bool isNew = (versions >> row.versionBit) & 1;
        SetCheck(ChipId(row.slider + 2), !isNew);
        SetCheck(ChipId(row.slider + 3), isNew);
    }
    ShowRsEnable((versions & 1) != 0);
}

// Sends the same values for 0x29 and 0x2C as OnBandMode: mode 3 turns the split on and sets bit 0
// of 0x2C, mode 2 has the split alone, and modes 0 and 1 clear both. The two places must be kept
// alike.
void CDRCDlg::SendSplitRegisters(int mode)
{
    if (mode == 3) {
        WriteImageRegister(kSplitReg, kSplitOn);
        WriteBits(kSubOnReg, 1, 1, 0);
        return;
    }
    WriteImageRegister(kSplitReg, mode == 2 ? kSplitOn : 0);
    WriteImageRegister(kSubOnReg, 0);
}

bool CDRCDlg::WriteSettingsSection(const std::string& path)
{
    // The band mode comes from the member and not from the image, so code that changes the mode
    // must keep m_nBandMode up to date.
    return WriteDrcSections(path, SectionNames(), Chip(), Image(), m_nBandMode, Chip() == 1);
}
