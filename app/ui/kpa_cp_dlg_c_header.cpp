// The Output pages' "Export C": one chip's settings as C tables for firmware,
// from the register images and the pages' words; nothing goes to the chip.
#include "app/ui/kpa_cp_dlg.h"

#include "app/ui/main_dlg.h"
#include "files/c_header_export.h"
#include "link/register_description.h"
#include "pages/ui/drc_dlg.h"
#include "platform/text_file.h"
#include "platform/ui/browse_file_dialog.h"
#include "platform/file_filter.h"

namespace {

CHeaderChip CHeaderChipOf(CKPA_CPDlg& owner, int chip)
{
    CHeaderChip header;
    header.values = owner.ChipExportValuesOf(chip);
    // The array's own size bounds the loop and the index is the register number, so each
    // description sits at its register's place.
    for (int reg = 0; reg < static_cast<int>(header.descriptions.size()); ++reg)
        header.descriptions[reg] = DescribeRegister(chip, reg);
    // With no DRC page for the chip, the threshold texts keep the value a new CHeaderChip has; the
    // Main page's flag below works the same way.
    if (const auto* drc = dynamic_cast<const CDRCDlg*>(owner.Page(chip == 0 ? PageId::DRC : PageId::DRCWF)))
        header.thresholdTexts = drc->m_strThresholdText;
    if (const auto* mainPage = dynamic_cast<const CMainDlg*>(owner.Page(PageId::Main)))
        header.parallelBtl = mainPage->GetBtlState(chip) != 0;
    return header;
}

}  // namespace

void CKPA_CPDlg::WriteCHeaderSections(std::string& text, int chip)
{
    text += FormatCHeaderSections(CHeaderChipOf(*this, chip));
}

void CKPA_CPDlg::OnExportCHeader(int64_t chipIndex)
{
    const std::string path = BrowseFile("txt", kTxtFileFilter, GetWindow(), true);
    if (path.empty())
        return;
    // 0 exports the first chip, any other value the second, so 5 acts as 1.
    const int chip = chipIndex == 0 ? 0 : 1;
    // The preamble goes in first because WriteCHeaderSections only appends to the text it is
    // given.
    std::string text = FormatCHeaderPreamble(chip);
    WriteCHeaderSections(text, chip);
    ReportSaveResult(path, WriteTextModeFile(path, text));
}
