/*
 * Sets up the input page for the second chip and lets its lines go under "Input".
 */
#include "pages/ui/input_wf_dlg.h"

#include "res/input_template.h"

CInputWFDlg::CInputWFDlg(CMessageTarget* mainWindow) : CInputDlg(kInputWFTemplate, mainWindow, 1) {}

bool CInputWFDlg::WriteSingleChipSection(const std::string& path)
{
    return WriteSection(path, "Input");
}
