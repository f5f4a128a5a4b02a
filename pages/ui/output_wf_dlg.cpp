#include "pages/ui/output_wf_dlg.h"

#include "res/output_template.h"

COutputWFDlg::COutputWFDlg(CMessageTarget* mainWindow) : COutputDlg(kOutputWFTemplate, kOutputWFIds, mainWindow, 1) {}

bool COutputWFDlg::InitPage()
{
    // The mark goes up before the page fills itself.
    ShowChipMark();
    return COutputDlg::InitPage();
}

bool COutputWFDlg::WriteSingleChipSection(const std::string& path)
{
    return WriteSection(path, "Output", false);
}
