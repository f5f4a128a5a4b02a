/*
 * Adapts the shared DRC page to the second chip by overriding its section names, editor message
 * and three-band times.
 */
#include "pages/ui/drc_wf_dlg.h"

#include "pages/drc_sections.h"
#include "platform/kpa_messages.h"
#include "res/drc_template.h"

CDRCWFDlg::CDRCWFDlg(CMessageTarget* mainWindow) : CDRCDlg(kDrcWFTemplate, mainWindow, 1) {}

DrcSectionNames CDRCWFDlg::SectionNames() const
{
    return {"DRC #2", "RS DRC #2"};
}

uint32_t CDRCWFDlg::EditorMessage() const
{
    return WM_KPA_SHOW_DRC_EDITOR_WF;
}

// Alters only the image; OnBandMode calls it just before resending 0x23 and 0x2B, and so sends L's
// times.
void CDRCWFDlg::PrepareThreeBandTimes()
{
    Image()[0x23] = ImageByte(0x21);
    Image()[0x2B] = ImageByte(0x21);
}

bool CDRCWFDlg::InitPage()
{
    CDRCDlg::InitPage();
    ShowChipMark();
    return true;
}

bool CDRCWFDlg::WriteSingleChipSection(const std::string& path)
{
    return WriteDrcSections(path, {"DRC", "RS DRC"}, Chip(), Image(), m_nBandMode, true);
}

void CDRCWFDlg::LoadSingleChipSection(const std::string& path)
{
    LoadFrom(path, "DRC");
}
