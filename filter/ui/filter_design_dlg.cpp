#include "filter/ui/filter_design_dlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "filter/band_math.h"
#include "filter/filter_registers.h"
#include "platform/c_format.h"
#include "platform/ui/arrow_keys.h"
#include "res/filter_design_template.h"

using namespace filter_design_ids;

namespace {

bool IsDigitKey(const QKeyEvent* event)
{
    return event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9;
}

}  // namespace

CFilterDesignDlg::CFilterDesignDlg(CMessageTarget* mainWindow)
    : CFilterDesignDlg(kFilterDesignTemplate, mainWindow, 0)
{
}

CFilterDesignDlg::CFilterDesignDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip)
    : CKpaPage(tpl, mainWindow, chip), m_bands(chip)
{
    m_graph.m_nOwnerIndex = static_cast<uint8_t>(Chip());
    RegisterHandlers();
}

CFilterDesignDlg::~CFilterDesignDlg()
{
    m_graph.DestroyWindow();
}

// The code names controls by chip 1's ids, and the page with chip index 1 has them translated by
// TwinId. An id used without this call would miss its control there.
int CFilterDesignDlg::Id(int chipOneId) const
{
    return Chip() == 1 ? TwinId(chipOneId) : chipOneId;
}

void CFilterDesignDlg::RegisterHandlers()
{
    for (int i = 0; i < kEqBands; ++i) {
        OnSelChange(Id(kType + i), [this, i](int) { OnTypeChange(i); });
        OnSetFocus(Id(kType + i), [this, i] { OnSelectBiquad(i); });
        for (int first : {kFc, kGain, kQ}) {
            OnSetFocus(Id(first + i), [this, i] { OnSelectBiquad(i); });
            OnKillFocus(Id(first + i), [this, i] { OnBandKillFocus(i); });
        }
    }
    for (int k = 0; k < kApeqBands; ++k) {
        OnClicked(Id(kApeqEnable + k), [this, k] { OnApeqEnable(k); });
        OnClicked(Id(kLimit + k), [this, k] { OnLimit(k); });
        OnSelChange(Id(kAttackRate + 8 * k), [this, k](int) { OnAttackRate(k); });
        OnSelChange(Id(kReleaseRate + 8 * k), [this, k](int) { OnReleaseRate(k); });
        const int slider = Id(kThreshold + 8 * k);
        // Every move writes its word inside the APEQ bank; the end of the scroll
        // (button or key up) takes the slider's position once more and leaves the bank.
        OnSliderMoved(slider, [this, k](int pos) { SetThreshold(k, pos, 1); });
        OnSliderAction(slider, [this, k](int pos) { SetThreshold(k, pos, 1); });
        for (auto hook : {&CDialog::OnSliderReleased, &CDialog::OnSliderKeyUp}) {
            (this->*hook)(slider, [this, k, slider](int) {
                SetThreshold(k, GetSliderPos(slider), 1);
                EndThresholdDrag();
            });
        }
    }
    OnClicked(Id(kApply), [this] { OnApply(); });
    OnClicked(Id(kBypass), [this] { OnFilterEnable(); });
    OnClicked(Id(kEnable), [this] { OnFilterEnable(); });
    OnClicked(Id(kLeft), [this] { OnChannelLeft(); });
    OnClicked(Id(kRight), [this] { OnChannelRight(); });
    OnClicked(Id(kAllBqEnable), [this] { OnAllBqEnable(); });
    OnClicked(Id(kShowEq), [this] { OnShowEq(); });
    OnClicked(Id(kShowSpl), [this] { OnShowSpl(); });
    OnClicked(Id(kShowSpl2), [this] { OnShowSpl2(); });
    OnClicked(Id(kShowLc), [this] { OnShowLc(); });
    OnClicked(Id(kShowEqSpl), [this] { OnShowCurve(kShowEqSpl, m_nShowEqSpl); });
    OnClicked(Id(kShowEqLc), [this] { OnShowCurve(kShowEqLc, m_nShowEqLc); });
    OnClicked(Id(kShowEqSplLc), [this] { OnShowCurve(kShowEqSplLc, m_nShowEqSplLc); });
    OnClicked(Id(kShowEqSpl2), [this] { OnShowCurve(kShowEqSpl2, m_nShowEqSpl2); });
    OnClicked(Id(kShowEqSpl2Lc), [this] { OnShowCurve(kShowEqSpl2Lc, m_nShowEqSpl2Lc); });
    OnClicked(Id(kShowReadback), [this] { OnShowReadback(); });
    OnClicked(Id(kLcApply), [this] { OnRefreshCurves(); });
    OnClicked(Id(kSaveSpl), [this] { OnSaveSpl(); });
    OnClicked(Id(kLoadSpl), [this] { OnLoadSpl(); });
    OnClicked(Id(kSaveSpl2), [this] { SaveSplFile(1); });
    OnClicked(Id(kLoadSpl2), [this] { LoadSplFile(1); });
    OnClicked(Id(kGraphOnTop), [this] { OnGraphAlwaysOnTop(); });
    OnSelChange(Id(kGraphSize), [this](int) { OnGraphSize(); });
    OnClicked(Id(kSaveSpec), [this] { OnSaveSpec(); });
    OnClicked(Id(kLoadSpec), [this] { OnLoadSpec(); });
    // The LC and Base SPL texts are the page's at every change; the curves take
    // them on the next refresh.
    const std::pair<int, std::string*> texts[] = {
        {kL1, &m_lc.l1}, {kC1, &m_lc.c1}, {kC2, &m_lc.c2}, {kR, &m_lc.r}, {kBaseSpl, &m_strBaseSpl}};
    for (const auto& [id, member] : texts)
        OnEditChange(Id(id), [member](const std::string& text) { *member = text; });
}

bool CFilterDesignDlg::OnInitDialog()
{
    ComboResetContent(Id(kGraphSize));
    for (const char* item : kGraphSizeItems)
        ComboAddString(Id(kGraphSize), item);
    ComboSetCurSel(Id(kGraphSize), m_nGraphSize);
    SetCheck(Id(kGraphOnTop), m_nGraphOnTop != 0);
    SetItemText(Id(kBaseSpl), m_strBaseSpl);
    InitControls();
    CreateGraphWindow();
    return true;
}

void CFilterDesignDlg::OnDestroyWindow()
{
    m_graph.DestroyWindow();
}

void CFilterDesignDlg::InitControls()
{
    // The lock belongs to the controls being filled now: the texts it saves are
    // the members', and it is taken again once they are shown.
    g_Bq1Locked[Chip()] = 0;
    for (int i = 0; i < kEqBands; ++i) {
        ComboResetContent(Id(kType + i));
        for (const char* item : kBiquadTypeItems)
            ComboAddString(Id(kType + i), item);
        for (int first : {kFc, kGain, kQ})
            LimitText(Id(first + i), 5);
        FillBandControls(i);
    }
    const std::atomic<uint8_t>* image = ChipImage(Chip());
    for (int k = 0; k < kApeqBands; ++k) {
        const int attack = Id(kAttackRate + 8 * k);
        const int release = Id(kReleaseRate + 8 * k);
        ComboResetContent(attack);
        for (const char* item : kAttackRateItems)
            ComboAddString(attack, item);
        ComboResetContent(release);
        for (const char* item : kReleaseRateItems)
            ComboAddString(release, item);
        const uint8_t rates = image[filter_reg::kApeqRatesFirst + k].load();
        ComboSetCurSel(attack, rates & 0x0F);
        ComboSetCurSel(release, rates >> 4);
        SetSliderRange(Id(kThreshold + 8 * k), 0, 127);
        SetSliderPos(Id(kThreshold + 8 * k), m_bands.m_thresholdPos[k]);
        SetItemText(Id(kThresholdLabel + 8 * k), ThresholdLabel(m_bands.m_thresholdPos[k]));
        SetCheck(Id(kApeqEnable + k), m_bands.m_apeqEnable[k] != 0);
        SetupApeqTypeList(k);
        EnableApeqControls(k);
    }
    SetCheck(Id(kLeft), m_nCh1 != 0);
    SetCheck(Id(kRight), m_nCh2 != 0);
    const bool enabled = g_FilterEnabled[Chip()].load() != 0;
    SetCheck(Id(kEnable), enabled);
    SetCheck(Id(kBypass), !enabled);
    ShowCurveBoxes();
    ShowCurveColours();
    const std::pair<int, const std::string*> lc[] = {{kL1, &m_lc.l1}, {kC1, &m_lc.c1}, {kC2, &m_lc.c2}, {kR, &m_lc.r}};
    for (const auto& [id, text] : lc) {
        LimitText(Id(id), 6);
        SetItemText(Id(id), *text);
    }
    RedrawBandEdits();
    LockBq1ForSubrix();
}

void CFilterDesignDlg::FillBandControls(int band)
{
    ComboSetCurSel(Id(kType + band), m_bands.m_type[band]);
    // The texts are rounded copies of the members: a Q of 0.707 shows as 0.71.
    SetItemText(Id(kFc + band), StrPrintf("%d", m_bands.m_fc[band]));
    SetItemText(Id(kGain + band), StrPrintf("%.2f", m_bands.m_gain[band]));
    SetItemText(Id(kQ + band), StrPrintf("%.2f", m_bands.m_q[band]));
}

bool CFilterDesignDlg::OnWindowEvent(QEvent* event)
{
    if (event->type() == QEvent::Show)
        OnShowWindow(true);
    else if (event->type() == QEvent::Hide)
        OnShowWindow(false);
    return false;
}

void CFilterDesignDlg::OnShowWindow(bool show)
{
    if (show) {
        LockBq1ForSubrix();
        for (int k = 0; k < kApeqBands; ++k) {
            SetupApeqTypeList(k);
            EnableApeqControls(k);
        }
        const std::atomic<uint8_t>* image = ChipImage(Chip());
        ModeRegisterValues regs{};
        for (int n = 0; n < 8; ++n)
            regs[n] = image[filter_reg::kModeBq1To3Ch1 + n].load();
        const bool enable = ModeRegistersShowEnable(regs);
        SetCheck(Id(kEnable), enable);
        SetCheck(Id(kBypass), !enable);
    }
    PlaceGraphOnShow(show);
}

void CFilterDesignDlg::EnableApeqControls(int k)
{
    const bool on = m_bands.m_apeqEnable[k] != 0;
    // Needs four consecutive ids per band: for band 1 they are kAttackRate + 8 to kAttackRate +
    // 11.
    for (int offset = 0; offset < 4; ++offset)
        EnableItem(Id(kAttackRate + 8 * k + offset), on);
}

// Rebuilds the type list of an APEQ-capable band: types 0 to 3 while APEQ is on, 0 to 10
// otherwise. Items are added in type order, so the list index is the type number. With APEQ on, a
// selection of 4 or more becomes 0 in the combo, while m_type is not written here.
void CFilterDesignDlg::SetupApeqTypeList(int k)
{
    const int combo = Id(kType + kFirstApeqBand + k);
    if (!GetControl(combo))
        return;
    // Read before the list is emptied, since the reset drops the selection.
    int selection = ComboGetCurSel(combo);
    ComboResetContent(combo);
    const bool apeq = m_bands.m_apeqEnable[k] != 0;
    const int limit = Id(kLimit + k);
    const int gain = Id(kGain + kFirstApeqBand + k);
    if (apeq) {
        EnableItem(limit, true);
        // The box and the limited gain edit show the band's Limit as it stands.
        SetCheck(limit, m_bands.m_limit[k] != 0);
        if (m_bands.m_limit[k]) {
            SetItemText(gain, "0.1");
            EnableItem(gain, false);
        }
        for (int t = 0; t <= 3; ++t)
            ComboAddString(combo, kBiquadTypeItems[t]);
        if (selection >= 4)
            selection = 0;
    } else {
        SetCheck(limit, false);
        EnableItem(limit, false);
        EnableItem(gain, true);
        for (int t = 0; t <= 10; ++t)
            ComboAddString(combo, kBiquadTypeItems[t]);
    }
    ComboSetCurSel(combo, selection);
}

void CFilterDesignDlg::LockBq1ForSubrix()
{
    if (LockBq1Controls())
        m_bands.DesignBiquad(0, kChipSampleRate);
}

bool CFilterDesignDlg::LockBq1Controls()
{
    if (!GetControl(Id(kType)))
        return false;
    const int chip = Chip();
    const int controls[] = {Id(kType), Id(kFc), Id(kGain), Id(kQ)};
    if (m_bands.SubrixOwnsBq1()) {
        if (g_Bq1Locked[chip].load())
            return false;
        g_SavedBq1Type[chip] = ComboGetCurSel(Id(kType));
        g_SavedBq1Fc[chip].Set(GetItemText(Id(kFc)));
        g_SavedBq1Gain[chip].Set(GetItemText(Id(kGain)));
        g_SavedBq1Q[chip].Set(GetItemText(Id(kQ)));
        g_Bq1Locked[chip] = 1;
        ComboSetCurSel(Id(kType), 0);
        SetItemText(Id(kFc), "20");
        SetItemText(Id(kGain), "1.0");
        SetItemText(Id(kQ), "0.7");
        for (int id : controls)
            EnableItem(id, false);
        return false;
    }
    if (g_Bq1Locked[chip].load()) {
        g_Bq1Locked[chip] = 0;
        ComboSetCurSel(Id(kType), g_SavedBq1Type[chip].load());
        SetItemText(Id(kFc), g_SavedBq1Fc[chip].Get());
        SetItemText(Id(kGain), g_SavedBq1Gain[chip].Get());
        SetItemText(Id(kQ), g_SavedBq1Q[chip].Get());
    }
    for (int id : controls)
        EnableItem(id, true);
    return true;
}

// Each kind of edit has kEqBands consecutive ids, so the offset from the first is the band:
// Id(kGain) + 5 gives 5. The type combos are not covered and give -1.
int CFilterDesignDlg::BandOfEdit(int focusId) const
{
    for (int first : {kFc, kGain, kQ}) {
        const int offset = focusId - Id(first);
        if (offset >= 0 && offset < kEqBands)
            return offset;
    }
    return -1;
}

// The Fc edits are left out because PreTranslateKey has a separate rule for them. The LC edits are
// tested as one range, so their ids have to lie between kL1 and kR.
bool CFilterDesignDlg::IsKeyFilteredEdit(int focusId) const
{
    for (int first : {kGain, kQ}) {
        if (focusId - Id(first) >= 0 && focusId - Id(first) < kEqBands)
            return true;
    }
    if (focusId >= Id(kL1) && focusId <= Id(kR))
        return true;
    return FiltersBaseSplKeys() && focusId == Id(kBaseSpl);
}

// True swallows the key, false lets it go on to the control. Enter and Escape are taken first;
// then the number edits settle their own keys, so an arrow key pressed in one moves the caret and
// not the marker.
bool CFilterDesignDlg::PreTranslateKey(int focusId, QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter) {
        OnReturnKey(focusId);
        return true;
    }
    if (key == Qt::Key_Escape)
        return true;
    if (IsKeyFilteredEdit(focusId)) {
        const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        case Qt::Key_Backspace:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Delete:
        case Qt::Key_Period:
        case Qt::Key_Minus:
            // Caret keys set the flag too, so it records that an editing key was pressed, not that
            // the text differs.
            m_nEditChanged = 1;
            return false;
        default:
            // Shift with a digit is refused except from the keypad. Whatever fails this test is
            // swallowed, shortcuts such as Ctrl+C included.
            if (IsDigitKey(event) && (!shift || (event->modifiers() & Qt::KeypadModifier))) {
                m_nEditChanged = 1;
                return false;
            }
            return true;
        }
    }
    const int band = BandOfEdit(focusId);
    if (band >= 0 && focusId == Id(kFc + band)) {
        // The Fc edits take digits only.
        if (IsDigitKey(event) || key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            m_nEditChanged = 1;
            return false;
        }
        // Other printable characters, the point and the minus among them, are swallowed; keys
        // without text, such as the arrows, still reach the edit.
        return !event->text().isEmpty() && event->text().at(0).isPrint();
    }
    bool slider = false;
    for (int k = 0; k < kApeqBands; ++k)
        slider = slider || focusId == Id(kThreshold + 8 * k);
    // A threshold slider keeps the arrows for its own movement. From other controls they move the
    // marker, and the event is still passed on.
    if (slider || band >= 0)
        return false;
    if (const int vk = ArrowVirtualKey(key))
        OnArrowKey(vk);
    return false;
}

int64_t CFilterDesignDlg::OnKpaMessage(const KpaMessage& msg)
{
    if (msg.message == kGraphKeyDownMessage)
        OnArrowKey(static_cast<int>(msg.wParam));
    else if (msg.message == WM_KPA_MAIN_WINDOW_MOVED)
        OnMainWindowMoved(msg.wParam, std::holds_alternative<KpaRect>(msg.payload) ? std::get<KpaRect>(msg.payload) : KpaRect{});
    return 0;
}

void CFilterDesignDlg::OnReturnKey(int focusId)
{
    const int band = BandOfEdit(focusId);
    if (band >= 0) {
        UpdateBiquad(band);
        return;
    }
    // The change handlers have already put these texts into the members, so a refresh is enough.
    if (focusId == Id(kBaseSpl) || (focusId >= Id(kL1) && focusId <= Id(kR)))
        RefreshGraph(0);
}
