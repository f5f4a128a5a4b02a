/*
 * Edits a curve of volume and gain points for one chip, derives the slopes between them and sends
 * all three to the chip. The point texts are kept in members that follow each edit, while mode,
 * filter settings and slopes are in shared state per chip. OnApply recomputes the slopes before it
 * writes the curve. The mode goes out at once as two-bit fields of 0x0E and 0x0F, and the radios
 * are set from these fields whenever the page is shown. Loading a file updates the page first and
 * writes the chip only if the stored mode is not Disable.
 */
#include "pages/ui/subrix_dlg.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QEvent>
#include <QKeyEvent>

#include "link/device_manager.h"
#include "link/hex_string.h"
#include "pages/ui/numeric_key_filter.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"
#include "res/subrix_template.h"
#include "state/shared_state.h"

using namespace subrix_ids;

namespace {

constexpr uint8_t kTvVolumeReg = 0x08;
constexpr uint8_t kCh1ModeReg = 0x0E;
constexpr uint8_t kCh2ModeReg = 0x0F;
constexpr uint8_t kCurveIndexReg = 0x31;
constexpr uint8_t kCurveDataReg = 0x32;
constexpr int kTvVolumeTop = 100;
constexpr int kPointChars = 3;
// Biquad 1, 2 and 3 mode fields of 0x0E / 0x0F; 2 is the bass feature on biquad 1
// and the "LD" mode on biquads 2 and 3.
constexpr int kBq1Shift = 0;
constexpr int kBq2Shift = 2;
constexpr int kBq3Shift = 4;
constexpr int kSpecialMode = 2;
constexpr int kNormalBiquad = 1;
constexpr int kBypass = 0;

// Byte 0x21 has 2 in the field at shift 4 and 1 in the field at shift 0, so only the first counts
// as special.
bool FieldIsSpecial(uint8_t byte, int shift)
{
    return ((byte >> shift) & 0x03) == kSpecialMode;
}

}  // namespace

// Supplies the first chip's controls and messages; the other constructor takes them as traits, so
// a page for another chip can share all the code.
CSubrixDlg::CSubrixDlg(CMessageTarget* mainWindow)
    : CSubrixDlg(kSubrixTemplate, mainWindow, 0,
                 {kFilterType, kFc, kQ, kFilterApply, WM_KPA_WRITE_BIQUAD, KPA_CMD_BQ1_CHANGED})
{
}

CSubrixDlg::CSubrixDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip, const ChipTraits& traits)
    : CAmpPage(tpl, mainWindow, chip, kChipMark + (chip == 1 ? kChipTwoIdOffset : 0)), m_traits(traits)
{
    SetCursorKeys({Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down});
    // The wheel would move the thumb to a volume the chip never gets.
    AddSliderRule(
        ChipId(kTvVolume), [this](int position) { OnTvVolumeSlider(position); }, SliderWheel::Ignored);
    OnClicked(ChipId(kOnOff), [this] { OnOnOff(); });
    for (int id : ModeRadios())
        OnClicked(id, [this] { OnModeChanged(); });
    for (int k = 0; k < kSubrixPoints; ++k) {
        // Only the text is stored while typing; slopes wait for Enter or Apply.
        OnEditChange(ChipId(kVolume0 + k), [this, k](const std::string& text) { m_strVolume[k] = text; });
        OnEditChange(ChipId(kGain0 + k), [this, k](const std::string& text) { m_strGain[k] = text; });
    }
    OnClicked(ChipId(kApply), [this] { OnApply(); });
    OnSelChange(m_traits.filterType, [this](int index) {
        // A negative index means that nothing is selected, and the stored type is kept.
        if (index >= 0)
            g_SubrixFilterType[Chip()] = index;
    });
    // Frequency and Q reach the shared state when their edit loses the focus, not with every key.
    OnKillFocus(m_traits.fc, [this] { g_SubrixFc[Chip()].Set(GetItemText(m_traits.fc)); });
    OnKillFocus(m_traits.q, [this] { g_SubrixQ[Chip()].Set(GetItemText(m_traits.q)); });
    OnClicked(m_traits.filterApply, [this] { OnApplyFilter(); });
}

// The position in this list is the mode number, both for CheckedMode and for CheckRadioOf, so the
// order must match the kSubrix mode constants.
std::array<int, 4> CSubrixDlg::ModeRadios() const
{
    return {ChipId(kDisable), ChipId(kEnable), ChipId(kLd2), ChipId(kLd3)};
}

int CSubrixDlg::CheckedMode() const
{
    const auto radios = ModeRadios();
    for (int mode = 0; mode < static_cast<int>(radios.size()); ++mode) {
        if (GetCheck(radios[mode]))
            return mode;
    }
    // No radio checked counts as Disable.
    return kSubrixDisable;
}

std::span<const int> CSubrixDlg::TwoChipControls() const
{
    static constexpr int kMarks[] = {kChipMark};
    return kMarks;
}

// Fills a new window from the members and the shared state, so that values typed or loaded earlier
// reappear. The radios start from the stored mode; the show event then sets them from the
// registers.
bool CSubrixDlg::InitPage()
{
    for (int k = 0; k < kSubrixPoints; ++k) {
        LimitText(ChipId(kVolume0 + k), kPointChars);
        LimitText(ChipId(kGain0 + k), kPointChars);
    }
    SetSliderRange(ChipId(kTvVolume), 0, kTvVolumeTop);
    SetCheck(ChipId(kOnOff), m_bOnOff != 0);
    SetItemText(ChipId(kOnOff), m_bOnOff ? "ON" : "OFF");
    const auto radios = ModeRadios();
    CheckRadioOf(radios, g_SubrixMode[Chip()].load());
    for (int k = 0; k < kSubrixPoints; ++k) {
        SetItemText(ChipId(kVolume0 + k), m_strVolume[k]);
        SetItemText(ChipId(kGain0 + k), m_strGain[k]);
    }
    SetSliderPos(ChipId(kTvVolume), m_nTvVolumePos);
    SetItemText(ChipId(kTvVolumeText), m_strTvVolume);
    // Emptied first so that the items are not added twice; the selection is made afterwards, when
    // they exist.
    ComboResetContent(m_traits.filterType);
    for (const char* item : kSubrixFilterTypeItems)
        ComboAddString(m_traits.filterType, item);
    ShowFilterControls();
    // The slopes come before the current gain, which is calculated from the stored slopes.
    for (int k : {1, 2, 3})
        UpdateSlope(k);
    UpdateCurrentGain(0);
    ShowChipMark();
    return true;
}

void CSubrixDlg::ShowFilterControls()
{
    ComboSetCurSel(m_traits.filterType, g_SubrixFilterType[Chip()].load());
    SetItemText(m_traits.fc, g_SubrixFc[Chip()].Get());
    SetItemText(m_traits.q, g_SubrixQ[Chip()].Get());
}

bool CSubrixDlg::OnWindowEvent(QEvent* event)
{
    if (event->type() == QEvent::Show)
        OnShowWindow();
    return false;
}

// Sets the radios from the register image. A mode counts only if both channels have it, and biquad
// 1 is asked before 2 and 3: with 0x08 in both registers the field at shift 2 is 2, which gives
// LD2. The stored g_SubrixMode is not changed.
void CSubrixDlg::OnShowWindow()
{
    const uint8_t ch1 = ImageByte(kCh1ModeReg);
    const uint8_t ch2 = ImageByte(kCh2ModeReg);
    int mode = kSubrixDisable;
    if (FieldIsSpecial(ch1, kBq1Shift) && FieldIsSpecial(ch2, kBq1Shift))
        mode = kSubrixEnable;
    else if (FieldIsSpecial(ch1, kBq2Shift) && FieldIsSpecial(ch2, kBq2Shift))
        mode = kSubrixLd2;
    else if (FieldIsSpecial(ch1, kBq3Shift) && FieldIsSpecial(ch2, kBq3Shift))
        mode = kSubrixLd3;
    const auto radios = ModeRadios();
    CheckRadioOf(radios, mode);
}

void CSubrixDlg::RefreshFromRegisters()
{
    // Without a window there are no radios to set; the next show event reads the image anyway.
    if (HasWindow())
        OnShowWindow();
}

void CSubrixDlg::OnTvVolumeSlider(int position)
{
    m_nTvVolumePos = static_cast<uint8_t>(position);
    // The top of the slider is the loudest: position 30 means volume 70.
    SetTvVolume(kTvVolumeTop - position);
}

void CSubrixDlg::SetTvVolume(int v)
{
    // Compares with the low seven bits, the part that holds the volume. An unchanged volume is
    // neither written nor shown again.
    if (v == (ImageByte(kTvVolumeReg) & 0x7F))
        return;
    m_strTvVolume = StrPrintf("%d", v);
    SetItemText(ChipId(kTvVolumeText), m_strTvVolume);
    // Seven bits from bit 0, so bit 7 of the register keeps its value.
    CDeviceManager::GetInstance().WriteRegisterBits(Slave(), kTvVolumeReg, v, 7, 0);
    UpdateCurrentGain(v);
}

// Only labels the button and enables or disables the mode radios; no register is written here.
void CSubrixDlg::OnOnOff()
{
    m_bOnOff = GetCheck(ChipId(kOnOff)) ? 1 : 0;
    SetItemText(ChipId(kOnOff), m_bOnOff ? "ON" : "OFF");
    for (int id : ModeRadios())
        EnableItem(id, m_bOnOff != 0);
}

// Both channels get the same value, as OnShowWindow recognises a mode only when they agree. Just
// the two bits at shift change: value 2 at shift 4 sets the field to 0x20 and leaves the other
// biquads' fields alone.
void CSubrixDlg::WriteModeFields(int shift, int value)
{
    CDeviceManager& dm = CDeviceManager::GetInstance();
    dm.WriteRegisterBits(Slave(), kCh1ModeReg, value, 2, shift);
    dm.WriteRegisterBits(Slave(), kCh2ModeReg, value, 2, shift);
}

// Stores the checked mode, writes its biquad field and tells the main window. A rewrite of the
// biquad is requested as well, except when Disable puts biquad 1 into bypass.
void CSubrixDlg::OnModeChanged()
{
    const int mode = CheckedMode();
    g_SubrixMode[Chip()] = mode;
    bool rewriteBiquad = true;
    switch (mode) {
    case kSubrixDisable:
        // Biquad 1 goes back to what the filter design page's Filter Enable chose.
        rewriteBiquad = g_FilterEnabled[Chip()].load() != 0;
        WriteModeFields(kBq1Shift, rewriteBiquad ? kNormalBiquad : kBypass);
        break;
    case kSubrixEnable:
        WriteModeFields(kBq1Shift, kSpecialMode);
        break;
    case kSubrixLd2:
        WriteModeFields(kBq2Shift, kSpecialMode);
        break;
    default:
        WriteModeFields(kBq3Shift, kSpecialMode);
        break;
    }
    if (rewriteBiquad)
        PostToMain(m_traits.biquadMessage, 0, 0);
    SendToMain(WM_KPA_MAIN_COMMAND, m_traits.bq1Command, mode);
}

SubrixPoints CSubrixDlg::Points() const
{
    return PointsOfTexts(m_strVolume, m_strGain);
}

// Moving a point changes only the slopes next to it, so just the range given by SlopesOfPoint is
// recalculated. Each slope is kept as a number for the current gain, as decimal text for display
// and as hex text, which is also what OnApply sends.
void CSubrixDlg::UpdateSlope(int k)
{
    const SubrixPoints points = Points();
    const SlopeRange range = SlopesOfPoint(k);
    for (int j = range.first; j <= range.last; ++j) {
        const double slope = SubrixSlope(points, j);
        g_SubrixSlope[Chip()][j] = slope;
        m_strSlopeFloat[j] = SubrixSlopeText(slope);
        m_strSlopeHex[j] = StrPrintf("%02X", SubrixSlopeByte(slope));
        SetItemText(ChipId(kSlopeFloat0 + j), m_strSlopeFloat[j]);
        SetItemText(ChipId(kSlopeHex0 + j), m_strSlopeHex[j]);
    }
}

void CSubrixDlg::UpdateCurrentGain(int tvVolume)
{
    std::array<double, kSubrixSlopes> slopes{};
    // The shared slopes are copied one by one into a plain array for the calculation. They are as
    // old as the last UpdateSlope, so call that first after a point has changed.
    for (int j = 0; j < kSubrixSlopes; ++j)
        slopes[j] = g_SubrixSlope[Chip()][j].load();
    m_strCurrentGain = StrPrintf("%3.2f", SubrixCurrentGain(Points(), slopes, tvVolume));
    SetItemText(ChipId(kCurrentGain), m_strCurrentGain);
}

void CSubrixDlg::OnApply()
{
    // Points may have been edited without Enter, so their slopes could still be those of the old
    // texts.
    for (int k : {1, 2, 3})
        UpdateSlope(k);
    UpdateCurrentGain(ImageByte(kTvVolumeReg));
    const SubrixPoints points = Points();
    // The index runs on through all three groups: volumes, then gains, then slopes. The first gain
    // therefore has index kSubrixPoints, and changing the order or a group's size shifts the later
    // entries.
    int index = 0;
    const auto writeEntry = [this, &index](int data) {
        // The index goes first, as it names the entry that the following data byte is for.
        WriteImageRegister(kCurveIndexReg, static_cast<uint8_t>(index++));
        WriteImageRegister(kCurveDataReg, static_cast<uint8_t>(data));
    };
    for (int v : points.volume)
        writeEntry(v);
    // A negative gain goes out in two's complement through the cast to uint8_t: -6 becomes 0xFA.
    for (int g : points.gain)
        writeEntry(g);
    for (const std::string& hex : m_strSlopeHex)
        writeEntry(static_cast<int>(ParseHexString(hex) & 0xFF));
}

// Records the mode and asks for the biquad to be written, which Disable does not need. The mode
// fields themselves are left to OnModeChanged.
void CSubrixDlg::OnApplyFilter()
{
    const int mode = CheckedMode();
    g_SubrixMode[Chip()] = mode;
    if (mode != kSubrixDisable)
        PostToMain(m_traits.biquadMessage, 0, 0);
}

// Returning true keeps the key from the control. Volume edits and the frequency take digits only,
// gain edits whatever IsNumericEditKey accepts.
bool CSubrixDlg::OnPageKey(int focusId, QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    for (int k = 0; k < kSubrixPoints; ++k) {
        const bool volumeEdit = focusId == ChipId(kVolume0 + k);
        const bool gainEdit = focusId == ChipId(kGain0 + k);
        if (!volumeEdit && !gainEdit)
            continue;
        if (enter) {
            // Enter refreshes the slopes beside this point on the page; the chip gets the curve
            // only with Apply.
            UpdateSlope(k);
            return true;
        }
        if (gainEdit)
            return !IsNumericEditKey(event->key(), event->modifiers());
        return IsRefusedByDigitEdit(event);
    }
    if (focusId == m_traits.fc)
        return IsRefusedByDigitEdit(event);
    return false;
}

bool CSubrixDlg::WriteSettingsSection(const std::string& path)
{
    const std::string section = SectionName("Subrix");
    bool ok = WritePrivateProfileString(section, "Tv_Vol", m_strTvVolume, path);
    // The write stands to the left of ok, so the remaining keys are still written after one has
    // failed and the result reports any failure.
    for (int k = 0; k < kSubrixPoints; ++k)
        ok = WritePrivateProfileString(section, StrPrintf("Volume%d", k), m_strVolume[k], path) && ok;
    for (int k = 0; k < kSubrixPoints; ++k)
        ok = WritePrivateProfileString(section, StrPrintf("Gain%d", k), m_strGain[k], path) && ok;
    ok = WritePrivateProfileString(section, "FilterType", StrPrintf("%d", g_SubrixFilterType[Chip()].load()), path) &&
        ok;
    ok = WritePrivateProfileString(section, "Fc", g_SubrixFc[Chip()].Get(), path) && ok;
    return WritePrivateProfileString(section, "Qfactor", g_SubrixQ[Chip()].Get(), path) && ok;
}

void CSubrixDlg::LoadSettingsSection(const std::string& path)
{
    LoadSection(path, SectionName("Subrix"));
}

// Reads numbered keys such as Volume0, Volume1 until one has no printable value. If Volume2 is the
// first such key, points 0 and 1 are replaced and the others keep their texts. The result is true
// once at least one point was read.
bool CSubrixDlg::LoadPoints(const std::string& path, const std::string& section, const char* key, int firstEdit,
                            std::array<std::string, kSubrixPoints>& texts)
{
    bool read = false;
    for (int k = 0; k < kSubrixPoints; ++k) {
        const std::string value = GetPrivateProfileString(section, StrPrintf("%s%d", key, k), "", path);
        if (!IsPrintableValue(value))
            break;
        texts[k] = value;
        SetItemText(ChipId(firstEdit + k), value);
        read = true;
    }
    return read;
}

// Takes over volume, points and display first and writes the chip last, since OnApply works from
// the texts loaded here.
void CSubrixDlg::LoadSection(const std::string& path, const std::string& section)
{
    const std::string tvVolume = GetPrivateProfileString(section, "Tv_Vol", "", path);
    // A file's volume beyond 0..100 would move the thumb off the slider and reach
    // bit 7 of 0x08; a missing one leaves the page's volume as it is.
    if (IsPrintableValue(tvVolume)) {
        const int v = std::clamp(ParseDecimalInt(tvVolume), 0, kTvVolumeTop);
        // Stored as the inverted slider position: volume 30 is position 70.
        m_nTvVolumePos = static_cast<uint8_t>(kTvVolumeTop - v);
        SetSliderPos(ChipId(kTvVolume), m_nTvVolumePos);
        m_strTvVolume = StrPrintf("%d", v);
    }
    if (HasWindow()) {
        ShowChipMark();
        SetItemText(ChipId(kTvVolumeText), m_strTvVolume);
        ShowFilterControls();
        OnShowWindow();
    }
    const bool volumeRead = LoadPoints(path, section, "Volume", kVolume0, m_strVolume);
    LoadPoints(path, section, "Gain", kGain0, m_strGain);
    // The curve is sent only if the file supplied volume points and the mode in shared state is
    // not Disable; otherwise just the page changes.
    if (volumeRead && g_SubrixMode[Chip()].load() != kSubrixDisable) {
        OnApply();
        // Parsed again from the member, which still holds the page's own volume when the file had
        // none.
        const int v = std::clamp(ParseDecimalInt(m_strTvVolume), 0, kTvVolumeTop);
        // Written directly because SetTvVolume returns early when the image already has this
        // volume, and here the register is to be written in any case.
        CDeviceManager::GetInstance().WriteRegisterBits(Slave(), kTvVolumeReg, v, 7, 0);
        // The chip gets a moment after the curve before the next section's writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
