/*
 * Reuses CQMFDlg for chip index 1, giving it another template, other spec headers and the fixed
 * file section "DRC".
 */
#include "pages/ui/qmf_wf_dlg.h"

#include "res/qmf_template.h"

CQMFWFDlg::CQMFWFDlg(CMessageTarget* mainWindow) : CQMFDlg(kQmfWFTemplate, mainWindow, 1) {}

DrcSpecBlock CQMFWFDlg::SpecBlock() const
{
    return {"============ DRC WF =============", "========== RS DRC WF ============", m_pDesignedWords.get(), Image()};
}

void CQMFWFDlg::LoadSingleChipSection(const std::string& path)
{
    LoadFrom(path, "DRC");
}
