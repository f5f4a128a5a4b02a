#include "filter/ui/filter_design_wf_dlg.h"

#include "res/filter_design_template.h"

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
