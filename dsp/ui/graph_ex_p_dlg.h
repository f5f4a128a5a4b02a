#pragma once

#include "dsp/ui/two_way_graph_dlg.h"
#include "res/two_way_template.h"

// The two-way view's phase window (template 159): the phases of the FR and WF
// paths and of the selected sum, in degrees (the grid's labels read as tens of
// degrees on the right), over the paths' magnitudes. Its "SUM(" boxes choose what
// the sum is made of; the others which curves show. The SPL2 group is hidden.
class CGraphExPDlg : public CTwoWayGraphDlg {
public:
    CGraphExPDlg();

    // Converts the record's phases and path magnitudes into the slots and enables
    // the boxes by its presence flags; a record of more than 500 points changes
    // nothing.
    void UpdateCurves(const TwoWayResponse& record);
    // The sum phases of the ticked contributions, then a redraw.
    void SelectSumCurves();

protected:
    bool OnInitDialog() override;

private:
    void ToPhasePixels(int slot, const TwoWayPhaseCurve& degrees, int count);
    void OnSlotBox(int id, int slot);
};
