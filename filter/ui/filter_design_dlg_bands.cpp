#include "filter/ui/filter_design_dlg.h"

#include <QWidget>

#include "dsp/graph_style.h"
#include "dsp/response.h"
#include "filter/band_math.h"
#include "filter/filter_registers.h"
#include "platform/c_format.h"
#include "platform/ui/arrow_keys.h"
#include "res/filter_design_template.h"

using namespace filter_design_ids;

namespace {

constexpr COLORREF kEditColor = 0xFFFFFF;

}  // namespace

void CFilterDesignDlg::ResetDefaults()
{
    m_bands.ResetDefaults();
    for (int s = 0; s < 2; ++s) {
        m_splDb[s].fill(0.0);
        m_splPhase[s].fill(0.0);
    }
}

void CFilterDesignDlg::OnTypeChange(int band)
{
    UpdateBiquad(band);
}

bool CFilterDesignDlg::UpdateBiquad(int band)
{
    const int combo = Id(kType + band);
    // A locked BQ1 shows ByPass for the bass feature; its own type stays.
    const bool lockedBq1 = band == 0 && g_Bq1Locked[Chip()].load() != 0;
    auto readType = [&] {
        if (GetControl(combo) && !lockedBq1)
            m_bands.m_type[band] = static_cast<uint8_t>(ComboGetCurSel(combo));
    };
    readType();
    if (m_bands.m_nHold) {
        m_bands.m_nHold = 0;
        ResetDefaults();
        // Show what the reset left, so that the band is designed as shown; a locked
        // BQ1 gets the reset texts back when the bass feature lets it go.
        const bool locked = g_Bq1Locked[Chip()].load() != 0;
        for (int i = locked ? 1 : 0; i < kEqBands; ++i)
            FillBandControls(i);
        if (locked) {
            g_SavedBq1Type[Chip()] = m_bands.m_type[0];
            g_SavedBq1Fc[Chip()].Set(StrPrintf("%d", m_bands.m_fc[0]));
            g_SavedBq1Gain[Chip()].Set(StrPrintf("%.2f", m_bands.m_gain[0]));
            g_SavedBq1Q[Chip()].Set(StrPrintf("%.2f", m_bands.m_q[0]));
        }
        readType();
    }
    if (!m_nShowEq)
        return false;
    // Every band gets its plain design below, BQ1 and the APEQ bands too; designing
    // it here as well would only repeat that work.
    if (band == 0) {
        LockBq1Controls();
    } else if (m_bands.BandInApeqModeOnChip(band)) {
        m_bands.DesignApeqBiquad(kChipSampleRate, band - kFirstApeqBand);
        m_bands.SetApeqGains(band - kFirstApeqBand);
    }
    if (ParseDecimalInt(GetItemText(Id(kFc + band))) > kMaxBandFcHz)
        SetItemText(Id(kFc + band), "50000");
    m_bands.DesignBiquad(band, kChipSampleRate);
    PlaceMarker(band);
    RefreshGraph(0);
    return true;
}

// Moves the three texts of a band into m_bands without designing anything; UpdateBiquad has to
// follow. CommitFcText returns both the frequency to store and, if the typed text cannot stay, the
// text to show instead. An empty replacement leaves the edit as it is.
void CFilterDesignDlg::CommitBandEdits(int band)
{
    m_nEditChanged = 0;
    const CommittedFc fc = CommitFcText(GetItemText(Id(kFc + band)));
    if (!fc.replacementText.empty())
        SetItemText(Id(kFc + band), fc.replacementText);
    m_bands.m_fc[band] = fc.fcHz;
    m_bands.m_gain[band] = ParseDouble(GetItemText(Id(kGain + band)));
    m_bands.m_q[band] = ParseDouble(GetItemText(Id(kQ + band)));
}

// Leaving an unchanged field must not parse it again: the gain text has two decimals, so a stored
// 1.234 shown as 1.23 would otherwise lose its last digit.
void CFilterDesignDlg::OnBandKillFocus(int band)
{
    if (!m_nEditChanged)
        return;
    CommitBandEdits(band);
    UpdateBiquad(band);
}

// band is used as an index into the markers, so it must be a real band and not kNoBand. A band
// without a marker needs no redraw, since nothing on the graph changes.
void CFilterDesignDlg::OnSelectBiquad(int band)
{
    m_nSelectedBand = static_cast<uint8_t>(band);
    RedrawBandEdits();
    GraphPlotData& plot = m_graph.GetPlot();
    plot.selectedMarker = static_cast<uint16_t>(band);
    if (plot.markers[band].IsSet())
        m_graph.RedrawWindow();
}

void CFilterDesignDlg::RedrawBandEdits()
{
    // The first frequency edit stands for the whole set: if it does not exist, there are no edits
    // to colour.
    if (!GetControl(Id(kFc)))
        return;
    for (int j = 0; j < kEqBands; ++j) {
        for (int first : {kFc, kGain, kQ})
            SetItemBkColor(Id(first + j), j == m_nSelectedBand ? kSelectedEditColor : kEditColor);
    }
}

int CFilterDesignDlg::GetGraphGridStep() const
{
    // The leading :: is needed because the member of the same name hides the free function inside
    // the class.
    return ::GetGraphGridStep(m_nGraphSize);
}

// A ByPass band loses its marker, and selectedMarker stays as it was. For other types the marker
// also becomes the selected one, so a loop over the bands ends with the last placed band selected
// and the caller must set selectedMarker again.
void CFilterDesignDlg::PlaceMarker(int band)
{
    GraphPlotData& plot = m_graph.GetPlot();
    if (m_bands.m_type[band] == static_cast<uint8_t>(BiquadType::ByPass)) {
        plot.markers[band] = {0, kGraphNoValue};
        return;
    }
    plot.markers[band] = {MarkerX(m_bands.m_fc[band], m_nGraphSize), MarkerY(m_bands.m_gain[band], GetGraphGridStep())};
    plot.selectedMarker = static_cast<uint16_t>(band);
}

void CFilterDesignDlg::OnMarkerDrag(int showInEdits, int x, int y)
{
    const int band = m_nSelectedBand;
    if (band == kNoBand || m_bands.m_type[band] == static_cast<uint8_t>(BiquadType::ByPass))
        return;
    const MarkerDragValue value = MarkerDragToBand(x, y, m_nGraphSize, GetGraphGridStep());
    if (value.fcHz == m_bands.m_fc[band] && value.gainDb == m_bands.m_gain[band])
        return;
    m_bands.m_fc[band] = value.fcHz;
    m_bands.m_gain[band] = value.gainDb;
    if (showInEdits) {
        SetItemText(Id(kFc + band), StrPrintf("%d", value.fcHz));
        SetItemText(Id(kGain + band), StrPrintf("%.2f", value.gainDb));
    }
    const bool redrawn = UpdateBiquad(band);
    GraphPlotData& plot = m_graph.GetPlot();
    plot.selectedMarker = static_cast<uint16_t>(band);
    // The refresh has drawn the move with this band selected; a second paint
    // per mouse move would double the cost of dragging.
    if (!redrawn && plot.markers[band].IsSet())
        m_graph.RedrawWindow();
}

void CFilterDesignDlg::OnArrowKey(int virtualKey)
{
    const int band = m_nSelectedBand;
    // Only a band the page shows, and not one shown as ByPass.
    if (band == kNoBand || !GetControl(Id(kType + band)) || ComboGetCurSel(Id(kType + band)) == 0)
        return;
    const bool arrow = virtualKey == kVkLeft || virtualKey == kVkUp || virtualKey == kVkRight || virtualKey == kVkDown;
    QWidget* graph = m_graph.GetWindow();
    if (graph && arrow) {
        // The graph is a window of its own: the keys go there, as SetFocus did.
        graph->activateWindow();
        graph->setFocus();
    }
    const int fcEdit = Id(kFc + band);
    const int gainEdit = Id(kGain + band);
    int fc = 0;
    double gain = 0.0;
    // Left and right step the frequency, up and down the gain, each starting from the text in the
    // edit. A helper that returns false has no new value to offer, and the text and member then
    // stay as they are.
    if (virtualKey == kVkRight && ArrowRightFc(ParseDecimalInt(GetItemText(fcEdit)), fc)) {
        SetItemText(fcEdit, StrPrintf("%d", fc));
        m_bands.m_fc[band] = fc;
    } else if (virtualKey == kVkLeft && ArrowLeftFc(ParseDecimalInt(GetItemText(fcEdit)), fc)) {
        SetItemText(fcEdit, StrPrintf("%d", fc));
        m_bands.m_fc[band] = fc;
    } else if (virtualKey == kVkUp && ArrowUpGain(ParseDouble(GetItemText(gainEdit)), gain)) {
        SetItemText(gainEdit, StrPrintf("%.2f", gain));
        m_bands.m_gain[band] = gain;
    } else if (virtualKey == kVkDown && ArrowDownGain(ParseDouble(GetItemText(gainEdit)), gain)) {
        SetItemText(gainEdit, StrPrintf("%.2f", gain));
        m_bands.m_gain[band] = gain;
    }
    // Without a graph window the new value is stored and shown, but the band is not redesigned
    // here.
    if (graph && arrow)
        OnTypeChange(band);
}
