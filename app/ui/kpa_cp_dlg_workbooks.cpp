// The main window's Excel workbooks: the amp table beside a saved settings file,
// and the compare workbook of a readback, with its verdict shown on the Main page.
#include "app/ui/kpa_cp_dlg.h"

#include <algorithm>

#include "app/ui/main_dlg.h"
#include "filter/ui/filter_design_dlg.h"
#include "link/device_manager.h"
#include "pages/ui/drc_dlg.h"
#include "state/shared_state.h"

// Gathers what both workbooks are built from. Both chips are filled whatever the mode, and a
// missing page leaves its fields at their defaults; the chip selection is left to the workbook
// builders.
WorkbookInput CKPA_CPDlg::CurrentWorkbookInput(int countryIndex)
{
    WorkbookInput in;
    if (const auto* mainPage = dynamic_cast<const CMainDlg*>(Page(PageId::Main))) {
        in.ampChipType = mainPage->GetAmpTypeText();
        in.mounting = mainPage->GetStandText();
        in.country = mainPage->GetCountryText(countryIndex);
    }
    in.twoChipMode = g_TwoChipMode.load() != 0;
    in.onBoardMode = g_OnBoardMode.load() != 0;
    in.snapshot = m_compareSnapshot;
    for (int c = 0; c < kChipCount; ++c) {
        WorkbookChipValues& chip = in.chips[c];
        chip.values = ChipExportValuesOf(c);
        if (const auto* design =
                dynamic_cast<const CFilterDesignDlg*>(Page(c == 0 ? PageId::FilterDesign : PageId::FilterDesignWF))) {
            const auto& enable = design->Bands().m_apeqEnable;
            // chip.apeqEnable must be at least as long as the page's list, since std::copy does
            // not check the room.
            std::copy(enable.begin(), enable.end(), chip.apeqEnable.begin());
        }
        if (const auto* drc = dynamic_cast<const CDRCDlg*>(Page(c == 0 ? PageId::DRC : PageId::DRCWF)))
            chip.drcBandMode = drc->m_nBandMode;
    }
    return in;
}

// False means either that no file name came from path and country, which is not reported here, or
// that the write failed.
bool CKPA_CPDlg::WriteAmpTableWorkbook(const std::string& path, uint8_t chipSelect)
{
    const WorkbookInput in = CurrentWorkbookInput(255);
    const std::optional<std::string> file = AmpTableWorkbookPath(path, in.country);
    if (!file)
        return false;
    return ReportSaveResult(*file, WriteFileAtomically(*file, AmpTableWorkbook(in, chipSelect)));
}

bool CKPA_CPDlg::WriteCompareWorkbook(const std::string& path, bool pathIsFolder, int compareMode, int countryIndex,
                                      uint8_t chipSelect)
{
    std::string file;
    return WriteCompareWorkbookFile(path, pathIsFolder, compareMode, countryIndex, chipSelect, file).ok;
}

// file is set before the write, so the caller knows the name even after a failure.
FileWriteResult CKPA_CPDlg::WriteCompareWorkbookFile(const std::string& path, bool pathIsFolder, int compareMode,
                                                     int countryIndex, uint8_t chipSelect, std::string& file)
{
    const WorkbookInput in = CurrentWorkbookInput(countryIndex);
    file = CompareWorkbookPath(path, pathIsFolder, in.country);
    CompareVerdict verdict;
    const FileWriteResult result = WriteFileAtomically(file, CompareWorkbook(in, chipSelect, compareMode, verdict));
    // The verdict was filled while the workbook was built. Leaving here on a failed write keeps it
    // local, so m_compareVerdict and the Main page's text stay as they were.
    if (!result)
        return result;
    m_compareVerdict = verdict;
    if (auto* mainPage = dynamic_cast<CMainDlg*>(Page(PageId::Main)))
        mainPage->SetCompareText(CompareVerdictText(verdict));
    MessageBox(file);
    return result;
}
