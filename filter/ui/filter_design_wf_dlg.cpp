#include "filter/ui/filter_design_wf_dlg.h"

#include "platform/c_format.h"
#include "res/filter_design_template.h"

using namespace filter_design_ids;

CFilterDesignWFDlg::CFilterDesignWFDlg(CMessageTarget* mainWindow)
    : CFilterDesignDlg(kFilterDesignWFTemplate, mainWindow, 1)
{
}

bool CFilterDesignWFDlg::WriteSingleChipSection(const std::string& path)
{
    return WriteSections(path, FilterSectionNames{});
}

void CFilterDesignWFDlg::LoadSingleChipSection(const std::string& path, int show)
{
    LoadSections(path, show, FilterSectionNames{});
}

SpecFileValues CFilterDesignWFDlg::SpecValuesToSave() const
{
    SpecFileValues values;
    values.keyOrder = {0, 3, 2, 1};
    for (int b = 0; b < kEqBands; ++b) {
        values.bands[b] = {StrPrintf("%d", ComboGetCurSel(Id(kType + b))), GetItemText(Id(kFc + b)),
                           GetItemText(Id(kGain + b)), GetItemText(Id(kQ + b))};
    }
    for (int k = 0; k < kApeqBands; ++k) {
        values.apeqEnable[k] = GetCheck(Id(kApeqEnable + k)) ? 1 : 0;
        values.limit[k] = GetCheck(Id(kLimit + k)) ? 1 : 0;
    }
    values.ch1 = GetCheck(Id(kLeft)) ? 1 : 0;
    values.ch2 = GetCheck(Id(kRight)) ? 1 : 0;
    return values;
}

void CFilterDesignWFDlg::OnShowReadback()
{
    m_nShowReadback = GetCheck(Id(kShowReadback)) ? 1 : 0;
    RefreshGraph(0);
}
