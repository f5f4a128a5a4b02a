#pragma once

#include "filter/ui/filter_design_dlg.h"

// The Filter Design page of chip 2 (template 154, "Filter Design #2"): the chip-1
// page's behaviour on chip 2's slave, image and globals, with its own ids, graph
// caption and key filter.
class CFilterDesignWFDlg : public CFilterDesignDlg {
public:
    explicit CFilterDesignWFDlg(CMessageTarget* mainWindow = nullptr);

protected:
    // Any key is accepted in the Base SPL edit of chip 2.
    bool FiltersBaseSplKeys() const override { return false; }
    const char* GraphCaption() const override { return "Filter Design WF"; }
};
