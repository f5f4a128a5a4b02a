/*
 * Turns a TwoWayResponse into dB curves and lets check boxes pick which of them show. UpdateCurves
 * takes in a new record: it fills the path and sum slots, enables the boxes by what was loaded and
 * ends in SelectSumCurves, which picks the row matching the ticked contributions and redraws. The
 * record is kept by pointer and read again on later clicks, so it must outlive this use. The phase
 * weighting text does not change the curves here; editing it only asks the main window for an
 * update.
 */
#include "dsp/ui/graph_ex_dlg.h"

#include <chrono>
#include <utility>

#include "platform/ui/qt_message_hub.h"

using namespace graph_ex_ids;
namespace slot = two_way_slot;

namespace {

constexpr std::pair<int, GraphColor> kBoxColors[] = {
    {kWfSpl1, 0xFF0000}, {kFrSpl1, 0x0000FF}, {kSum, 0x008000},    {kEq, 0x008000},     {kSpl1, 0x008000},
    {kDrc, 0x008000},    {kLc, 0x008000},     {kSpl2, 0x00FF00},   {kWfSpl2, 0xFFFF00}, {kFrSpl2, 0xFF00FF},
};

uint64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so the gaps between clicks stay
    // true.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

CGraphExDlg::CGraphExDlg() : CTwoWayGraphDlg(kGraphExTemplate, false), m_tickSource(SteadyMilliseconds)
{
    OnClicked(kSum, [this] { OnSumBox(); });
    for (int id : {kEq, kSpl1, kSpl2, kDrc, kLc})
        OnClicked(id, [this] { SelectSumCurves(); });
    const std::pair<int, int> paths[] = {
        {kWfSpl1, slot::kWfSpl1}, {kFrSpl1, slot::kFrSpl1}, {kWfSpl2, slot::kWfSpl2}, {kFrSpl2, slot::kFrSpl2}};
    // Each handler takes its own copies of id and s, because the loop's bindings are gone by the
    // time a click comes.
    for (const auto& [id, s] : paths)
        OnClicked(id, [this, id = id, s = s] { OnPathBox(id, s); });
    OnKillFocus(kPhaseWeighting, [this] { RequestUpdate(); });
}

bool CGraphExDlg::OnInitDialog()
{
    CTwoWayGraphDlg::OnInitDialog();
    // kSumSpl1 is left out of this list because the boxes ticked below describe that curve.
    for (int s : {slot::kFrSpl1, slot::kSumSpl2, slot::kWfSpl1, slot::kWfSpl2, slot::kFrSpl2})
        SetCurveVisible(s, false);
    SetBoxColors(kBoxColors);
    for (int id : {kSum, kEq, kSpl1, kDrc})
        SetCheck(id, true);
    SetItemText(kPhaseWeighting, "0.01");
    return true;
}

const std::string& CGraphExDlg::GetPhaseWeighting()
{
    if (GetControl(kPhaseWeighting)) {
        m_strPhaseWeighting = GetItemText(kPhaseWeighting);
        if (m_strPhaseWeighting.empty())
            m_strPhaseWeighting = "0.01";
    }
    return m_strPhaseWeighting;
}

void CGraphExDlg::SetPhaseWeightingText(const std::string& text)
{
    SetItemText(kPhaseWeighting, text);
}

void CGraphExDlg::UpdateCurves(const TwoWayResponse& record)
{
    // Returns before m_pRecord changes, so box clicks go on using the previous record.
    if (record.pointCount > kTwoWayMaxPoints)
        return;
    m_pRecord = &record;
    const int count = record.pointCount;
    const auto& rows = record.responses;
    ToDbPixels(slot::kFrSpl1, rows[kTwoWayRowFrSpl1], count, true);
    ToDbPixels(slot::kFrSpl2, rows[kTwoWayRowFrSpl2], count, true);
    ToDbPixels(slot::kWfSpl1, rows[kTwoWayRowWfSpl1], count, true);
    ToDbPixels(slot::kWfSpl2, rows[kTwoWayRowWfSpl2], count, true);
    // The full sums are a first fill: SelectSumCurves, called at the end, overwrites a slot
    // whenever its ticks give a combination.
    ToDbPixels(slot::kSumSpl1, rows[kTwoWayFirstCombinationRow + kTwoWayFullSum1], count, true);
    ToDbPixels(slot::kSumSpl2, rows[kTwoWayFirstCombinationRow + kTwoWayFullSum2], count, true);

    const bool wf1 = record.wfPresent[0] != 0, wf2 = record.wfPresent[1] != 0;
    const bool fr1 = record.frPresent[0] != 0, fr2 = record.frPresent[1] != 0;
    EnableItem(kWfSpl1, wf1);
    EnableItem(kWfSpl2, wf2);
    // A disabled box can still hold its tick, so the tick counts only together with the loaded
    // curve.
    SetCurveVisible(slot::kWfSpl1, wf1 && GetCheck(kWfSpl1));
    SetCurveVisible(slot::kWfSpl2, wf2 && GetCheck(kWfSpl2));
    EnableItem(kFrSpl1, fr1);
    EnableItem(kFrSpl2, fr2);
    SetCurveVisible(slot::kFrSpl1, fr1 && GetCheck(kFrSpl1));
    SetCurveVisible(slot::kFrSpl2, fr2 && GetCheck(kFrSpl2));
    // A sum with an SPL curve needs that curve on both pages.
    EnableItem(kSpl1, fr1 && wf1);
    EnableItem(kSpl2, fr2 && wf2);
    SelectSumCurves();
}

void CGraphExDlg::SelectSumCurves()
{
    TwoWayContributions ticks{GetCheck(kEq), false, GetCheck(kDrc), GetCheck(kLc)};
    // An SPL box counts only while enabled, because UpdateCurves disables it when either path
    // lacks that curve.
    const bool spl[2] = {CheckedAndEnabled(kSpl1), CheckedAndEnabled(kSpl2)};
    const int slots[2] = {slot::kSumSpl1, slot::kSumSpl2};
    bool computed[2] = {false, false};
    for (int input = 0; input < 2; ++input) {
        ticks.spl = spl[input];
        const int k = TwoWayCombination(ticks, input);
        // With nothing ticked the slot keeps what it had.
        if (k < 0 || !m_pRecord)
            continue;
        // Combination k sits in row 4 + k, so 21 reads row 25. The reference level is taken off
        // only when an SPL curve is part of the sum: with a gain of 90, a level of 100 dB is then
        // drawn at 10 dB.
        ToDbPixels(slots[input], m_pRecord->responses[kTwoWayFirstCombinationRow + k], m_pRecord->pointCount,
                   TwoWayCombinationHasSpl(k));
        computed[input] = true;
    }
    // After the loop ticks.spl holds the flag of input 2, so SPL1 is read from spl[0] instead.
    EnableItem(kSum, ticks.eq || spl[0] || ticks.drc || ticks.lc);
    const bool sum = CheckedAndEnabled(kSum);
    SetCurveVisible(slot::kSumSpl1, sum && computed[0]);
    // Without SPL2 the second pass yields a sum that has no SPL factor, so this curve shows only
    // when SPL2 takes part.
    SetCurveVisible(slot::kSumSpl2, spl[1] && sum && computed[1]);
    RedrawWindow();
}

void CGraphExDlg::OnSumBox()
{
    // Only visibility changes here; the pixels stay as SelectSumCurves last wrote them.
    const bool sum = GetCheck(kSum);
    SetCurveVisible(slot::kSumSpl1, sum);
    SetCurveVisible(slot::kSumSpl2, sum && GetCheck(kSpl2));
    RedrawWindow();
}

void CGraphExDlg::OnPathBox(int id, int s)
{
    SetCurveVisible(s, GetCheck(id));
    RedrawWindow();
}

void CGraphExDlg::RequestUpdate()
{
    if (m_pMainWnd)
        SendKpaMessage(m_pMainWnd, WM_KPA_MAIN_COMMAND, KPA_CMD_UPDATE_TWO_WAY, 0);
}

void CGraphExDlg::OnEnterKey(int focusId)
{
    if (focusId == kPhaseWeighting)
        RequestUpdate();
}

void CGraphExDlg::OnLButtonUp(int x, int y)
{
    if (x < 0 || x >= kToggleSquare || y < 0 || y >= kToggleSquare) {
        m_nToggleClicks = 0;
        return;
    }
    const uint64_t now = m_tickSource();
    // The limit applies between neighbouring clicks, not to the whole run: releases at 0, 250,
    // 500, 750 and 1000 ms reach five, while a gap of 301 ms starts again at 1. A release outside
    // the square also starts the count over.
    if (now - m_nLastToggleClick > kToggleClickMs)
        m_nToggleClicks = 1;
    else
        ++m_nToggleClicks;
    m_nLastToggleClick = now;
    if (m_nToggleClicks < kToggleClicks)
        return;
    m_nToggleClicks = 0;
    // Both items follow the label's state, so label and edit cannot drift apart.
    const bool show = !IsItemShown(kPhaseWeightingLabel);
    ShowItem(kPhaseWeightingLabel, show);
    ShowItem(kPhaseWeighting, show);
}
