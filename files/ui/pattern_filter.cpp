/*
 * Loads filter files into per-channel band sets, turns each set into a response curve and plots
 * the sets in two floating graphs. File loads, edited values, marker drags and channel changes all
 * end in RefreshGraphs, which has FillGraph recompute the shown channel's sets and fill the plot
 * slots. m_nChannel selects the editors, curves and markers in use, and m_nSelectedBand the band a
 * drag changes. An edit is passed on through the band's m_Changed flag: the band is computed
 * first, then its marker and the curves are renewed.
 */
#include "files/ui/pattern_filter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QEvent>
#include <QWidget>

#include "filter/spl_file.h"
#include "link/register_images.h"
#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/file_filter.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_message_box.h"
#include "res/pattern_filter_template.h"
#include "res/unit_bq_template.h"

using namespace pattern_ids;

namespace {

// Curve slots, the same in both graphs: set A is base / input, set B target / output.
constexpr int kSlotEqA = 9;
constexpr int kSlotEqB = 10;
constexpr int kSlotSpl = 6;
constexpr int kSlotSumA = 4;
constexpr int kSlotSumB = 0;

// The graphs' boxes: 1608 "SUM", 1609 "EQ", 1610 "SPL", 1611 set A, 1612 set B.
constexpr int kBoxSum = CGraphDlg::kFirstCurveBoxId;
constexpr int kBoxEq = kBoxSum + 1;
constexpr int kBoxSpl = kBoxSum + 2;
constexpr int kBoxSetA = kBoxSum + 3;
constexpr int kBoxSetB = kBoxSum + 4;

// Graph 2 sits above graph 1: 180 + 370 ends at 550, which leaves 50 before graph 1 starts at 600.
// OnMainWindowMoved keeps the same distance of 420 (495 - 75).
constexpr int kGraphX = 150;
constexpr int kGraph2Y = 180;
constexpr int kGraph1Y = 600;
constexpr int kGraphWidth = 896;
constexpr int kGraphHeight = 370;
constexpr int kEditorOrigin = 50;


// The first point stands for the whole slot: when it holds kGraphNoValue the curve counts as
// cleared already and is not cleared again.
void SetCurve(GraphPlotData& plot, int slot, bool shown, const CurveInts& values)
{
    if (shown)
        std::copy(values.begin(), values.end(), plot.curves[slot].begin());
    else if (plot.curves[slot][0] != kGraphNoValue)
        plot.ClearCurve(slot);
}

// Adds two curves point by point in the units they come in; FillGraph passes pixels, not dB.
CurveInts SumCurves(const CurveInts& a, const CurveInts& b)
{
    CurveInts out;
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        out[i] = AddCurveValues(a[i], b[i]);
    return out;
}

bool FileExists(const std::string& path)
{
    // The error_code overload keeps exists from throwing, so a path that can't be queried counts
    // as not existing.
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(path, ignored);
}

}  // namespace

CPatternFilter::CPatternFilter(CMessageTarget* mainWindow) : CKpaPage(kPatternFilterTemplate, mainWindow, 0)
{
    // The editor objects live as long as the page, so Editor() can be dereferenced at any time;
    // their windows come later, from CreateBandEditors.
    for (auto& editor : m_editors)
        editor = std::make_unique<UnitBQDlg>(this);
    OnClicked(kSelectBase, [this] { OnSelectFile(kPatternBase); });
    OnClicked(kSelectTarget, [this] { OnSelectFile(kPatternTarget); });
    OnClicked(kSelectInput, [this] { OnSelectFile(kPatternInput); });
    OnClicked(kGenerate, [this] { OnGenerate(); });
    OnClicked(kSaveOutput, [this] { OnSaveOutput(); });
    OnClicked(kLoadSplTW, [this] { OnLoadSpl(0); });
    OnClicked(kLoadSplWF, [this] { OnLoadSpl(1); });
    // The clamp keeps m_nChannel a valid index into the per-channel arrays even when the combo
    // reports -1, which becomes 0.
    OnSelChange(kChannel, [this](int index) {
        m_nChannel = static_cast<uint8_t>(std::clamp(index, 0, kPatternChannels - 1));
        ShowChannelEditors();
    });
}

CPatternFilter::~CPatternFilter()
{
    m_graph2.DestroyWindow();
    m_graph1.DestroyWindow();
    for (auto& editor : m_editors)
        editor->DestroyWindow();
}

// The order of the pointers is the numbering of the sets: base, target, input, output. set is not
// range-checked, so callers must pass one of these four.
int& CPatternFilter::LoadedFlag(int channel, int set)
{
    std::array<int, kPatternChannels>* flags[] = {&m_bBaseLoaded, &m_bTargetLoaded, &m_bInputLoaded, &m_bOutputReady};
    return (*flags[set])[channel];
}

int CPatternFilter::SetReady(int channel, int set) const
{
    // LoadedFlag only picks the element and the value is copied out at once, so casting const away
    // changes nothing in the object.
    return const_cast<CPatternFilter*>(this)->LoadedFlag(channel, set);
}

bool CPatternFilter::AnyWfSetLoaded() const
{
    return m_bBaseLoaded[1] || m_bTargetLoaded[1] || m_bInputLoaded[1];
}

void CPatternFilter::ShowError(const std::string& text)
{
    GetMessageBox().Show(GetWindow(), text, "Error", MessageBoxButtons::Ok);
}

// Position, size and the checked boxes are set only when the window is first created; title, curve
// names and graph setup are renewed on each call.
void CPatternFilter::CreateGraph(CGraphDlg& graph, int y, const char* title, const std::array<std::string, 5>& names)
{
    if (!graph.HasWindow()) {
        // Its messages go where a Windows popup's go: to the main window, which hands them on.
        graph.Create(MainWindow() ? MainWindow() : this, GetWindow()->window());
        graph.MoveWindow(kGraphX, y);
        graph.ResizeWindow(kGraphWidth, kGraphHeight);
        // Every curve box starts checked, since FillGraph draws a curve only when its boxes are.
        graph.m_bSimpleMode = true;
        for (int i = 0; i < CGraphDlg::kCurveBoxCount; ++i)
            graph.SetCheck(CGraphDlg::kFirstCurveBoxId + i, true);
    }
    graph.SetTitle(title);
    graph.SetCurveNames(names);
    graph.InitEQGraph(0);
}

bool CPatternFilter::OnInitDialog()
{
    CreateGraph(m_graph2, kGraph2Y, "Filter Design Input / Output", {"SUM", "EQ", "SPL", "IN", "OUT"});
    CreateGraph(m_graph1, kGraph1Y, "Filter Design Base / Target", {"SUM", "EQ", "SPL", "BASE", "TARGET"});
    for (const char* item : {"TW", "WF"})
        ComboAddString(kChannel, item);
    CreateBandEditors();
    // A page that is already visible is brought up to date here by a direct call; otherwise the
    // later Show event does it through OnWindowEvent.
    if (IsWindowVisible()) {
        m_graph2.ShowWindow(true);
        m_graph1.ShowWindow(true);
        OnShowWindow(true);
    }
    SetItemText(kBaseSpl, "80");
    SetItemText(kRangeLow, "20");
    SetItemText(kRangeHigh, "200000");
    return true;
}

// Creates the editor windows that don't exist yet and puts the APEQ bands back to their defaults.
// Both channels' editors share the same places, so only one channel's may be visible at a time.
void CPatternFilter::CreateBandEditors()
{
    for (int c = 0; c < kPatternChannels; ++c) {
        for (int n = 0; n < kPatternBands; ++n) {
            UnitBQDlg& editor = Editor(c, n);
            if (!editor.HasWindow())
                editor.Create(GetWindow());
            editor.SetItemText(unit_bq_ids::kGroup, StrPrintf("BQ%02d", n + 1));
            const WindowRect r = editor.GetWindowRect();
            // Eight editors to a row with a gap of 1: band index 10 lands in column 2 of row 1, at
            // 2 * (width + 1) + 50 across and height + 1 + 50 down.
            editor.MoveWindow((n % 8) * (r.width + 1) + kEditorOrigin, (n / 8) * (r.height + 1) + kEditorOrigin);
            editor.ShowWindow(c == 0);
        }
        for (int k = 0; k < kPatternApeqBands; ++k)
            Apeq(c, k) = UnitAPEQ();
    }
}

// The graphs were created under the top-level window, not under the page, so they have to be
// destroyed explicitly when the page goes.
void CPatternFilter::OnDestroyWindow()
{
    m_graph2.DestroyWindow();
    m_graph1.DestroyWindow();
    for (auto& editor : m_editors) {
        if (editor->HasWindow())
            editor->DestroyWindow();
    }
}

bool CPatternFilter::OnWindowEvent(QEvent* event)
{
    if (event->type() == QEvent::Show)
        OnShowWindow(true);
    else if (event->type() == QEvent::Hide)
        OnShowWindow(false);
    return false;
}

// Shows or hides both graphs along with the page, then syncs the combo, buttons and editors. The
// early return covers events that arrive before CreateGraph has run or after the graphs were
// destroyed.
void CPatternFilter::OnShowWindow(bool show)
{
    if (!m_graph2.HasWindow() || !m_graph1.HasWindow())
        return;
    const WindowRect at = m_graph2.GetWindowRect();
    // Only graph 2's position is tested, and both graphs are moved on its result.
    if (at.x == 0 && at.y == 0) {
        const QPoint corner = GetWindow()->window()->frameGeometry().topLeft();
        m_graph2.MoveWindow(corner.x(), corner.y());
        m_graph1.MoveWindow(corner.x(), corner.y());
        m_graph2.m_ptOffset = {kGraphX, kGraph2Y};
        m_graph1.m_ptOffset = {kGraphX, 230};
    }
    m_graph2.ShowWindow(show);
    m_graph1.ShowWindow(show);
    ComboSetCurSel(kChannel, m_nChannel);
    EnableButtons();
    ShowChannelEditors();
}

// The buttons follow channel 0's flags alone, while the channel combo needs a set loaded for
// channel 1.
void CPatternFilter::EnableButtons()
{
    EnableItem(kChannel, AnyWfSetLoaded());
    EnableItem(kGenerate, m_bInputLoaded[0] != 0);
    EnableItem(kSaveOutput, m_bOutputReady[0] != 0);
}

void CPatternFilter::ShowChannelEditors()
{
    for (int c = 0; c < kPatternChannels; ++c) {
        for (int n = 0; n < kPatternBands; ++n)
            Editor(c, n).ShowWindow(c == m_nChannel);
    }
    // Graph 2's markers are the shown channel's output bands.
    for (int n = 0; n < kPatternBands; ++n)
        PlaceMarker(n);
    // PlaceMarker moves selectedMarker to each band it places, so the selection is put back to
    // band 0 only after the loop.
    m_nSelectedBand = 0;
    m_graph2.GetPlot().selectedMarker = 0;
    RedrawGraph2IfMarkerSet(0);
    RefreshGraphs(false);
}

// A bypassed band has its marker unset by PlaceMarker, so there is nothing to redraw for it.
void CPatternFilter::RedrawGraph2IfMarkerSet(int band)
{
    if (m_graph2.GetPlot().markers[band].IsSet())
        m_graph2.RedrawWindow();
}

void CPatternFilter::OnSelectFile(int set)
{
    FileDialogRequest request;
    request.defaultExt = "txt";
    request.filter = kTxtFileFilter;
    const std::optional<std::string> path = GetFileDialog().GetPath(GetWindow(), request);
    if (!path)
        return;
    m_paths[set] = *path;
    if (!FileExists(*path)) {
        ShowError("No file exists!");
        return;
    }
    static constexpr int kPathEdits[] = {kBasePath, kTargetPath, kInputPath};
    // OnSaveOutput takes the input path from this edit and not from m_paths, so the text shown is
    // the file that gets copied.
    SetItemText(kPathEdits[set], *path);
    LoadFilterFile(*path, set);
    if (set == kPatternInput) {
        EnableItem(kSaveOutput, m_bOutputReady[0] != 0);
        // Must follow LoadFilterFile: the APEQ loading is handed the input set's bands, which that
        // call has just filled.
        LoadInputSettings(*path);
    }
}

// Fills the set for both channels from one read of the file. RefreshGraphs at the end runs
// ComputeSetResponse for the shown channel, which replaces the curves stored here for that
// channel; the other channel's stay until it is shown.
void CPatternFilter::LoadFilterFile(const std::string& path, int set)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    for (int c = 0; c < kPatternChannels; ++c) {
        ReadPatternBands(bytes, c, SetUnits(c, set));
        // As the unit objects' own sum does it, with chip 1's near-unity bands.
        CalcBiquadSumResponse(ConstSetUnits(c, set), g_RegisterImage1[0x0E].load(), g_RegisterImage1[0x0F].load(),
                              m_setDb[c * kPatternSetCount + set], m_setPixels[c * kPatternSetCount + set]);
        LoadedFlag(c, set) = 1;
    }
    EnableItem(kChannel, AnyWfSetLoaded());
    EnableItem(kGenerate, m_bInputLoaded[0] != 0);
    RefreshGraphs(false);
}

// The output set has no units of its own in use: its pointers lead to the band editors, so
// whatever is computed or saved from it is what the editors hold.
std::array<UnitBQ*, kPatternBands> CPatternFilter::SetUnits(int channel, int set)
{
    std::array<UnitBQ*, kPatternBands> units;
    for (int n = 0; n < kPatternBands; ++n)
        units[n] = set == kPatternOutput ? static_cast<UnitBQ*>(&Editor(channel, n)) : &Unit(channel, set, n);
    return units;
}

std::array<const UnitBQ*, kPatternBands> CPatternFilter::ConstSetUnits(int channel, int set)
{
    // An array of UnitBQ* does not convert to an array of const UnitBQ*, hence the copy pointer by
    // pointer.
    const std::array<UnitBQ*, kPatternBands> units = SetUnits(channel, set);
    std::array<const UnitBQ*, kPatternBands> out;
    std::copy(units.begin(), units.end(), out.begin());
    return out;
}

void CPatternFilter::ComputeSetResponse(int channel, int set)
{
    // The near-unity bands are those of chip 2's image, whichever the channel.
    CalcBiquadSumResponse(ConstSetUnits(channel, set), g_RegisterImage2[0x0E].load(), g_RegisterImage2[0x0F].load(),
                          m_setDb[channel * kPatternSetCount + set], m_setPixels[channel * kPatternSetCount + set]);
}

// Works on the shown channel only. A negative setA leaves the first set's curves and the SPL curve
// as they were last filled, which is enough when only the output changed.
void CPatternFilter::FillGraph(CGraphDlg& graph, int graphIndex, int setA, int setB)
{
    const int c = m_nChannel;
    const bool eq = graph.IsCurveBoxChecked(kBoxEq);
    // SUM is the set's response plus the measured SPL, so it needs SPL data as much as the SPL
    // curve does.
    const bool sum = graph.IsCurveBoxChecked(kBoxSum) && m_bSplLoaded[graphIndex];
    const bool spl = graph.IsCurveBoxChecked(kBoxSpl) && m_bSplLoaded[graphIndex];
    // Recalculated on each fill because the base level is read from its edit every time.
    CalcSplPixels(m_splLevel[graphIndex][c], ParseDouble(GetItemText(kBaseSpl)), kPatternGridStep,
                  m_splPixels[graphIndex][c]);
    const CurveInts& splPixels = m_splPixels[graphIndex][c];
    GraphPlotData& plot = graph.GetPlot();
    // A set is drawn when its own box and EQ are checked and its flag is set; its sum needs SUM
    // and loaded SPL data on top of that. Clearing EQ therefore hides the sums too. The response
    // is computed even for a hidden set.
    const auto fillSet = [&](int set, int box, int eqSlot, int sumSlot) {
        ComputeSetResponse(c, set);
        const bool shown = graph.IsCurveBoxChecked(box) && eq && SetReady(c, set);
        const CurveInts& pixels = m_setPixels[c * kPatternSetCount + set];
        SetCurve(plot, eqSlot, shown, pixels);
        SetCurve(plot, sumSlot, shown && sum, SumCurves(pixels, splPixels));
    };
    if (setA >= 0) {
        fillSet(setA, kBoxSetA, kSlotEqA, kSlotSumA);
        SetCurve(plot, kSlotSpl, spl, splPixels);
    }
    fillSet(setB, kBoxSetB, kSlotEqB, kSlotSumB);
    graph.RedrawWindow();
}

// The index passed along selects the SPL data and flag: 0 for graph 1, 1 for graph 2. With
// outputOnly, graph 1 and the input curves stay untouched.
void CPatternFilter::RefreshGraphs(bool outputOnly)
{
    if (!outputOnly)
        FillGraph(m_graph1, 0, kPatternBase, kPatternTarget);
    FillGraph(m_graph2, 1, outputOnly ? -1 : kPatternInput, kPatternOutput);
}

// Puts the band's marker at its frequency and gain and makes it the selected one. A bypassed band
// gets no marker and leaves the selection alone.
void CPatternFilter::PlaceMarker(int band)
{
    UnitBQDlg& unit = Editor(m_nChannel, band);
    GraphPlotData& plot = m_graph2.GetPlot();
    if (static_cast<BiquadType>(unit.m_Type) == BiquadType::ByPass) {
        plot.markers[band] = {0, kGraphNoValue};
        return;
    }
    plot.markers[band] = {PatternMarkerX(unit.m_Fc), PatternMarkerY(unit.GetGain())};
    plot.selectedMarker = static_cast<uint16_t>(band);
}

// Turns the drag position into a frequency and gain for the selected band. A move that yields the
// values the band already has sets no flag, which spares a recompute.
void CPatternFilter::OnMarkerDrag(int x, int y)
{
    if (m_nSelectedBand >= kPatternBands)
        return;
    const int band = m_nSelectedBand;
    UnitBQDlg& unit = Editor(m_nChannel, band);
    if (static_cast<BiquadType>(unit.m_Type) == BiquadType::ByPass)
        return;
    const PatternDragTarget target = PatternDragTargetAt(x, y);
    if (target.fc != unit.m_Fc) {
        unit.m_Fc = target.fc;
        unit.m_Changed = 1;
    }
    if (target.gain != unit.GetGain()) {
        unit.m_Gain = target.gain;
        unit.m_Changed = 1;
    }
    if (unit.m_Changed) {
        unit.m_Changed = 0;
        // The band is computed before the marker and curves are renewed from it; only the output
        // set has changed, so graph 1 is left out.
        unit.Compute();
        PlaceMarker(band);
        RefreshGraphs(true);
        m_graph2.GetPlot().selectedMarker = static_cast<uint16_t>(band);
        RedrawGraph2IfMarkerSet(band);
    }
    unit.ShowUnit();
}

void CPatternFilter::OnLoadSpl(int channel)
{
    FileDialogRequest request;
    request.defaultExt = "txt";
    request.fileName = "SPL.txt";
    request.filter = kSplFileFilter;
    const std::optional<std::string> path = GetFileDialog().GetPath(GetWindow(), request);
    if (!path)
        return;
    const std::optional<SplFilePoints> points = ReadSplFile(*path);
    if (!points)
        return;
    // Both graphs get the same levels for the channel, each in its own copy, as FillGraph looks
    // them up by graph.
    for (int i = 0; i < points->count; ++i) {
        m_splLevel[0][channel][i] = points->db[i];
        m_splLevel[1][channel][i] = points->db[i];
    }
    m_bSplLoaded = {1, 1};
    RefreshGraphs(false);
}

// Picks up the shown channel's bands whose m_Changed is set and clears the flag as each is
// computed. The graphs are refreshed even when no band had changed.
void CPatternFilter::OnRecompute()
{
    for (int n = 0; n < kPatternBands; ++n) {
        UnitBQDlg& unit = Editor(m_nChannel, n);
        if (!unit.m_Changed)
            continue;
        unit.m_Changed = 0;
        unit.Compute();
        PlaceMarker(n);
    }
    RefreshGraphs(false);
}

void CPatternFilter::OnSelectBand(int64_t band)
{
    if (m_nSelectedBand < kPatternBands)
        Editor(m_nChannel, m_nSelectedBand).RedrawWindow();
    // Only the output bands have markers; any other index selects none.
    if (band < 0 || band >= kPatternBands) {
        // kNoBand is 255, so each test of m_nSelectedBand against kPatternBands fails and drags
        // are ignored until a band is selected.
        m_nSelectedBand = kNoBand;
        return;
    }
    // The range was checked on the 64-bit value first; narrowed unchecked, 256 would have become
    // band 0.
    m_nSelectedBand = static_cast<uint8_t>(band);
    // A locked band still becomes the selected one, but its marker is not, and OnKpaMessage drops
    // drags for it.
    if (Editor(m_nChannel, m_nSelectedBand).IsLocked())
        return;
    m_graph2.GetPlot().selectedMarker = static_cast<uint16_t>(band);
    RedrawGraph2IfMarkerSet(m_nSelectedBand);
}

// Keeps both graphs at fixed distances from the frame's corner: with the frame at 100, 100 graph 2
// goes to 145, 175 and graph 1 to 145, 595.
void CPatternFilter::OnMainWindowMoved(const KpaRect& frame)
{
    m_graph2.MoveWindow(frame.left + 45, frame.top + 75);
    m_graph1.MoveWindow(frame.left + 45, frame.top + 495);
}

int64_t CPatternFilter::OnKpaMessage(const KpaMessage& msg)
{
    // The object outlives its window, and the editors and graphs used below have windows only
    // while the page has one.
    if (!HasWindow())
        return 0;
    switch (msg.message) {
    case WM_KPA_PATTERN_RECOMPUTE:
        OnRecompute();
        break;
    case WM_KPA_PATTERN_MARKER_DRAG:
        // get_if yields null when the payload is of another type, so such a message is ignored.
        // The band check has to come before Editor(), which does not check its index.
        if (const auto* point = std::get_if<KpaPoint>(&msg.payload);
            point && m_nSelectedBand < kPatternBands && !Editor(m_nChannel, m_nSelectedBand).IsLocked())
            OnMarkerDrag(point->x, point->y);
        break;
    case WM_KPA_PATTERN_SELECT_BAND:
        OnSelectBand(msg.lParam);
        break;
    case WM_KPA_PATTERN_REDRAW:
        RefreshGraphs(false);
        break;
    case WM_KPA_MAIN_WINDOW_MOVED:
        if (const auto* frame = std::get_if<KpaRect>(&msg.payload))
            OnMainWindowMoved(*frame);
        break;
    default:
        break;
    }
    return 0;
}
