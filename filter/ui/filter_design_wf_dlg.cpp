/*
 * Builds chip 2's page from its own template, with chip index 1.
 */
#include "filter/ui/filter_design_wf_dlg.h"

#include "res/filter_design_template.h"

CFilterDesignWFDlg::CFilterDesignWFDlg(CMessageTarget* mainWindow)
    : CFilterDesignDlg(kFilterDesignWFTemplate, mainWindow, 1)
{
}
