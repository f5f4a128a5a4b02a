#pragma once

#include "filter/ui/filter_design_dlg.h"

// The Filter Design page of chip 2 (template 154, "Filter Design #2"): the chip-1
// page's behaviour on chip 2's slave, image and globals, with its own ids, graph
// caption and key filter.
class CFilterDesignWFDlg : public CFilterDesignDlg {
public:
    explicit CFilterDesignWFDlg(CMessageTarget* mainWindow = nullptr);

    // A one-chip settings file of chip 2: the chip-1 section names.
    bool WriteSingleChipSection(const std::string& path);
    void LoadSingleChipSection(const std::string& path, int show);

protected:
    // Any key is accepted in the Base SPL edit of chip 2.
    bool FiltersBaseSplKeys() const override { return false; }
    const char* GraphCaption() const override { return "Filter Design WF"; }
    FilterSectionNames SectionNames() const override { return {"#2 ", "Subrix #2"}; }
    bool PacesSettingsLoad() const override { return false; }
    const char* SpecFileName() const override { return "FilterSpec_WF.ini"; }
    const char* SpecScriptHeader() const override { return kSpecScriptHeaderWF; }
    bool AppendsSpecScript() const override { return true; }
    // Chip 2 saves what its controls show, in its own key order.
    SpecFileValues SpecValuesToSave() const override;
    void AfterSpecApeqEnable(int k) override { SetupApeqTypeList(k); }
    void OnShowReadback() override;
    bool TakesReadbackApeqWords() const override { return false; }

private:
    // The read-back curve's display flag; nothing but its hidden box changes it.
    int m_nShowReadback = 1;
};
