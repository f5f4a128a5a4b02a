/*
 * Passes the chip-2 template and chip index 1 to the shared page and reuses its section writer.
 */
#include "pages/ui/preprocessor_wf_dlg.h"

#include "res/preprocessor_template.h"

CPreprocessorWFDlg::CPreprocessorWFDlg(CMessageTarget* mainWindow)
    : CPreprocessorDlg(kPreprocessorWFTemplate, mainWindow, 1)
{
}

bool CPreprocessorWFDlg::WriteSingleChipSection(const std::string& path)
{
    return WriteSection(path, "PreProcessor");
}
