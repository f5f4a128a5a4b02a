/*
 * Reuses chip 1's bass page for chip index 1 by handing the base its own template, control ids and
 * messages.
 */
#include "pages/ui/subrix_wf_dlg.h"

#include "res/subrix_template.h"

using namespace subrix_ids;

CSubrixWFDlg::CSubrixWFDlg(CMessageTarget* mainWindow)
    : CSubrixDlg(kSubrixWFTemplate, mainWindow, 1,
                 {kFilterTypeWF, kFcWF, kQWF, kFilterApplyWF, WM_KPA_WRITE_BIQUAD_WF, KPA_CMD_BQ1_CHANGED_WF})
{
}

void CSubrixWFDlg::LoadSingleChipSection(const std::string& path)
{
    LoadSection(path, "Subrix");
}
