#include "pages/ui/qmf_dlg.h"

#include <algorithm>
#include <cmath>

#include <Qt>

#include "link/device_manager.h"
#include "link/frame_lock.h"
#include "pages/band_split_rules.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"
#include "platform/ui/qt_message_hub.h"
#include "res/qmf_template.h"

using namespace qmf_ids;

namespace {

constexpr double kSampleRate = 96000.0;
constexpr uint8_t kFirstWordReg = 0x32;
// Three filters of two sections with five words each, in registers 0x32 to 0x4F.
constexpr int kWordCount = 30;
// The band-split pages carry no chip mark.
constexpr int kNoChipMark = -1;

// Tests the first character only; an empty text fails.
bool IsPrintable(const std::string& text)
{
    return !text.empty() && text[0] >= 0x20 && text[0] <= 0x7E;
}

}  // namespace

CQMFDlg::CQMFDlg(CMessageTarget* mainWindow) : CQMFDlg(kQmfTemplate, mainWindow, 0) {}

CQMFDlg::CQMFDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip)
    : CAmpPage(tpl, mainWindow, chip, kNoChipMark),
      m_pDesignedWords(std::make_unique<SplitFilterSet>()),
      m_pReadbackWords(std::make_unique<SplitFilterSet>())
{
    // Comes before the copy below, so that the read-back words start as pass-throughs too.
    ResetCoefficients();
    *m_pReadbackWords = *m_pDesignedWords;
    for (int slider : {ChipId(kFrequencySlider), ChipId(kSubFrequencySlider)}) {
        // The thumb dragged or pressed, the arrow keys and the middle button
        // select the slider's marker first; the end of a scroll only applies.
        OnSliderMoved(slider, [this, slider](int) { OnSliderFrequency(slider, true); });
        OnSliderPressed(slider, [this, slider](int) { OnSliderFrequency(slider, true); });
        OnSliderAction(slider, [this, slider](int) { OnSliderFrequency(slider, true); });
        OnSliderReleased(slider, [this, slider](int) { OnSliderFrequency(slider, false); });
        OnSliderKeyUp(slider, [this, slider](int) { OnSliderFrequency(slider, false); });
    }
    OnSetFocus(ChipId(kFrequency), [this] { OnSetFocusFrequency(); });
    OnSetFocus(ChipId(kSubFrequency), [this] { OnSetFocusSubFrequency(); });
    OnKillFocus(ChipId(kFrequency), [this] { OnEnterFrequency(ChipId(kFrequency)); });
    OnKillFocus(ChipId(kSubFrequency), [this] { OnEnterFrequency(ChipId(kSubFrequency)); });
    OnClicked(ChipId(kApply), [this] { OnApply(); });
    OnClicked(ShowReadbackId(), [this] {
        m_bShowReadback = GetCheck(ShowReadbackId()) ? 1 : 0;
        UpdateGraph(false);
    });
    OnSelChange(ChipId(kOrder), [this](int) {
        // The mode doubles as the filter count: mode 2 designs filters 0 and 1, mode 3 all three,
        // mode 0 none. OnApply is not called, so the new words wait for "Apply".
        for (int k = 0; k < std::min(m_nBandMode, kSplitFilterCount); ++k)
            Design(k);
        UpdateGraph(false);
    });
}

CQMFDlg::~CQMFDlg()
{
    m_Graph.DestroyWindow();
}

int CQMFDlg::ShowReadbackId() const
{
    return Chip() == 1 ? kShowReadbackWF : kShowReadback;
}

void CQMFDlg::ShowReadbackCurves()
{
    // Tick and flag are set as a pair, as in the click handler, where the flag follows the tick.
    SetCheck(ShowReadbackId(), true);
    m_bShowReadback = 1;
    UpdateGraph(false);
}

DrcSpecBlock CQMFDlg::SpecBlock() const
{
    return {"============ DRC =============", "========== RS DRC ============", m_pDesignedWords.get(), Image()};
}

bool CQMFDlg::InitPage()
{
    // The graph window is created and sized only when there is none yet; the controls below are
    // set up on every call.
    if (!m_Graph.HasWindow()) {
        m_Graph.Create(MainWindow(), m_mainFrame.window ? m_mainFrame.window() : nullptr);
        m_Graph.m_nOwnerIndex = static_cast<uint8_t>(Chip());
        m_Graph.MoveWindow(0, 0);
        m_Graph.ResizeWindow(586, 312);
        m_Graph.InitQMFGraph();
    }
    for (int edit : {kFrequency, kSubFrequency, kInput})
        LimitText(ChipId(edit), 5);
    SetItemText(ChipId(kFrequency), "20");
    SetItemText(ChipId(kSubFrequency), "20");
    SetItemText(ChipId(kInput), "0");
    for (int slider : {kFrequencySlider, kSubFrequencySlider}) {
        SetSliderRange(ChipId(slider), 0, kSplitSliderMaxPosition);
        SetSliderPos(ChipId(slider), SplitSliderPosition(20));
    }
    for (const char* item : kSplitOrderItems)
        ComboAddString(ChipId(kOrder), item);
    ComboSetCurSel(ChipId(kOrder), 1);
    ResetCoefficients();
    return true;
}

void CQMFDlg::OnDestroyWindow()
{
    m_Graph.DestroyWindow();
}

void CQMFDlg::ResetCoefficients()
{
    *m_pDesignedWords = StartupSplitFilterSet();
}

int CQMFDlg::SplitOrder() const
{
    const int index = ComboGetCurSel(ChipId(kOrder));
    // No selection, or an index outside the table, gives order 0.
    if (index < 0 || index >= static_cast<int>(std::size(kSplitOrderItems)))
        return 0;
    return ParseDecimalInt(kSplitOrderItems[index]);
}

void CQMFDlg::Design(int filter)
{
    if (m_bWordsFromFile || filter < 0 || filter >= kSplitFilterCount)
        return;
    // Filters 0 and 1 share the FC edit, so they always meet at one frequency; filter 2 takes Sub
    // FC.
    const int edit = ChipId(filter < 2 ? kFrequency : kSubFrequency);
    const auto fc = static_cast<uint16_t>(SplitFrequencyOfText(GetItemText(edit)));
    SplitFilterWords& words = (*m_pDesignedWords)[filter];
    CalcSplitFilter(words[0], words[1], filter, kSampleRate, SplitOrder(), fc);
}

void CQMFDlg::DesignForMode()
{
    Design(0);
    Design(1);
    // In the other modes filter 2 keeps the words it has, which are pass-throughs after
    // ResetCoefficients.
    if (m_nBandMode == 3)
        Design(2);
}

void CQMFDlg::SetFrequency(int id, uint16_t f)
{
    // The text goes in first, because Design takes the frequency from the edit and not from f.
    SetItemText(id, StrPrintf("%d", f));
    DesignForMode();
    // The marker is chosen by the selected edit, not by id, so the selection has to be made before
    // this call.
    SetMarker(m_nSelectedEdit != ChipId(kFrequency) ? 1 : 0);
    UpdateGraph(false);
}

void CQMFDlg::SetMode(int m)
{
    if (m < 0 || m > 3)
        m = 0;
    // Modes 0 and 1 have no split: only the number is stored, and controls, curves and markers
    // stay as they are.
    if (m <= 1) {
        m_nBandMode = m;
        return;
    }
    // Setting the same split mode again keeps the selection and the drawn curves.
    if (m == m_nBandMode)
        return;
    m_nBandMode = m;
    EnableItem(ChipId(kSubFrequency), m == 3);
    EnableItem(ChipId(kSubFrequencySlider), m == 3);
    EnableItem(ChipId(kOrder), m != 3);
    // Selection returns to FC, as the Sub FC edit is disabled outside mode 3.
    m_nSelectedEdit = ChipId(kFrequency);
    for (SplitResponse& filter : m_designed.filters)
        filter.pixels = EmptyCurve();
    m_designed.estimate = EmptyCurve();
    GraphPlotData& plot = m_Graph.GetPlot();
    for (int curve : {0, 4, 5, 7})
        plot.ClearCurve(curve);
    plot.markers[0] = {};
    plot.markers[1] = {};
    m_Graph.RedrawWindow();
}

void CQMFDlg::OnApply()
{
    CDeviceManager& dm = CDeviceManager::GetInstance();
    // The words land in bank 3 only while the frame stands; no other write may come between.
    CFrameScope frame;
    // Register 0x33 also lies inside the word range 0x32 to 0x4F, so it is set before 0x7E selects
    // the bank and cleared only after 0x7E is back at 0. Keep this nesting.
    WriteImageRegister(0x33, 3);
    WriteImageRegister(0x7E, 3);
    // Word w goes to register 0x32 + w, so the last one, w = 29, goes to 0x4F.
    for (int w = 0; w < kWordCount; ++w)
        dm.WriteRegister32(Slave(), static_cast<uint8_t>(kFirstWordReg + w), SplitWordAt(*m_pDesignedWords, w));
    WriteImageRegister(0x7E, 0);
    WriteImageRegister(0x33, 0);
}

bool CQMFDlg::WriteSettingsSection(const std::string& path)
{
    const std::string section = SectionName("DRC");
    bool ok = WritePrivateProfileString(section, "Frequency", GetItemText(ChipId(kFrequency)), path);
    // The write stands before "&& ok", so a failed key does not stop the later ones from being
    // written, yet the result still reports it.
    ok = WritePrivateProfileString(section, "SubFrequency", GetItemText(ChipId(kSubFrequency)), path) && ok;
    // Stores the index in the order list, not the order itself.
    return WritePrivateProfileString(section, "Order", StrPrintf("%d", ComboGetCurSel(ChipId(kOrder))), path) && ok;
}

void CQMFDlg::LoadSettingsSection(const std::string& path)
{
    LoadFrom(path, SectionName("DRC"));
}

// The lambda holds path and section by reference, so RunOnGuiThread must not return before it has
// run.
void CQMFDlg::LoadFrom(const std::string& path, const std::string& section)
{
    // The download worker loads too; the controls and the graph belong to the GUI thread.
    if (IsGuiThread())
        LoadOnGuiThread(path, section);
    else
        RunOnGuiThread([&] { LoadOnGuiThread(path, section); });
}

void CQMFDlg::LoadOnGuiThread(const std::string& path, const std::string& section)
{
    // Without a printable Mode the file has no band split: the words stay as
    // they are, also those a coefficient file just put here.
    const std::string mode = GetPrivateProfileString(section, "Mode", "", path, kProfileBufferSize);
    if (!IsPrintable(mode))
        return;
    // Cleared before the design below; otherwise Design would return at once and leave the
    // pass-throughs of ResetCoefficients.
    m_bWordsFromFile = 0;
    ResetCoefficients();
    // At most two characters count, cut to a byte: "3" gives mode 3, while "12" gives 12, which
    // SetMode turns into 0.
    SetMode(ParseDecimalInt(mode.substr(0, 2)) & 0xFF);
    if (m_nBandMode < 2)
        return;
    const auto loadFrequency = [&](const char* key, int edit, int slider) {
        // A missing key counts as 20. The slider gets the parsed frequency, the edit the text as
        // it stands in the file.
        const std::string text = GetPrivateProfileString(section, key, "20", path, kProfileBufferSize);
        SetSliderPos(ChipId(slider), SplitSliderPosition(SplitFrequencyOfText(text)));
        SetItemText(ChipId(edit), text);
    };
    loadFrequency("Frequency", kFrequency, kFrequencySlider);
    if (m_nBandMode == 3)
        loadFrequency("SubFrequency", kSubFrequency, kSubFrequencySlider);
    // Needs the edits filled above; OnApply then sends the result to the chip without a click on
    // "Apply".
    DesignForMode();
    OnApply();
    if (m_nBandMode == 3)
        SetMarker(1);
    SetMarker(0);
    UpdateGraph(false);
}

void CQMFDlg::GetSplitSettings(BandSplitSettings& record) const
{
    record.mode = static_cast<uint8_t>(m_nBandMode & 0xFF);
    record.frequency = ParseDecimalInt(GetItemText(ChipId(kFrequency)));
    record.subFrequency = ParseDecimalInt(GetItemText(ChipId(kSubFrequency)));
    record.order = static_cast<uint8_t>(SplitOrder());
    // The record only borrows the page's table: it is valid while the page lives and shows later
    // redesigns.
    record.words = m_pDesignedWords.get();
}

void CQMFDlg::SetSplitSettings(const BandSplitSettings& record)
{
    ResetCoefficients();
    SetMode(record.mode);
    SetItemText(ChipId(kFrequency), StrPrintf("%d", record.frequency));
    SetSliderPos(ChipId(kFrequencySlider), SplitSliderPosition(record.frequency));
    SetItemText(ChipId(kSubFrequency), StrPrintf("%d", record.subFrequency));
    SetSliderPos(ChipId(kSubFrequencySlider), SplitSliderPosition(record.subFrequency));
    // Both edits and sliders are filled by now in every mode; only a split mode goes on to design
    // and draw. Unlike a file load, OnApply is not called here.
    if (m_nBandMode < 2)
        return;
    DesignForMode();
    if (m_nBandMode == 3)
        SetMarker(1);
    SetMarker(0);
    UpdateGraph(false);
}

bool CQMFDlg::AppendDrcSpec(const std::string& path)
{
    // The leading :: is needed, since the method's own name hides the free function.
    return ::AppendDrcSpec(path, SpecBlock());
}
