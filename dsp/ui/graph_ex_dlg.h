#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dsp/ui/two_way_graph_dlg.h"
#include "res/two_way_template.h"

// The two-way view's magnitude window (template 158): the FR and WF paths with
// SPL input 1 or 2 and the selected sum of both, in dB, normalised to the FR
// page's Base SPL where an SPL curve is part of the curve. Its boxes choose what
// the sum is made of (EQ, SPL1, SPL2, DRC, LC) and which curves show. It holds
// the hidden "Phase Weighting" edit, shown and hidden again by five quick clicks
// in its top-left square; Enter there and leaving it ask the main window to
// recompute the view.
class CGraphExDlg : public CTwoWayGraphDlg {
public:
    static constexpr int kToggleSquare = 16;
    static constexpr uint64_t kToggleClickMs = 300;
    static constexpr int kToggleClicks = 5;

    CGraphExDlg();

    // The phase weighting text: while the edit exists it takes the edit's text,
    // "0.01" for an empty one; otherwise the text it had last.
    const std::string& GetPhaseWeighting();
    // A loaded text into the edit, when the edit exists.
    void SetPhaseWeightingText(const std::string& text);

    // Converts the record's paths and full sums into the slots and enables the
    // boxes by the record's presence flags; a record of more than 500 points
    // changes nothing.
    void UpdateCurves(const TwoWayResponse& record);
    // The sum curves of the ticked contributions, then a redraw.
    void SelectSumCurves();

    // The millisecond clock of the toggle clicks (the system tick count).
    void SetTickSource(std::function<uint64_t()> ticks) { m_tickSource = std::move(ticks); }

protected:
    bool OnInitDialog() override;
    void OnEnterKey(int focusId) override;
    void OnLButtonUp(int x, int y) override;

private:
    void OnSumBox();
    void OnPathBox(int id, int slot);
    void RequestUpdate();

    std::string m_strPhaseWeighting = "0.01";
    int m_nToggleClicks = 0;
    uint64_t m_nLastToggleClick = 0;
    std::function<uint64_t()> m_tickSource;
};
