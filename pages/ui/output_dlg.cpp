/*
 * Runs the output page of one chip: lists, radio groups and reversed sliders for register fields,
 * a power meter polled by a timer, and buttons that pass export and save requests to the main
 * window. The control ids come from m_ids, so both chips use the same code. RefreshFromRegisters
 * brings the controls in line with the image on opening and each time the window is shown, while
 * user changes write single fields to the chip. The meter runs from OnStart until StopMeter, which
 * closing or destroying the window also calls.
 */
#include "pages/ui/output_dlg.h"

#include <array>
#include <vector>

#include <QEvent>
#include <Qt>

#include "link/device_manager.h"
#include "link/register_description.h"
#include "pages/output_rules.h"
#include "pages/register_section.h"
#include "platform/c_format.h"
#include "res/output_template.h"
#include "state/shared_state.h"

namespace {

struct OutputList {
    int id;
    RegisterField field;
    std::span<const char* const> items;
};

// The lists that write their register field; the hidden "NS Select" list has
// no register.
std::array<OutputList, 10> ListsOf(const OutputIds& ids)
{
    // The constructor binds each list by its index here and OnListSelected looks it up again by
    // that index, so both must see the same order.
    return {{
        {ids.holdTime, kHoldTimeField, kHoldTimeItems},
        {ids.restoreThd, kRestoreThdField, kRestoreThdItems},
        {ids.intervalRatio, kIntervalRatioField, kIntervalRatioItems},
        {ids.mpw, kMpwField, kMpwItems},
        {ids.ports[0], kPortFields[0], kPortItems},
        {ids.ports[1], kPortFields[1], kPortItems},
        {ids.ports[2], kPortFields[2], kPortItems},
        {ids.ports[3], kPortFields[3], kPortItems},
        {ids.detectChannel, kDetectChannelField, kDetectChannelItems},
        {ids.detectPosition, kDetectPositionField, kDetectPositionItems},
    }};
}

struct RadioGroup {
    std::span<const int> ids;
    RegisterField field;
    // Parallel to ids: the radio at index i writes values[i], which need not be i.
    std::span<const int> values;  // what each radio writes
};

constexpr int kIndexValues[] = {0, 1, 2, 3};
// The second mask radio writes kMaskLow, not 1.
constexpr int kMaskValues[] = {0, kMaskLow};

// The id spans point into ids rather than copying it, so a group must not outlive the OutputIds it
// was built from. FillControls addresses the groups by position, so a new one belongs at the end.
std::array<RadioGroup, 5> GroupsOf(const OutputIds& ids)
{
    return {{
        {ids.outputMode, kOutputModeField, kIndexValues},
        {ids.switching, kSwitchingField, kIndexValues},
        {ids.mask, kMaskField, kMaskValues},
        {ids.monitor1, kMonitorFields[0], kMonitorCodes},
        {ids.monitor2, kMonitorFields[1], kMonitorCodes},
    }};
}

}  // namespace

COutputDlg::COutputDlg(CMessageTarget* mainWindow) : COutputDlg(kOutputTemplate, kOutputIds, mainWindow, 0) {}

// The handlers capture indexes and read m_ids when they run, because the ids parameter is a
// reference that need not last beyond construction.
COutputDlg::COutputDlg(const DialogTemplate& tpl, const OutputIds& ids, CMessageTarget* mainWindow, int chip)
    : CAmpPage(tpl, mainWindow, chip, ids.chipMark), m_ids(ids)
{
    SetCursorKeys({Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down});
    // The sliders have their largest value at the top, where the position is 0, so the value is
    // the top minus the position. ReadFromImage applies the same subtraction the other way.
    AddSliderRule(ids.pfcSlider, [this](int position) {
        WriteSliderRegister(kPfcField.reg, kPfcTop - position, m_ids.pfcText, kPfcField.width, kPfcField.shift);
    });
    AddSliderRule(ids.ppcSlider, [this](int position) {
        WriteSliderRegister(kPpcField.reg, kPpcTop - position, m_ids.ppcText, kPpcField.width, kPpcField.shift);
    });
    // MLP fills its register, hence eight bits from bit 0.
    AddSliderRule(ids.mlpSlider,
                  [this](int position) { WriteSliderRegister(kMlpReg, kMlpTop - position, m_ids.mlpText, 8, 0); });
    const auto lists = ListsOf(ids);
    for (int l = 0; l < static_cast<int>(lists.size()); ++l)
        OnSelChange(lists[l].id, [this, l](int index) { OnListSelected(l, index); });
    const auto groups = GroupsOf(ids);
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        for (int id : groups[g].ids)
            OnClicked(id, [this, g] { OnRadioGroupClicked(g); });
    }
    OnClicked(ids.wckOff, [this] { OnWckClicked(false); });
    OnClicked(ids.wckOn, [this] { OnWckClicked(true); });
    OnClicked(ids.start, [this] { OnStart(); });
    OnClicked(ids.stop, [this] { StopMeter(); });
    OnClicked(ids.read, [this] { OnReadSystemError(); });
    OnClicked(ids.exportC, [this] { SendToMain(WM_KPA_EXPORT_C_HEADER, Chip(), 0); });
    OnClicked(ids.saveConf, [this] { SendToMain(WM_KPA_SAVE_COEFF_CFG, Chip(), 0); });
    OnClicked(ids.loadConf, [this] { SendToMain(WM_KPA_LOAD_COEFF_CFG, Chip(), 0); });
    OnClicked(ids.saveFrSpec, [this] { PostToMain(WM_KPA_MAIN_COMMAND, KPA_CMD_SAVE_SPEC, 0); });
    OnClicked(ids.saveWfSpec, [this] { PostToMain(WM_KPA_MAIN_COMMAND, KPA_CMD_SAVE_SPEC_WF, 0); });
}

std::span<const int> COutputDlg::TwoChipControls() const
{
    static constexpr int kMarks[] = {kOutputIds.chipMark};
    return kMarks;
}

void COutputDlg::MarkChipOnRefresh()
{
    ShowChipMark();
}

bool COutputDlg::InitPage()
{
    for (const OutputList& list : ListsOf(m_ids)) {
        ComboResetContent(list.id);
        for (const char* item : list.items)
            ComboAddString(list.id, item);
    }
    ComboResetContent(m_ids.nsSelect);
    for (const char* item : kNsSelectItems)
        ComboAddString(m_ids.nsSelect, item);
    SetSliderRange(m_ids.pfcSlider, 0, kPfcTop);
    SetSliderRange(m_ids.ppcSlider, 0, kPpcTop);
    SetSliderRange(m_ids.mlpSlider, 0, kMlpTop);
    SetProgressRange(m_ids.progress, 0, 100);
    // Has to follow the filling of the lists, since SelectList checks each index against the
    // number of items, and an empty list would select nothing.
    RefreshFromRegisters();
    return true;
}

// Works out slider positions and texts from the image. The PFC, PPC and phase texts go into shared
// state under the chip's index, the rest into members.
void COutputDlg::ReadFromImage()
{
    // PFC and PPC are two fields of this one byte.
    const uint8_t pwm = ImageByte(kPfcField.reg);
    const int pfc = FieldOf(kPfcField, pwm);
    const int ppc = FieldOf(kPpcField, pwm);
    m_nPfcPos = static_cast<uint8_t>(kPfcTop - pfc);
    m_nPpcPos = static_cast<uint8_t>(kPpcTop - ppc);
    g_PfcText[Chip()].Set(StrPrintf("0x%02X", pfc));
    g_PpcText[Chip()].Set(StrPrintf("0x%02X", ppc));
    g_PwmPhaseText[Chip()].Set(PwmPhaseText(pfc, ppc));
    const uint8_t mlp = ImageByte(kMlpReg);
    m_nMlpPos = static_cast<uint8_t>(kMlpTop - mlp);
    m_strMlpHex = StrPrintf("0x%02X", mlp);
    // One MLP step counts as 20: code 5 shows as 0x05 and 100.
    m_strMlpNs = StrPrintf("%d", mlp * 20);
    m_nMonitor1 = static_cast<uint8_t>(FieldOf(kMonitorFields[0], ImageByte(kMonitorFields[0].reg)));
    m_nMonitor2 = static_cast<uint8_t>(FieldOf(kMonitorFields[1], ImageByte(kMonitorFields[1].reg)));
}

void COutputDlg::SelectList(int id, int index)
{
    // A field value beyond the list's items selects nothing.
    ComboSetCurSel(id, index < ComboGetCount(id) ? index : -1);
}

// Shows what ReadFromImage prepared, and reads the lists and the remaining radio groups straight
// from the image.
void COutputDlg::FillControls()
{
    MarkChipOnRefresh();
    for (const OutputList& list : ListsOf(m_ids))
        SelectList(list.id, FieldOf(list.field, ImageByte(list.field.reg)));
    SetSliderPos(m_ids.pfcSlider, m_nPfcPos);
    SetSliderPos(m_ids.ppcSlider, m_nPpcPos);
    SetItemText(m_ids.pfcText, g_PfcText[Chip()].Get());
    SetItemText(m_ids.ppcText, g_PpcText[Chip()].Get());
    SetItemText(m_ids.phase, g_PwmPhaseText[Chip()].Get());
    SetSliderPos(m_ids.mlpSlider, m_nMlpPos);
    SetItemText(m_ids.mlpText, m_strMlpHex);
    SetItemText(m_ids.mlpNs, m_strMlpNs);
    const auto groups = GroupsOf(m_ids);
    CheckRadioOf(groups[0].ids, FieldOf(kOutputModeField, ImageByte(kOutputModeField.reg)));
    CheckRadioOf(groups[1].ids, FieldOf(kSwitchingField, ImageByte(kSwitchingField.reg)));
    // Any mask value other than 0 ticks the second radio, so a partly set mask is shown as on.
    CheckRadioOf(groups[2].ids, FieldOf(kMaskField, ImageByte(kMaskField.reg)) != 0 ? 1 : 0);
    // The monitor fields hold codes rather than radio indexes, so they are translated first.
    CheckRadioOf(groups[3].ids, MonitorIndex(m_nMonitor1));
    CheckRadioOf(groups[4].ids, MonitorIndex(m_nMonitor2));
    const int wck[] = {m_ids.wckOff, m_ids.wckOn};
    // Only the exact value kWckOn counts as on; anything else ticks the off radio.
    CheckRadioOf(wck, ImageByte(kWckReg) == kWckOn ? 1 : 0);
}

bool COutputDlg::OnWindowEvent(QEvent* event)
{
    // The image may have changed while the page was hidden, so it is read again on each show.
    if (event->type() == QEvent::Show)
        RefreshFromRegisters();
    else if (event->type() == QEvent::Close)
        StopMeter();
    return false;
}

void COutputDlg::OnDestroyWindow()
{
    // Does nothing if the close event has already stopped the meter.
    StopMeter();
}

// Writes a slider's value as a field and updates its texts, unless the register already holds that
// value. With a shift of 4, a held 0x35 yields 3, so a value of 3 returns early.
void COutputDlg::WriteSliderRegister(uint8_t reg, int value, int textId, int width, int shift)
{
    value &= 0xFF;
    const uint8_t held = ImageByte(reg);
    if (reg == kMlpReg) {
        if ((held & 0x7F) == value)
            return;
        SetItemText(m_ids.mlpNs, StrPrintf("%d", value * 20));
    } else {
        if (((held >> shift) & 0x0F) == value)
            return;
        // The phase depends on PFC and PPC together, so both sliders are read although only one
        // has moved.
        SetItemText(m_ids.phase,
                    PwmPhaseText(kPfcTop - GetSliderPos(m_ids.pfcSlider), kPpcTop - GetSliderPos(m_ids.ppcSlider)));
    }
    CDeviceManager::GetInstance().WriteRegisterBits(Slave(), reg, value, width, shift);
    SetItemText(textId, StrPrintf("0x%02X", value));
}

// The index is the field value itself, so the items must follow the register's codes.
void COutputDlg::OnListSelected(int list, int index)
{
    const RegisterField field = ListsOf(m_ids)[list].field;
    CDeviceManager::GetInstance().WriteRegisterBits(Slave(), field.reg, index, field.width, field.shift);
}

void COutputDlg::OnRadioGroupClicked(int group)
{
    // Copying the group out of the temporary array is enough, because its spans refer to m_ids and
    // the constant tables.
    const RadioGroup g = GroupsOf(m_ids)[group];
    for (size_t i = 0; i < g.ids.size(); ++i) {
        // The clicked radio is found by its tick, and if none is ticked nothing is written.
        if (GetCheck(g.ids[i])) {
            CDeviceManager::GetInstance().WriteRegisterBits(Slave(), g.field.reg, g.values[i], g.field.width,
                                                            g.field.shift);
            return;
        }
    }
}

void COutputDlg::OnWckClicked(bool on)
{
    WriteImageRegister(kWckReg, on ? kWckOn : 0x00);
}

// A second start is ignored while the meter runs. The timer asks for a reading every 200 ms, about
// five a second, and its id is kept for KillTimer.
void COutputDlg::OnStart()
{
    if (m_bMeterRunning)
        return;
    m_bMeterRunning = 1;
    SetTimer(MeterTimerId(), 200);
    m_nMeterTimer = MeterTimerId();
    EnableItem(m_ids.start, false);
    EnableItem(m_ids.stop, true);
}

// May be called at any time: the running flag makes a repeated call return before the timer or the
// buttons are touched.
void COutputDlg::StopMeter()
{
    if (!m_bMeterRunning)
        return;
    m_bMeterRunning = 0;
    KillTimer(m_nMeterTimer);
    EnableItem(m_ids.start, true);
    EnableItem(m_ids.stop, false);
}

void COutputDlg::OnTimer(int id)
{
    // The running flag also drops a tick that arrives after the meter was stopped.
    if (id != MeterTimerId() || !m_bMeterRunning || m_bMeterBusy)
        return;
    const CDeviceManager& device = CDeviceManager::GetInstance();
    // The timer is left running, so readings resume by themselves once the device is connected and
    // transfers are allowed again.
    if (device.IsTransferSuppressed() || !device.IsConnected())
        return;
    // Keeps a second read from starting if another tick is handled while this one is still waiting
    // for its reply.
    m_bMeterBusy = true;
    // A failed read leaves the meter as it was.
    if (const auto level = ReadRegisterByte(Slave(), kMeterReg))
        ShowPowerMeter(*level);
    m_bMeterBusy = false;
}

void COutputDlg::ShowPowerMeter(uint8_t level)
{
    SetItemText(m_ids.level, MeterLevelText(level));
    SetProgressPos(m_ids.progress, MeterProgress(level));
}

void COutputDlg::OnReadSystemError()
{
    // "00" means no error: a read that got no reply must not claim it.
    const auto status = ReadRegisterByte(Slave(), kSystemErrorReg);
    // A status byte of 0 shows as 00 and a missing reply as two dashes.
    SetItemText(m_ids.status, status ? StrPrintf("%02X", *status) : "--");
}

bool COutputDlg::WriteSettingsSection(const std::string& path)
{
    return WriteSection(path, SectionName("Output"), Chip() == 1);
}

// Collects the lines in a set order that does not follow the register numbers, with values from
// the image. The caller chooses the section name and the comment style.
bool COutputDlg::WriteSection(const std::string& path, const std::string& section, bool wideComments)
{
    const auto described = [this](uint8_t reg) -> SectionLine {
        return {reg, ImageByte(reg), DescribeRegister(Chip(), reg)};
    };
    // The extra space goes only before the output mode and MLP comments.
    const std::string wide = wideComments ? " " : "";
    std::vector<SectionLine> lines{described(0x38), described(0x41), described(0x3E), described(0x3F)};
    // This register gets its own comment, built from the shared PFC and PPC texts instead of
    // DescribeRegister.
    lines.push_back({kPfcField.reg, ImageByte(kPfcField.reg),
                     "PWM PFC = " + g_PfcText[Chip()].Get() + ", PPC = " + g_PpcText[Chip()].Get()});
    SectionLine mode = described(kOutputModeField.reg);
    mode.comment = wide + mode.comment;
    lines.push_back(mode);
    lines.push_back({kMlpReg, ImageByte(kMlpReg), wide + "D-BTL Control MLP = " + m_strMlpHex});
    for (uint8_t reg : {uint8_t{0x2E}, uint8_t{0x34}, uint8_t{0x35}, uint8_t{0x76}, kWckReg})
        lines.push_back(described(reg));
    return WriteRegisterSection(path, section, lines);
}
