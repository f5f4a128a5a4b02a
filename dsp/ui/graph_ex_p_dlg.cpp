/*
 * Fills the phase view of a two-way record and keeps its boxes and curves in step. UpdateCurves
 * converts phases and path magnitudes into slots, enables boxes by the loaded curves and hands
 * over to SelectSumCurves, which puts in the sum phases of the ticked contributions and redraws.
 * Boxes that merely show or hide a slot go through a table to OnSlotBox. The record is kept by
 * pointer for later clicks, so it must stay alive. Order matters, because enabling a box changes
 * what CheckedAndEnabled answers afterwards.
 */
#include "dsp/ui/graph_ex_p_dlg.h"

#include <utility>

using namespace graph_ex_p_ids;
namespace slot = two_way_slot;

namespace {

constexpr std::pair<int, GraphColor> kBoxColors[] = {
    {kSum2Hidden, 0x008000}, {kEq, 0x008000},      {kSpl, 0x008000},       {kDrc, 0x008000},
    {kLc, 0x008000},         {kSpl2, 0x00FF00},    {kSecond, 0x00FF00},    {kWfSpl1, 0xFF0000},
    {kFrSpl1, 0x0000FF},     {kWfSpl2, 0xFFFF00},  {kFrSpl2, 0xFF00FF},    {kFrPhase1, 0x800080},
    {kWfPhase1, 0x908070},   {kSumPhase1, 0x00A5FF}, {kFrPhase2, 0xA09E5F}, {kWfPhase2, 0x008080},
    {kSumPhase2, 0x2A2AA5},
};

// The boxes that only show or hide their slot.
constexpr std::pair<int, int> kSlotBoxes[] = {
    {kSumPhase1, slot::kSumPhase1}, {kWfPhase1, slot::kWfPhase1}, {kFrPhase1, slot::kFrPhase1},
    {kSumPhase2, slot::kSumPhase2}, {kWfPhase2, slot::kWfPhase2}, {kFrPhase2, slot::kFrPhase2},
    {kWfSpl1, slot::kWfSpl1},       {kFrSpl1, slot::kFrSpl1},     {kWfSpl2, slot::kWfSpl2},
    {kFrSpl2, slot::kFrSpl2},       {kSum2Hidden, slot::kSumSpl1}, {kSecond, slot::kSumSpl2},
};

}  // namespace

CGraphExPDlg::CGraphExPDlg() : CTwoWayGraphDlg(kGraphExPTemplate, true)
{
    for (int id : {kEq, kSpl, kSpl2, kDrc, kLc})
        OnClicked(id, [this] { SelectSumCurves(); });
    for (const auto& [id, s] : kSlotBoxes)
        OnClicked(id, [this, id = id, s = s] { OnSlotBox(id, s); });
}

bool CGraphExPDlg::OnInitDialog()
{
    CTwoWayGraphDlg::OnInitDialog();
    for (int s : {slot::kFrSpl1, slot::kSumSpl2, slot::kWfSpl1, slot::kSumSpl1, slot::kWfSpl2, slot::kFrSpl2})
        SetCurveVisible(s, false);
    SetBoxColors(kBoxColors);
    SetItemText(kGroup1Open, "SPL (");
    // The path magnitude boxes are not ticked here, in line with their slots being hidden above.
    for (int id : {kSumPhase1, kWfPhase1, kFrPhase1, kSumPhase2, kEq, kDrc, kSpl})
        SetCheck(id, true);
    return true;
}

void CGraphExPDlg::ToPhasePixels(int s, const TwoWayPhaseCurve& degrees, int count)
{
    // Writes straight into the plot's curve array. The added half is the same for both signs: at
    // scale 5, 90 degrees gives int(45.5) = 45, while -90 gives int(-44.5) = -44.
    TwoWayPhasePixels(degrees, count, m_dScale, GetPlot().curves[static_cast<size_t>(s)]);
}

void CGraphExPDlg::UpdateCurves(const TwoWayResponse& record)
{
    // A record that is too long leaves the stored pointer, the curves and the boxes as they were.
    if (record.pointCount > kTwoWayMaxPoints)
        return;
    m_pRecord = &record;
    const int count = record.pointCount;
    const auto& phases = record.phases;
    const auto& rows = record.responses;
    ToPhasePixels(slot::kFrPhase1, phases[kTwoWayRowFrSpl1], count);
    ToPhasePixels(slot::kFrPhase2, phases[kTwoWayRowFrSpl2], count);
    ToPhasePixels(slot::kWfPhase1, phases[kTwoWayRowWfSpl1], count);
    ToPhasePixels(slot::kWfPhase2, phases[kTwoWayRowWfSpl2], count);
    // These two fills last only where no contribution is ticked; otherwise SelectSumCurves writes
    // its own combination into the same slots.
    ToPhasePixels(slot::kSumPhase1, phases[kTwoWayFirstCombinationRow + kTwoWayFullSum1], count);
    ToPhasePixels(slot::kSumPhase2, phases[kTwoWayFirstCombinationRow + kTwoWayFullSum2], count);
    ToDbPixels(slot::kWfSpl1, rows[kTwoWayRowWfSpl1], count, true);
    ToDbPixels(slot::kWfSpl2, rows[kTwoWayRowWfSpl2], count, true);
    ToDbPixels(slot::kFrSpl1, rows[kTwoWayRowFrSpl1], count, true);
    ToDbPixels(slot::kFrSpl2, rows[kTwoWayRowFrSpl2], count, true);

    const bool wf1 = record.wfPresent[0] != 0, wf2 = record.wfPresent[1] != 0;
    const bool fr1 = record.frPresent[0] != 0, fr2 = record.frPresent[1] != 0;
    // The path magnitude boxes decide by what they showed before this record.
    const bool wfBox1 = CheckedAndEnabled(kWfSpl1), wfBox2 = CheckedAndEnabled(kWfSpl2);
    const bool frBox1 = CheckedAndEnabled(kFrSpl1), frBox2 = CheckedAndEnabled(kFrSpl2);
    EnableItem(kWfSpl1, wf1);
    EnableItem(kWfSpl2, wf2);
    // A box that was disabled with its tick on is enabled by this record, but its curve stays
    // hidden this time; the next update that still has the curve shows it.
    SetCurveVisible(slot::kWfSpl1, wf1 && wfBox1);
    SetCurveVisible(slot::kWfSpl2, wf2 && wfBox2);
    EnableItem(kFrSpl1, fr1);
    EnableItem(kFrSpl2, fr2);
    SetCurveVisible(slot::kFrSpl1, fr1 && frBox1);
    SetCurveVisible(slot::kFrSpl2, fr2 && frBox2);

    // Has to come before SelectSumCurves, which counts an SPL box only while it is enabled.
    EnableItem(kSpl, fr1 && wf1);
    EnableItem(kSpl2, fr2 && wf2);

    EnableItem(kWfPhase1, wf1);
    EnableItem(kWfPhase2, wf2);
    // Unlike the magnitude boxes, the phase boxes are read after being enabled, so a ticked one
    // shows its curve with the same record.
    SetCurveVisible(slot::kWfPhase1, CheckedAndEnabled(kWfPhase1));
    SetCurveVisible(slot::kWfPhase2, CheckedAndEnabled(kWfPhase2));
    EnableItem(kFrPhase1, fr1);
    EnableItem(kFrPhase2, fr2);
    SetCurveVisible(slot::kFrPhase1, fr1 && CheckedAndEnabled(kFrPhase1));
    SetCurveVisible(slot::kFrPhase2, fr2 && CheckedAndEnabled(kFrPhase2));
    SelectSumCurves();
}

void CGraphExPDlg::SelectSumCurves()
{
    TwoWayContributions ticks{CheckedAndEnabled(kEq), false, CheckedAndEnabled(kDrc), CheckedAndEnabled(kLc)};
    const bool spl[2] = {CheckedAndEnabled(kSpl), CheckedAndEnabled(kSpl2)};
    const int slots[2] = {slot::kSumPhase1, slot::kSumPhase2};
    const int boxes[2] = {kSumPhase1, kSumPhase2};
    const bool sumShown = CheckedAndEnabled(kSum2Hidden);
    SetCurveVisible(slot::kSumSpl1, sumShown);
    SetCurveVisible(slot::kSumSpl2, sumShown);
    for (int input = 0; input < 2; ++input) {
        ticks.spl = spl[input];
        const int k = TwoWayCombination(ticks, input);
        // With nothing ticked k is -1 and the slot keeps its old pixels, but the next two steps
        // disable the box and thereby hide the curve.
        if (k >= 0 && m_pRecord)
            ToPhasePixels(slots[input], m_pRecord->phases[kTwoWayFirstCombinationRow + k], m_pRecord->pointCount);
        // Each input has its own box and its own test: with SPL2 as the only tick, the box of
        // input 1 is disabled and that of input 2 enabled. Enabling must come before the
        // visibility step, which reads it.
        EnableItem(boxes[input], ticks.eq || spl[input] || ticks.drc || ticks.lc);
        SetCurveVisible(slots[input], CheckedAndEnabled(boxes[input]));
    }
    // Comes after the loop because the loop settles both sum phases' visibility. The magnitude
    // sums were set from this box's earlier state, so a change here reaches them at the next
    // selection or click.
    EnableItem(kSum2Hidden, IsCurveVisible(slot::kSumPhase1) || IsCurveVisible(slot::kSumPhase2));
    RedrawWindow();
}

void CGraphExPDlg::OnSlotBox(int id, int s)
{
    // The box must be enabled as well as ticked, so a curve that is not loaded cannot be shown
    // through its box.
    SetCurveVisible(s, CheckedAndEnabled(id));
    RedrawWindow();
}
