// The band-split page's graph, markers, frequency entry and placement.
#include "pages/ui/qmf_dlg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include <QEvent>
#include <QKeyEvent>

#include "dsp/drc_estimate.h"
#include "dsp/frequency_table.h"
#include "pages/band_split_rules.h"
#include "pages/ui/numeric_key_filter.h"
#include "platform/c_format.h"
#include "res/qmf_template.h"
#include "state/shared_state.h"

using namespace qmf_ids;

namespace {

// Colours of the selected frequency edit (COLORREF): FC blue, Sub FC green.
constexpr COLORREF kFrequencyColor = 0xFF8000;
// Drawn on whichever edit m_nSelectedEdit names; ShowSelectedEdit takes the colour off the other
// one.
constexpr COLORREF kSubFrequencyColor = 0x00FF00;

// Graph curves of the designed and of the read-back words.
constexpr int kSubCurve = 0;
constexpr int kLowCurve = 4;
constexpr int kHighCurve = 5;
constexpr int kEstimateCurve = 7;
constexpr int kReadbackLowCurve = 8;
constexpr int kReadbackHighCurve = 11;
constexpr int kReadbackSubCurve = 12;
constexpr int kReadbackEstimateCurve = 13;

// A value that is not finite (an overflowing input level, a sum of 0) is a
// point without value, not the curve's lowest or highest pixel.
int32_t CurvePoint(double value)
{
    return std::isfinite(value) ? ToCurveInt(value) : kCurveNoValue;
}

void StoreResponse(const SplitResponseValues& values, SplitResponse& out)
{
    // Magnitude and phase are kept as values times 65536, while the drawn curve uses 22 units per
    // 6 dB, so -12 dB becomes -44.
    for (int i = 0; i < kGraphFrequencyCount; ++i) {
        out.magnitude[i] = CurvePoint(values.db[i] * 65536.0);
        out.phase[i] = CurvePoint(values.phase[i] * 65536.0);
        out.pixels[i] = CurvePoint(values.db[i] * 22.0 / 6.0);
    }
}

void CopyCurve(GraphPlotData& plot, int curve, const CurveInts& points)
{
    plot.ClearCurve(curve);
    std::copy(points.begin(), points.end(), plot.curves[curve].begin());
}

bool IsDigitKey(int key)
{
    // Keypad digits carry the same Qt key codes as the top row, so the range covers both.
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

}  // namespace

// Evaluates one set of words into the response curves and, for two or three bands, the DRC
// estimate. The input level comes straight from the edit's text and the thresholds from the shared
// state of this page's chip, so both count as they stand at the moment of the call.
void CQMFDlg::ComputeCurves(const SplitFilterSet& words, Curves& curves)
{
    SplitResponseValues values[kSplitFilterCount];
    ComputeSplitFilterValues(words[0], values[0]);
    ComputeSplitFilterValues(words[1], values[1]);
    StoreResponse(values[1], curves.filters[1]);
    const DrcBandThresholds thresholds{g_DrcThresholdDb[kDrcBandL][Chip()], g_DrcThresholdDb[kDrcBandH][Chip()],
                                       g_DrcThresholdDb[kDrcBandS][Chip()]};
    const std::string input = GetItemText(ChipId(kInput));
    CurveValues estimate{};
    if (m_nBandMode == 3) {
        ComputeCombinedSplitValues(words, values[0], values[2]);
        StoreResponse(values[2], curves.filters[2]);
        EstimateDrc3BandValues(words, input, thresholds, estimate);
    } else if (m_nBandMode == 2) {
        EstimateDrc2BandValues(words, input, thresholds, estimate);
    }
    // Stored after the three-band step because ComputeCombinedSplitValues is handed values[0] too:
    // the curve drawn is what that call leaves there.
    StoreResponse(values[0], curves.filters[0]);
    if (m_nBandMode >= 2) {
        for (int i = 0; i < kGraphFrequencyCount; ++i)
            curves.estimate[i] = CurvePoint(estimate[i]);
    }
}

// Recomputes the designed curves and, while they are shown, the read-back ones from the current
// words, repaints once and then reports to the main window. TwoWayOrigin tells it which page is
// the sender; the chip 2 page answers 5.
void CQMFDlg::UpdateGraph(bool keep)
{
    // A call without keep leaves the flag as it was; a marker drag sets it back to 0.
    if (keep)
        m_bWordsFromFile = 1;
    GraphPlotData& plot = m_Graph.GetPlot();
    // Low (or filter 0), high, sub band and estimate, each into its curve.
    const auto show = [&](const SplitFilterSet& words, Curves& curves, std::array<int, 4> ids) {
        ComputeCurves(words, curves);
        CopyCurve(plot, ids[0], curves.filters[0].pixels);
        CopyCurve(plot, ids[1], curves.filters[1].pixels);
        if (m_nBandMode == 3)
            CopyCurve(plot, ids[2], curves.filters[2].pixels);
        CopyCurve(plot, ids[3], curves.estimate);
    };
    show(*m_pDesignedWords, m_designed, {kLowCurve, kHighCurve, kSubCurve, kEstimateCurve});
    if (m_bShowReadback) {
        show(*m_pReadbackWords, m_readback,
             {kReadbackLowCurve, kReadbackHighCurve, kReadbackSubCurve, kReadbackEstimateCurve});
    } else {
        // With the read-back turned off its four curves have to be emptied, or the last ones would
        // stay on the graph.
        for (int curve : {kReadbackLowCurve, kReadbackHighCurve, kReadbackSubCurve, kReadbackEstimateCurve})
            plot.ClearCurve(curve);
    }
    m_Graph.RedrawWindow();
    SendToMain(WM_KPA_MAIN_COMMAND, KPA_CMD_UPDATE_TWO_WAY, TwoWayOrigin());
}

// Marker 0 belongs to the FC edit and marker 1 to the Sub FC edit, as in SelectEdit. The edit is
// addressed as kFrequency + k, so the two IDs must stay consecutive. The marker also becomes the
// selected one; the repaint is left to the caller.
void CQMFDlg::SetMarker(uint8_t k)
{
    if (k > 1)
        return;
    const int edit = ChipId(kFrequency + k);
    GraphPlotData& plot = m_Graph.GetPlot();
    // On the zero line, where the bands cross.
    plot.markers[k] = {SplitMarkerX(SplitFrequencyOfText(GetItemText(edit))), 0};
    plot.selectedMarker = k;
}

void CQMFDlg::OnSliderFrequency(int sliderId, bool selectFirst)
{
    const bool sub = sliderId == ChipId(kSubFrequencySlider);
    const int edit = ChipId(sub ? kSubFrequency : kFrequency);
    if (selectFirst && m_nSelectedEdit != edit)
        SelectEdit(edit);
    // The slider runs upside down: position 0 is kSplitSliderTopHz, and each step down takes 1 Hz
    // off.
    SetFrequency(edit, static_cast<uint16_t>(kSplitSliderTopHz - GetSliderPos(sliderId)));
}

// Takes the typed frequency over into the slider and the design. A negative number counts as 0;
// one above the ceiling is also corrected in the edit, so that the text agrees with what is used.
void CQMFDlg::OnEnterFrequency(int editId)
{
    int value = std::max(0, ParseDecimalInt(GetItemText(editId)));
    // The ceiling has to come before the cast to uint16_t: a typed 70000 would otherwise wrap to
    // 4464.
    if (value > kSplitTypedMaxHz) {
        value = kSplitTypedMaxHz;
        SetItemText(editId, StrPrintf("%d", value));
    }
    const int slider = editId == ChipId(kFrequency) ? ChipId(kFrequencySlider) : ChipId(kSubFrequencySlider);
    SetSliderPos(slider, SplitSliderPosition(value));
    SetFrequency(editId, static_cast<uint16_t>(value));
}

void CQMFDlg::OnSetFocusFrequency()
{
    SelectEdit(ChipId(kFrequency));
}

void CQMFDlg::OnSetFocusSubFrequency()
{
    SelectEdit(ChipId(kSubFrequency));
}

// Makes one edit the target of marker drags: m_nSelectedEdit decides what OnMarkerDrag changes,
// and the edit's colour and the graph's selected marker follow it. A marker that has no position
// yet needs no repaint.
void CQMFDlg::SelectEdit(int editId)
{
    m_nSelectedEdit = editId;
    ShowSelectedEdit();
    const uint16_t marker = editId == ChipId(kFrequency) ? 0 : 1;
    GraphPlotData& plot = m_Graph.GetPlot();
    plot.selectedMarker = marker;
    if (plot.markers[marker].IsSet())
        m_Graph.RedrawWindow();
}

void CQMFDlg::ShowSelectedEdit()
{
    const int frequency = ChipId(kFrequency);
    const int sub = ChipId(kSubFrequency);
    if (m_nSelectedEdit == frequency)
        SetItemBkColor(frequency, kFrequencyColor);
    else
        ResetItemBkColor(frequency);
    if (m_nSelectedEdit == sub)
        SetItemBkColor(sub, kSubFrequencyColor);
    else
        ResetItemBkColor(sub);
}

// Turns a drag position into a frequency for the selected edit, by way of the graph's own
// frequency table, so a drag reaches only the table's frequencies.
void CQMFDlg::OnMarkerDrag(int x)
{
    m_bWordsFromFile = 0;
    const int frequency = ChipId(kFrequency);
    const int sub = ChipId(kSubFrequency);
    if (m_nSelectedEdit != frequency && m_nSelectedEdit != sub)
        return;
    // The curve area starts at x = 65 and gives each table entry 4 pixels: x = 165 is entry 25.
    // Positions left of the area take entry 0, those beyond the end the last entry.
    const int index = std::min(static_cast<int>(std::max(x - 65, 0) * 0.25), kGraphFrequencyCount - 1);
    const int f = std::min(GraphFrequencyTable[index], kSplitSliderTopHz);
    // Mouse moves within the same 4 pixels give the same frequency; stopping here spares a new
    // design for each of them.
    if (StrPrintf("%d", f) == GetItemText(m_nSelectedEdit))
        return;
    SetSliderPos(m_nSelectedEdit == frequency ? ChipId(kFrequencySlider) : ChipId(kSubFrequencySlider),
                 SplitSliderPosition(f));
    SetFrequency(m_nSelectedEdit, static_cast<uint16_t>(f));
}

// A true result refuses the key, false lets it through to the control.
bool CQMFDlg::OnPageKey(int focusId, QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (focusId == ChipId(kFrequency) || focusId == ChipId(kSubFrequency)) {
        if (enter) {
            OnEnterFrequency(focusId);
            // Enter is let through after the value has been taken over.
            return false;
        }
        // The edits take digits only, as a number edit does.
        const bool printable = !event->text().isEmpty() && event->text().at(0).isPrint();
        // Keys without printable text, such as arrows, Backspace or Ctrl+C, pass, so editing and
        // the clipboard keep working.
        return printable && !IsDigitKey(key);
    }
    if (focusId == ChipId(kInput)) {
        if (enter) {
            // The frequency is the slider's present one; Enter only runs SetFrequency again, while
            // the level is read from the edit by ComputeCurves.
            SetFrequency(ChipId(kFrequency),
                         static_cast<uint16_t>(kSplitSliderTopHz - GetSliderPos(ChipId(kFrequencySlider))));
            return false;
        }
        return !IsNumericEditKey(key, event->modifiers());
    }
    return false;
}

bool CQMFDlg::OnWindowEvent(QEvent* event)
{
    if (event->type() == QEvent::Show)
        OnShowPage(true);
    else if (event->type() == QEvent::Hide)
        OnShowPage(false);
    return false;
}

// The graph is moved and shown apart from the page, so it has to follow each show and hide. It is
// placed before it becomes visible, and the frequencies are taken from the sliders again.
void CQMFDlg::OnShowPage(bool shown)
{
    if (shown) {
        // The callback may be unset, and calling an empty one would throw or crash; the graph then
        // stays where it is.
        if (m_mainFrame.rect)
            PlaceGraph(m_mainFrame.rect());
        SetFrequency(ChipId(kFrequency),
                     static_cast<uint16_t>(kSplitSliderTopHz - GetSliderPos(ChipId(kFrequencySlider))));
        SetFrequency(ChipId(kSubFrequency),
                     static_cast<uint16_t>(kSplitSliderTopHz - GetSliderPos(ChipId(kSubFrequencySlider))));
        if (m_nBandMode == 3)
            SetMarker(1);
        // Comes last because SetMarker also selects its marker: FC ends up selected in three-band
        // mode too.
        SetMarker(0);
    }
    m_Graph.ShowWindow(shown);
}

void CQMFDlg::PlaceGraph(const KpaRect& frame)
{
    // Offsets from the main window's corner: a frame at (100, 50) puts the graph at (120, 132).
    m_Graph.MoveWindow(frame.left + 20, frame.top + 82);
}

int64_t CQMFDlg::OnKpaMessage(const KpaMessage& msg)
{
    if (msg.message == WM_KPA_MAIN_WINDOW_MOVED) {
        // A message whose payload is not a rectangle is ignored.
        if (const auto* frame = std::get_if<KpaRect>(&msg.payload))
            PlaceGraph(*frame);
    }
    return 0;
}
