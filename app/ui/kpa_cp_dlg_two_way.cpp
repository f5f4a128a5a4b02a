// The two-way view of the main window: its two windows, the "Show 2Way Spk" box
// and the recompute from the pages that feed it.
#include "app/ui/kpa_cp_dlg.h"

#include <memory>

#include "dsp/graph_layout.h"
#include "dsp/ui/graph_ex_dlg.h"
#include "dsp/ui/graph_ex_p_dlg.h"
#include "filter/filter_registers.h"
#include "filter/two_way_model.h"
#include "filter/ui/filter_design_dlg.h"
#include "pages/ui/drc_dlg.h"
#include "pages/ui/input_dlg.h"
#include "pages/ui/qmf_dlg.h"
#include "platform/c_format.h"
#include "res/main_window_template.h"

namespace {

using namespace main_window_ids;

// Where both windows wait, hidden, until OnShow2WaySpk moves them beside the main window. The
// phase window's 410 is the magnitude's 10 plus 400, and with a height of 380 that leaves 20
// between them.
constexpr int kTwoWayX = 1000;
constexpr int kMagnitudeY = 10;
constexpr int kPhaseY = 410;
constexpr int kTwoWayWidth = 906;
constexpr int kTwoWayHeight = 380;
// Shown, the phase window sits this far below the magnitude window.
constexpr int kPhaseBelow = 400;

// The pages one path is filled from.
struct PathPages {
    PageId design;
    PageId split;
    PageId drc;
    PageId input;
};
constexpr PathPages kPathPages[2] = {
    {PageId::FilterDesign, PageId::QMF, PageId::DRC, PageId::Input},
    {PageId::FilterDesignWF, PageId::QMFWF, PageId::DRCWF, PageId::InputWF},
};

}  // namespace

// May run again: dialogs and windows are made only when absent, while place, graph settings and
// callbacks are set on each call.
void CKPA_CPDlg::InitTwoWayView()
{
    auto layout = std::make_unique<GraphPlotData>();
    FillTwoWayGraphLayout(*layout);
    if (!m_graphEx) {
        m_graphEx = std::make_unique<CGraphExDlg>();
        m_graphExP = std::make_unique<CGraphExPDlg>();
    }
    struct Window {
        CTwoWayGraphDlg* dlg;
        int y;
        int title;
    };
    const Window windows[] = {{m_graphEx.get(), kMagnitudeY, graph_ex_ids::kTitle},
                              {m_graphExP.get(), kPhaseY, graph_ex_p_ids::kTitle}};
    for (const Window& w : windows) {
        if (!w.dlg->HasWindow())
            w.dlg->Create(this);
        w.dlg->MoveWindow(kTwoWayX, w.y);
        w.dlg->ResizeWindow(kTwoWayWidth, kTwoWayHeight);
        w.dlg->ShowWindow(false);
        w.dlg->InitGraph(GraphSettings{0xFFFFFF, 16}, *layout);
        w.dlg->SetItemText(w.title, "2Way SPK");
        w.dlg->m_dScale = 8.5;
    }
    // Save Status writes the edit's text; a download puts a loaded one into it.
    SetPhaseWeightingEdit([this] { return m_graphEx->GetPhaseWeighting(); },
                          [this](const std::string& text) { m_graphEx->SetPhaseWeightingText(text); });
}

// Only the windows go. The dialog objects stay, so the callbacks set in InitTwoWayView still have
// an m_graphEx to ask, and a later call can create the windows again.
void CKPA_CPDlg::DestroyTwoWayWindows()
{
    for (CTwoWayGraphDlg* dlg : {static_cast<CTwoWayGraphDlg*>(m_graphEx.get()),
                                 static_cast<CTwoWayGraphDlg*>(m_graphExP.get())}) {
        if (dlg)
            dlg->DestroyWindow();
    }
}

void CKPA_CPDlg::FillTwoWayPath(int chip)
{
    FilterPreset& path = g_TwoWayPaths[chip];
    const PathPages& pages = kPathPages[chip];
    if (auto* design = dynamic_cast<CFilterDesignDlg*>(Page(pages.design)))
        design->StoreToTwoWayPath(path);
    if (auto* split = dynamic_cast<CQMFDlg*>(Page(pages.split)))
        split->GetSplitSettings(path.split);
    // The DRC page's band mode decides whether the split is part of the path.
    if (auto* drc = dynamic_cast<CDRCDlg*>(Page(pages.drc)))
        path.split.mode = static_cast<uint8_t>(drc->m_nBandMode & 0xFF);
    if (auto* input = dynamic_cast<CInputDlg*>(Page(pages.input)))
        path.polarity = input->GetPolarity(0) != 0 ? 1 : 0;
}

// Reads the two mode registers from the chip's image and passes them on. The leading :: picks the
// free function; without it the name would find this member.
void CKPA_CPDlg::CalcPathResponse(int chip)
{
    const std::atomic<uint8_t>* image = ChipImage(chip);
    ::CalcPathResponse(g_TwoWayPaths[chip], image[filter_reg::kModeBq1To3Ch1].load(),
                       image[filter_reg::kModeBq1To3Ch2].load());
}

// The order matters: both paths are filled, then their responses calculated, then summed, and the
// curves are drawn from the sum. g_PhaseWeighting is taken from the edit before any of these
// steps.
void CKPA_CPDlg::Update2WayGraph()
{
    if (m_graphEx)
        g_PhaseWeighting = ParseDouble(m_graphEx->GetPhaseWeighting());
    FillTwoWayPath(0);
    FillTwoWayPath(1);
    CalcPathResponse(0);
    CalcPathResponse(1);
    SumTwoWayPaths(g_TwoWayPaths[0], g_TwoWayPaths[1], g_TwoWayResponse);
    if (m_graphEx)
        m_graphEx->UpdateCurves(g_TwoWayResponse);
    if (m_graphExP)
        m_graphExP->UpdateCurves(g_TwoWayResponse);
}

bool CKPA_CPDlg::RecomputeChangedTwoWay()
{
    // One recompute a tick at the most, chip 1's page first.
    for (PageId id : {PageId::FilterDesign, PageId::FilterDesignWF}) {
        auto* design = dynamic_cast<CFilterDesignDlg*>(Page(id));
        if (!design || !design->IsGraphChanged())
            continue;
        Update2WayGraph();
        // Only this page's mark is cleared. If both pages changed, the next call finds the other
        // one and recomputes once more.
        design->ClearGraphChanged();
        return true;
    }
    return false;
}

void CKPA_CPDlg::OnShow2WaySpk()
{
    const bool shown = GetCheck(kShowTwoWay);
    m_nTwoWayShown = shown ? 1 : 0;
    SetItemText(kShowTwoWay, shown ? "Hide 2Way SPK" : "Show 2Way SPK");
    if (!m_graphEx || !m_graphEx->HasWindow() || !m_graphExP || !m_graphExP->HasWindow())
        return;
    if (!shown) {
        m_graphEx->ShowWindow(false);
        m_graphExP->ShowWindow(false);
        return;
    }
    const WindowRect frame = GetWindowRect();
    m_graphEx->MoveWindow(frame.Right() + 2, frame.y);
    // A main window at y 50 puts the magnitude window at 50 and the phase window at 450.
    m_graphExP->MoveWindow(frame.Right() + 2, frame.y + kPhaseBelow);
    // The curves are updated before either window appears, so settings changed while they were
    // hidden are in them from the start.
    Update2WayGraph();
    m_graphEx->ShowWindow(true);
    m_graphExP->ShowWindow(true);
}

void CKPA_CPDlg::OnUpdateTwoWay()
{
    if (m_nTwoWayShown)
        Update2WayGraph();
}

void CKPA_CPDlg::HideTwoWayViewForOneChip()
{
    if (g_TwoChipMode.load() || !m_graphEx || !m_graphEx->IsWindowVisible())
        return;
    // OnShow2WaySpk reads the box, so it must be unchecked first for the call to hide the windows
    // and reset the caption.
    SetCheck(kShowTwoWay, false);
    OnShow2WaySpk();
}
