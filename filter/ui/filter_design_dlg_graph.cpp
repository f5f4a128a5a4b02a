/*
 * Builds the curves of the graph window and handles the boxes that choose them. A box handler
 * stores its flag, clears the flags of combined curves that lost a part, and calls RefreshGraph,
 * which computes pixel arrays in the members and copies them into numbered slots of the plot data.
 * The EQ curve comes first because the combined curves reuse m_eqPixels. The two SPL curves, index
 * 0 and 1, share their code and can be loaded from and saved to text files.
 */
#include "filter/ui/filter_design_dlg.h"

#include <QWidget>

#include "dsp/curve_value.h"
#include "dsp/graph_style.h"
#include "dsp/response.h"
#include "filter/filter_registers.h"
#include "filter/spl_file.h"
#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/ui/qt_file_dialog.h"
#include "res/filter_design_template.h"

using namespace filter_design_ids;

namespace {

// Indexes into plot.curves. A slot belongs to one kind of curve, so giving two curves the same
// number would make one overwrite the other.
constexpr int kLcSlot = 1;
constexpr int kEqSlot = 4;
constexpr int kReadbackSlot = 8;
constexpr int kEqLcSlot = 10;


// std::copy does not check the target, so a slot must hold at least as many points as CurveInts.
void CopyCurve(GraphPlotData& plot, int slot, const CurveInts& curve)
{
    std::copy(curve.begin(), curve.end(), plot.curves[slot].begin());
}

// The first point stands for the whole curve: kGraphNoValue there means the slot is already empty
// and need not be cleared again.
void EmptyCurve(GraphPlotData& plot, int slot)
{
    if (plot.curves[slot][0] != kGraphNoValue)
        plot.ClearCurve(slot);
}

FileDialogRequest SplFileRequest(bool save)
{
    FileDialogRequest request;
    request.save = save;
    request.defaultExt = "txt";
    request.fileName = "SPL.txt";
    request.filter = kSplFileFilter;
    return request;
}

}  // namespace

// Goes from the flags to the boxes, the opposite way to the handlers, and is needed after a preset
// has replaced the flags.
void CFilterDesignDlg::ShowCurveBoxes()
{
    const std::pair<int, int> boxes[] = {{kShowEq, m_nShowEq},         {kShowSpl, m_nShowSpl},
                                         {kShowEqSpl, m_nShowEqSpl},   {kShowEqSplLc, m_nShowEqSplLc},
                                         {kShowLc, m_nShowLc},         {kShowEqLc, m_nShowEqLc},
                                         {kShowSpl2, m_nShowSpl2},     {kShowEqSpl2, m_nShowEqSpl2},
                                         {kShowEqSpl2Lc, m_nShowEqSpl2Lc}};
    for (const auto& [id, flag] : boxes)
        SetCheck(Id(id), flag != 0);
}

void CFilterDesignDlg::ShowCurveColours()
{
    // The colours of the curves the boxes draw.
    const std::pair<int, COLORREF> colours[] = {{kShowEq, 0xFF0000},    {kShowSpl, 0x800000},   {kShowLc, 0x277FFF},
                                                {kShowEqSpl, 0x0000FF}, {kShowEqLc, 0x800080}, {kShowEqSplLc, 0x00FF00}};
    for (const auto& [id, colour] : colours)
        SetItemTextColor(Id(id), colour);
}

void CFilterDesignDlg::OnShowEq()
{
    m_nShowEq = GetCheck(Id(kShowEq)) ? 1 : 0;
    if (!m_nShowEq) {
        // The combined curves need the EQ curve.
        for (int* flag : {&m_nShowEqSpl, &m_nShowEqSpl2, &m_nShowEqLc, &m_nShowEqSplLc, &m_nShowEqSpl2Lc})
            *flag = 0;
        for (int id : {kShowEqSpl, kShowEqLc, kShowEqSplLc})
            SetCheck(Id(id), false);
    }
    RefreshGraph(0);
}

void CFilterDesignDlg::OnShowSpl()
{
    m_nShowSpl = GetCheck(Id(kShowSpl)) ? 1 : 0;
    UpdateSplPixels();
}

void CFilterDesignDlg::UpdateSplPixels()
{
    UpdateSplPixelsOf(0);
}

void CFilterDesignDlg::OnShowSpl2()
{
    m_nShowSpl2 = GetCheck(Id(kShowSpl2)) ? 1 : 0;
    UpdateSplPixelsOf(1);
}

// s is 0 or 1 and picks the SPL curve. The pixels are computed even if the curve is hidden, so a
// changed base level is taken over either way. Hiding an SPL curve drops the two combined curves
// that contain it and leaves those of the other SPL curve alone.
void CFilterDesignDlg::UpdateSplPixelsOf(int s)
{
    CalcSplPixels(m_splDb[s], ParseDouble(m_strBaseSpl), GetGraphGridStep(), m_splPixels[s]);
    if (s == 0 && !m_nShowSpl) {
        m_nShowEqSpl = 0;
        m_nShowEqSplLc = 0;
        SetCheck(Id(kShowEqSpl), false);
        SetCheck(Id(kShowEqSplLc), false);
    } else if (s == 1 && !m_nShowSpl2) {
        m_nShowEqSpl2 = 0;
        m_nShowEqSpl2Lc = 0;
        SetCheck(Id(kShowEqSpl2), false);
        SetCheck(Id(kShowEqSpl2Lc), false);
    }
    RefreshGraph(0);
}

// Hiding the LC curve also drops the three combined curves that add it.
void CFilterDesignDlg::OnShowLc()
{
    m_nShowLc = GetCheck(Id(kShowLc)) ? 1 : 0;
    if (!m_nShowLc) {
        m_nShowEqLc = 0;
        m_nShowEqSplLc = 0;
        m_nShowEqSpl2Lc = 0;
        SetCheck(Id(kShowEqLc), false);
        SetCheck(Id(kShowEqSplLc), false);
    }
    RefreshGraph(0);
    // Showing or hiding this curve may call for another graph position; an empty result means the
    // window stays where it is.
    if (m_graph.HasWindow()) {
        if (const std::optional<GraphMove> move = GraphMoveOnLcToggle(PlacementState(), m_nShowLc != 0))
            MoveGraph(*move);
    }
}

// One handler serves several boxes: the caller passes the box and the member that belongs to it,
// and the two must match. No other flag is changed.
void CFilterDesignDlg::OnShowCurve(int id, int& flag)
{
    flag = GetCheck(Id(id)) ? 1 : 0;
    RefreshGraph(0);
}

void CFilterDesignDlg::OnRefreshCurves()
{
    RefreshGraph(0);
}

void CFilterDesignDlg::RefreshGraph(int hold)
{
    if (hold)
        m_bands.m_nHold = 1;
    GraphPlotData& plot = m_graph.GetPlot();
    if (m_nShowEq) {
        const std::atomic<uint8_t>* image = ChipImage(Chip());
        // The response follows the mode registers in the chip image as well as the words, so the
        // same words can give another curve after OnFilterEnable.
        CalcEqResponse(m_bands.m_words, image[filter_reg::kModeBq1To3Ch1].load(),
                       image[filter_reg::kModeBq1To3Ch2].load(), GetGraphGridStep(), m_eqDb, m_eqPixels);
        CopyCurve(plot, kEqSlot, m_eqPixels);
        for (int i = 0; i < kEqBands; ++i)
            PlaceMarker(i);
        // PlaceMarker moved selectedMarker along in the loop, so the user's selection is put back
        // here.
        plot.selectedMarker = m_nSelectedBand;
    } else if (plot.curves[kEqSlot][0] != kGraphNoValue) {
        plot.ClearCurve(kEqSlot);
        for (int i = 0; i < kEqBands; ++i)
            plot.markers[i] = {0, kGraphNoValue};
    }
    // Must come after the EQ part, whose m_eqPixels it adds to the LC and SPL curves.
    RefreshLcAndSplCurves();
    // The readback curve has no box: it appears as soon as the chip has valid readback data and is
    // emptied when that is no longer so.
    if (g_ReadbackValid[Chip()].load()) {
        CalcReadbackResponse();
        CopyCurve(plot, kReadbackSlot, m_readbackPixels);
    } else {
        EmptyCurve(plot, kReadbackSlot);
    }
    m_graph.RedrawWindow();
    m_nGraphChanged = 1;
}

// Draws the words read back from the chip with the mode registers as they are in the image now.
// The results have their own arrays, so the designed curve in m_eqDb and m_eqPixels is not
// disturbed.
void CFilterDesignDlg::CalcReadbackResponse()
{
    const std::atomic<uint8_t>* image = ChipImage(Chip());
    CalcEqResponse(m_readbackWords, image[filter_reg::kModeBq1To3Ch1].load(), image[filter_reg::kModeBq1To3Ch2].load(),
                   GetGraphGridStep(), m_readbackDb, m_readbackPixels);
}

void CFilterDesignDlg::RefreshLcAndSplCurves()
{
    GraphPlotData& plot = m_graph.GetPlot();
    // The LC response is needed for its own curve and for three combined ones; if none of them is
    // shown, m_lcPixels keeps its old contents and is not drawn.
    if (m_nShowLc || m_nShowEqLc || m_nShowEqSplLc || m_nShowEqSpl2Lc)
        CalcLcResponse(m_lc, GetGraphGridStep(), m_lcPixels);
    if (m_nShowLc)
        CopyCurve(plot, kLcSlot, m_lcPixels);
    else
        EmptyCurve(plot, kLcSlot);
    if (m_nShowEqLc) {
        // The sum is made point by point from two pixel arrays, so both must have been computed
        // for the same grid step.
        for (int i = 0; i < kGraphFrequencyCount; ++i)
            plot.curves[kEqLcSlot][i] = AddCurveValues(m_eqPixels[i], m_lcPixels[i]);
    } else {
        EmptyCurve(plot, kEqLcSlot);
    }
    const std::array<SplCurveFlags, 2> flags = {
        SplCurveFlags{m_nShowSpl != 0, m_nShowEqSpl != 0, m_nShowEqSplLc != 0},
        SplCurveFlags{m_nShowSpl2 != 0, m_nShowEqSpl2 != 0, m_nShowEqSpl2Lc != 0}};
    ComposedCurves composed;
    ComposeCurves(m_splDb, flags, m_strBaseSpl, GetGraphGridStep(), m_eqPixels, m_lcPixels, m_splPixels, composed);
    // The six slots are overwritten on each refresh, shown or not; the flags went to
    // ComposeCurves, so there is no EmptyCurve branch as there is for LC.
    for (int s = 0; s < 2; ++s) {
        CopyCurve(plot, kSplCurveSlot[s], composed.spl[s]);
        CopyCurve(plot, kEqSplCurveSlot[s], composed.eqSpl[s]);
        CopyCurve(plot, kEqSplLcCurveSlot[s], composed.eqSplLc[s]);
    }
}

// A cancelled dialog ends it without a message. The EQ values written beside the SPL data are
// those of the last refresh with the EQ curve on, as m_eqDb is not computed at other times.
void CFilterDesignDlg::SaveSplFile(int s)
{
    const std::optional<std::string> path = GetFileDialog().GetPath(GetWindow(), SplFileRequest(true));
    if (!path)
        return;
    ReportSaveResult(*path, WriteFileAtomically(*path, FormatSplFile(m_eqDb, m_splDb[s], m_splPhase[s])));
}

void CFilterDesignDlg::LoadSplFile(int s)
{
    const std::optional<std::string> path = GetFileDialog().GetPath(GetWindow(), SplFileRequest(false));
    if (!path)
        return;
    const std::optional<SplFilePoints> points = ReadSplFile(*path);
    // Nothing has been stored yet at this point, so an unreadable file leaves the earlier curve in
    // place.
    if (!points)
        return;
    // A file with fewer points than the arrays replaces just the beginning: with count 10, entries
    // from index 10 on keep their former values.
    for (int i = 0; i < points->count; ++i) {
        m_splDb[s][i] = points->db[i];
        m_splPhase[s][i] = points->phase[i];
    }
    m_nSplLoaded[s] = 1;
    RefreshGraph(0);
}
